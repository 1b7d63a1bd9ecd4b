// A generator with one or two extruders, compatible tag texts and a current
// layer, for tests that drive travels and extrusions directly.
#pragma once

#include "gcode/GCode.hpp"
#include "gcode/GCodeCommentTags.hpp"
#include "print/Layer.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Zintra::testing {

class GeneratorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        own_tag_style = false;
        FullPrintConfig &config = gcode.full_config();
        config.gcode_flavor.value              = gcfMarlinLegacy;
        config.use_relative_e_distances.value  = true;
        config.extruder_offset.values          = {Vec2d(0, 0)};
        config.retraction_length.values        = {0.8};
        config.retraction_minimum_travel.values = {1.};
        config.z_hop.values                    = {0.4};
        config.travel_slope.values             = {3.};
        config.wipe.values                     = {false};
        config.wipe_distance.values            = {1.};
        config.default_acceleration.value      = 0;
        config.default_jerk.value              = 0;
        config.enable_overhang_speed.value     = false;
        config.filament_max_volumetric_speed.values = {0.};
        config.slow_down_layers.value          = 0;
        config.filament_diameter.values        = {1.75};
        config.filament_flow_ratio.values      = {1.};
        config.print_flow_ratio.value          = 1.;
        config.enable_arc_fitting.value        = false;
        apply();
        set_layer(1, 0.4, 0.2);
    }
    void TearDown() override { own_tag_style = true; }

    // Takes changed settings into the writer.
    void apply()
    {
        gcode.writer().apply_print_settings(gcode.config());
        gcode.writer().set_extruders({0});
        gcode.writer().change_extruder(0);
        gcode.placeholder_parser_integration().reset(gcode.writer());
    }

    void set_layer(size_t id, double print_z, double height)
    {
        layer = std::make_unique<Layer>(id, nullptr, height, print_z, print_z - height / 2);
        gcode.set_layer(layer.get());
        gcode.set_nominal_z(print_z);
        gcode.writer().position.z() = print_z;
        gcode.writer().position_known = true;
    }

    static ExtrusionPath path(ExtrusionRole role, Points points, double mm3_per_mm = 0.05)
    {
        ExtrusionPath p(role);
        p.polyline   = Polyline(std::move(points));
        p.mm3_per_mm = mm3_per_mm;
        p.width      = 0.45f;
        p.height     = 0.2f;
        return p;
    }

    static size_t count(const std::string &text, const std::string &what)
    {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    GCode                  gcode;
    std::unique_ptr<Layer> layer;
};

inline Point mm(double x, double y) { return Point(scaled(x), scaled(y)); }

} // namespace Zintra::testing
