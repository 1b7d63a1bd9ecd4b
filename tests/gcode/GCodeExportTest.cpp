#include "HandBuiltPrint.hpp"

#include "gcode/GCode.hpp"
#include "gcode/GCodeProcessor.hpp"
#include "gcode/GCodeReader.hpp"
#include "gcode/ToolOrdering.hpp"
#include "print/Layer.hpp"
#include "platform/Exception.hpp"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <algorithm>
#include <fstream>
#include <sstream>

using namespace Zintra;
using namespace Zintra::test;

namespace {

namespace fs = boost::filesystem;

class GCodeExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / fs::unique_path("gcode-export-%%%%-%%%%");
        fs::create_directories(folder);
        target = (folder / "plate.gcode").string();
        PrintConfig &config = built.print.config();
        config.gcode_flavor.value         = gcfMarlinFirmware;
        config.machine_start_gcode.value  = "; start of [initial_extruder]\nG28\n";
        config.machine_end_gcode.value    = "; end at layer {layer_num}\n";
        config.nozzle_temperature.values.assign(4, 210);
        config.nozzle_temperature_initial_layer.values.assign(4, 215);
        config.retraction_length.values.assign(4, 0.8);
        config.filament_density.values.assign(4, 1.24);
        config.skirt_loops.value = 0;
    }
    void TearDown() override { fs::remove_all(folder); }

    // A square wall of 20 mm at every 0.2 mm up to the layer count.
    PrintObject *add_walled_object(size_t layers, size_t copies = 1)
    {
        PrintObject       *object = built.add_object(copies);
        const PrintRegion *region = built.region(1, 1, 1);
        for (size_t i = 0; i < layers; ++i) {
            const double z      = 0.2 * double(i + 1);
            Layer       *layer  = object->add_layer(int(i), 0.2, z, z - 0.1);
            add_wall(*layer, region, Points{ { 0, 0 }, { scaled(20.), 0 }, { scaled(20.), scaled(20.) }, { 0, scaled(20.) }, { 0, 0 } });
        }
        return object;
    }

    static void add_wall(Layer &layer, const PrintRegion *region, Points points)
    {
        ExtrusionPath path(ExtrusionRole::OuterWall);
        path.polyline   = Polyline(std::move(points));
        path.mm3_per_mm = 0.08;
        path.width      = 0.42f;
        path.height     = 0.2f;
        auto *walls = new ExtrusionEntityCollection();
        walls->entities.push_back(path.clone());
        layer.add_region(region)->perimeters.entities.push_back(walls);
    }

    static std::string read(const std::string &path)
    {
        std::ifstream     in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static size_t count(const std::string &text, const std::string &what)
    {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    HandBuiltPrint built{ 4 };
    fs::path       folder;
    std::string    target;
};

TEST_F(GCodeExport, WritesTheBlocksInOrderWithRisingLayers)
{
    add_walled_object(5);
    GCode                gcode;
    GCodeProcessorResult result;
    gcode.do_export(&built.print, target, &result);
    ASSERT_TRUE(fs::exists(target));
    EXPECT_FALSE(fs::exists(target + ".tmp"));
    const std::string text = read(target);

    size_t at = 0;
    for (const char *block : { "; HEADER_BLOCK_START", "; HEADER_BLOCK_END", "; EXECUTABLE_BLOCK_START", "; start of 0",
                               "G28", ";LAYER_CHANGE", "; end at layer", "; EXECUTABLE_BLOCK_END",
                               "; filament used [mm] =", "; CONFIG_BLOCK_START", "; CONFIG_BLOCK_END" }) {
        const size_t found = text.find(block, at);
        ASSERT_NE(found, std::string::npos) << block << "\n" << text.substr(0, 3000);
        at = found;
    }
    EXPECT_EQ(count(text, ";LAYER_CHANGE\n"), 5u);
    // The first-layer temperatures precede the start template, which sets none.
    EXPECT_LT(text.find("M190"), text.find("; start of 0"));
    EXPECT_LT(text.find("M104 S215"), text.find("; start of 0"));
    EXPECT_NE(text.find("; total layers count = 5\n"), std::string::npos);

    // Read back: Z rises layer by layer and every layer extrudes.
    GCodeReader reader;
    double      last_z = 0., extruded = 0.;
    std::vector<double> layer_zs;
    reader.parse_buffer(text, [&](GCodeReader &r, const GCodeReader::GCodeLine &line) {
        if (line.raw().rfind(";Z:", 0) == 0)
            layer_zs.push_back(std::stod(line.raw().substr(3)));
        if (line.extruding(r))
            extruded += line.dist_E(r);
        last_z = r.z();
    });
    ASSERT_EQ(layer_zs.size(), 5u);
    for (size_t i = 1; i < layer_zs.size(); ++i)
        EXPECT_GT(layer_zs[i], layer_zs[i - 1]);
    EXPECT_GT(extruded, 0.);
    (void)last_z;
    // The analysis saw the same file.
    EXPECT_EQ(result.filename, target);
}

TEST_F(GCodeExport, EveryStageLayoutWritesEveryLayerInOrder)
{
    add_walled_object(30);
    struct Layout { bool equalizer, spiral; };
    for (const Layout layout : { Layout{ false, false }, Layout{ true, false }, Layout{ false, true }, Layout{ true, true } }) {
        built.print.config().max_volumetric_extrusion_rate_slope.value = layout.equalizer ? 1. : 0.;
        built.print.config().spiral_mode.value                          = layout.spiral;
        GCode gcode;
        gcode.do_export(&built.print, target, nullptr);
        const std::string text = read(target);
        std::vector<double> zs;
        for (size_t at = text.find(";Z:"); at != std::string::npos; at = text.find(";Z:", at + 1))
            zs.push_back(std::stod(text.substr(at + 3)));
        ASSERT_EQ(zs.size(), 30u) << layout.equalizer << layout.spiral;
        EXPECT_TRUE(std::is_sorted(zs.begin(), zs.end()));
    }
}

TEST_F(GCodeExport, ExtrudedLengthMatchesTheStatistics)
{
    add_walled_object(4);
    GCode gcode;
    gcode.do_export(&built.print, target, nullptr);
    const std::string text = read(target);
    GCodeReader reader;
    reader.apply_config(built.print.config());
    double net = 0.;
    reader.parse_buffer(text, [&](GCodeReader &r, const GCodeReader::GCodeLine &line) {
        if (line.cmd_is("G1") && line.has(GCodeReader::E))
            net += line.dist_E(r);
    });
    const size_t at = text.find("; filament used [mm] = ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NEAR(net, std::stod(text.substr(at + 23)), 0.01);
}

TEST_F(GCodeExport, TwoExtrudersWithoutTowerChangeToolsThroughTheTemplate)
{
    PrintObject       *object = add_walled_object(2);
    const PrintRegion *second = built.region(2, 2, 2);
    for (Layer *layer : object->layers())
        add_wall(*layer, second, Points{ { scaled(2.), scaled(2.) }, { scaled(8.), scaled(2.) } });
    PrintConfig &config = built.print.config();
    config.enable_prime_tower.value    = false;
    config.change_filament_gcode.value = "; change from [previous_extruder] to [next_extruder]\n";
    config.flush_volumes_matrix.values.assign(16, 0.);
    GCode gcode;
    gcode.do_export(&built.print, target, nullptr);
    const std::string text = read(target);
    EXPECT_NE(text.find("; change from 0 to 1\n"), std::string::npos);
    EXPECT_NE(text.find("\nT1\n"), std::string::npos);
    EXPECT_NE(text.find("; total filament change = "), std::string::npos);
}

TEST_F(GCodeExport, InstancesByObjectPrintOneAfterTheOther)
{
    add_walled_object(3, 2);
    built.print.config().print_sequence.value = psByObject;
    GCode gcode;
    gcode.do_export(&built.print, target, nullptr);
    const std::string text = read(target);
    EXPECT_EQ(count(text, ";LAYER_CHANGE\n"), 6u);
    // Z goes up to the top of the first copy, then starts again.
    std::vector<double> zs;
    for (size_t at = text.find(";Z:"); at != std::string::npos; at = text.find(";Z:", at + 1))
        zs.push_back(std::stod(text.substr(at + 3)));
    ASSERT_EQ(zs.size(), 6u);
    EXPECT_DOUBLE_EQ(zs[2], 0.6);
    EXPECT_DOUBLE_EQ(zs[3], 0.2);
}

TEST_F(GCodeExport, FailingTemplateThrowsAfterWritingAndKeepsOnlyTheTemporaryFile)
{
    add_walled_object(2);
    built.print.config().machine_end_gcode.value = "{no_such_variable}\n";
    GCode gcode;
    EXPECT_THROW(gcode.do_export(&built.print, target, nullptr), PlaceholderParserError);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(fs::exists(target + ".tmp"));
}

TEST_F(GCodeExport, CancelLeavesNeitherFile)
{
    add_walled_object(2);
    std::ofstream(target) << "old";
    // Cancelled while the layers are written.
    built.print.set_status_callback([this](const PrintBase::SlicingStatus &) { built.print.cancel(); });
    GCode gcode;
    EXPECT_THROW(gcode.do_export(&built.print, target, nullptr), CanceledException);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(target + ".tmp"));
}

TEST_F(GCodeExport, OneMissingParentFolderIsCreated)
{
    add_walled_object(1);
    const std::string nested = (folder / "new" / "plate.gcode").string();
    GCode gcode;
    gcode.do_export(&built.print, nested, nullptr);
    EXPECT_TRUE(fs::exists(nested));
}

} // namespace

namespace {

TEST(LayerGeneration, HeightWithoutExtrudersGivesEmptyText)
{
    HandBuiltPrint built;
    PrintObject   *object = built.add_object();
    Layer         *layer  = object->add_layer(0, 0.2, 0.2, 0.1);
    GCode          gcode;
    gcode.set_print(&built.print);
    LayerTools        tools(0.2);
    const LayerResult result =
        gcode.generate_layer_gcode(built.print, { ObjectLayerPair{ layer, nullptr, object } }, tools, true, nullptr);
    EXPECT_EQ(result.gcode, "");
    EXPECT_EQ(result.layer_id, 0u);
    EXPECT_TRUE(result.flush_after);
}

} // namespace

namespace {

TEST(LayerGeneration, CalibrationTowersAdjustEachHeight)
{
    struct Case { int mode; double start, step, print_z; const char *expected; };
    for (const Case &c : { Case{ 5, 230., 0., 20.5, "M104 S220" }, Case{ 5, 230., 0., 20.0, "M104 S225" },
                           Case{ 3, 0., 0.002, 3.7, "0.006" },
                           Case{ 8, 0.5, 0.1, 2.45, "; Calib_Retraction_tower: Z_HEIGHT: 2.45, length:0.7\n" },
                           Case{ 8, 0.5, 0.1, 0.3, "; Calib_Retraction_tower: Z_HEIGHT: 0.3, length:0.5\n" } }) {
        HandBuiltPrint built;
        built.print.config().gcode_flavor.value = gcfKlipper;
        built.print.config().enable_pressure_advance.values = { true };
        CalibParams calib;
        calib.mode  = c.mode;
        calib.start = c.start;
        calib.step  = c.step;
        built.print.set_calib_params(calib);
        PrintObject *object = built.add_object();
        Layer       *layer  = object->add_layer(3, 0.2, c.print_z, c.print_z - 0.1);
        GCode        gcode;
        gcode.set_print(&built.print);
        gcode.writer().apply_print_settings(built.print.config());
        gcode.set_extruders({ 0 });
        LayerTools tools(c.print_z);
        tools.extruder_order = { 0 };
        const LayerResult result =
            gcode.generate_layer_gcode(built.print, { ObjectLayerPair{ layer, nullptr, object } }, tools, false, nullptr);
        EXPECT_NE(result.gcode.find(c.expected), std::string::npos) << c.mode << " " << c.print_z << "\n" << result.gcode;
    }
}

} // namespace
