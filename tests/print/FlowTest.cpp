#include "print/Flow.hpp"

#include "config/Config.hpp"
#include "config/ConfigOptionLists.hpp"
#include "config/ConfigOptionSingle.hpp"
#include "config/PlaceholderParser.hpp"

#include <gtest/gtest.h>

#include <numbers>

using namespace Zintra;

TEST(Flow, SquashedLineSpacingAndVolume)
{
    const Flow flow(0.45f, 0.2f, 0.4f);
    EXPECT_FLOAT_EQ(flow.spacing, 0.45f - 0.2f * 0.21460183f);
    EXPECT_NEAR(flow.mm3_per_mm(), (0.45 - 0.2 * 0.21460183660255172) * 0.2, 1e-7);
    EXPECT_FALSE(flow.bridge);
}

TEST(Flow, BridgeIsRoundBead)
{
    const Flow bridge(0.4f, 0.4f, Flow::bridge_extrusion_spacing(0.4f), 0.4f, true);
    EXPECT_NEAR(bridge.mm3_per_mm(), 0.4 * 0.4 * std::numbers::pi / 4., 1e-6);
    EXPECT_FLOAT_EQ(bridge.spacing, 0.45f);
}

TEST(Flow, ImpossibleSectionsThrow)
{
    EXPECT_THROW(Flow(0.06f, 0.3f, 0.4f), FlowErrorNegativeSpacing);
    EXPECT_THROW(Flow(0.03f, 0.2f, 0.5f, 0.4f, false).mm3_per_mm(), FlowErrorNegativeFlow);
    EXPECT_THROW(Flow::new_from_config_width(FlowRole::InnerWall, ConfigOptionFloatOrPercent(-1., true), 0.4f, 0.f),
                 InvalidArgument);
    const Flow flow(0.45f, 0.2f, 0.4f);
    EXPECT_THROW(flow.with_spacing(0.1f), InvalidArgument);
    EXPECT_THROW(flow.with_width(0.04f), FlowErrorNegativeSpacing);
}

TEST(Flow, WidthFromSettings)
{
    struct Case { FlowRole role; ConfigOptionFloatOrPercent setting; float width; };
    const Case cases[] = {
        { FlowRole::InnerWall, ConfigOptionFloatOrPercent(150., true), 0.6f },
        { FlowRole::InnerWall, ConfigOptionFloatOrPercent(0., false), 0.45f },
        { FlowRole::SparseInfill, ConfigOptionFloatOrPercent(0., false), 0.45f },
        { FlowRole::TopSolidInfill, ConfigOptionFloatOrPercent(0., false), 0.4f },
        { FlowRole::Support, ConfigOptionFloatOrPercent(-2., false), 0.4f },
        { FlowRole::OuterWall, ConfigOptionFloatOrPercent(0.42, false), 0.42f },
    };
    for (const Case &c : cases) {
        for (float height : { 0.1f, 0.28f }) {
            const Flow flow = Flow::new_from_config_width(c.role, c.setting, 0.4f, height);
            EXPECT_FLOAT_EQ(flow.width, c.width);
            EXPECT_FLOAT_EQ(flow.spacing, c.width - height * 0.21460183f);
        }
    }
}

TEST(Flow, CrossSectionResize)
{
    const Flow flow(0.45f, 0.2f, 0.4f);
    const float area = float(flow.mm3_per_mm());
    EXPECT_EQ(flow.with_cross_section(area + 5e-5f), flow);

    // More area grows the line in height at constant spacing.
    const Flow taller = flow.with_cross_section(area * 1.5f);
    EXPECT_FLOAT_EQ(taller.spacing, flow.spacing);
    EXPECT_FLOAT_EQ(taller.height, area * 1.5f / flow.spacing);
    EXPECT_NEAR(taller.mm3_per_mm(), area * 1.5, 1e-4);

    const Flow narrower = flow.with_cross_section(area * 0.8f);
    EXPECT_LT(narrower.width, flow.width);
    EXPECT_NEAR(narrower.mm3_per_mm(), area * 0.8, 1e-5);

    const Flow bead = flow.with_cross_section(0.001f);
    EXPECT_FLOAT_EQ(bead.width, bead.height);
    EXPECT_FLOAT_EQ(bead.spacing, flow.spacing);
}

TEST(Flow, WithSpacing)
{
    const Flow flow(0.45f, 0.2f, 0.4f);
    const Flow wider = flow.with_spacing(flow.spacing + 0.1f);
    EXPECT_FLOAT_EQ(wider.width, 0.55f);
    const Flow bridge(0.4f, 0.4f, 0.45f, 0.4f, true);
    const Flow wide_bridge = bridge.with_spacing(0.55f);
    EXPECT_FLOAT_EQ(wide_bridge.width, 0.5f);
    EXPECT_FLOAT_EQ(wide_bridge.height, 0.5f);
}

TEST(Flow, ExtrusionWidthOfSetting)
{
    DynamicConfig config;
    config.set_key_value("sparse_infill_line_width", std::make_unique<ConfigOptionFloatOrPercent>(0., false));
    config.set_key_value("outer_wall_line_width", std::make_unique<ConfigOptionFloatOrPercent>(110., true));
    config.set_key_value("top_surface_line_width", std::make_unique<ConfigOptionFloatOrPercent>(0., false));
    config.set_key_value("line_width", std::make_unique<ConfigOptionFloatOrPercent>(0., false));
    config.set_key_value("nozzle_diameter", std::make_unique<ConfigOptionFloats>(std::vector<double>{ 0.4, 0.6 }));

    EXPECT_NEAR(Flow::extrusion_width("sparse_infill_line_width", config, 0), 0.45, 1e-6);
    EXPECT_NEAR(Flow::extrusion_width("top_surface_line_width", config, 1), 0.6, 1e-6);
    EXPECT_NEAR(Flow::extrusion_width("outer_wall_line_width", config, 1), 0.66, 1e-6);
    // Past the nozzle list the first nozzle counts.
    EXPECT_NEAR(Flow::extrusion_width("outer_wall_line_width", config, 7), 0.44, 1e-6);

    config.set_key_value("line_width", std::make_unique<ConfigOptionFloatOrPercent>(0.5, false));
    EXPECT_NEAR(Flow::extrusion_width("sparse_infill_line_width", config, 0), 0.5, 1e-6);

    try {
        Flow::extrusion_width("support_line_width", config, 0);
        FAIL();
    } catch (const FlowErrorMissingVariable &e) {
        EXPECT_STREQ(e.what(), "Failed to calculate line width of support_line_width. Can not get value of \"support_line_width\" ");
    }
    DynamicConfig no_nozzle;
    no_nozzle.set_key_value("line_width", std::make_unique<ConfigOptionFloatOrPercent>(0.4, false));
    EXPECT_THROW(Flow::extrusion_width("line_width", no_nozzle, 0), FlowErrorMissingVariable);
}

TEST(Flow, RolesOfWidthKeys)
{
    EXPECT_EQ(opt_key_to_flow_role("initial_layer_line_width"), FlowRole::InnerWall);
    EXPECT_EQ(opt_key_to_flow_role("internal_solid_infill_line_width"), FlowRole::SolidInfill);
    EXPECT_EQ(opt_key_to_flow_role("support_line_width"), FlowRole::Support);
    EXPECT_THROW(opt_key_to_flow_role("layer_height"), RuntimeError);
}

TEST(Flow, TemplatesReadLineWidthsThroughTheFlowModel)
{
    DynamicConfig variables;
    variables.set_key_value("nozzle_diameter", std::make_unique<ConfigOptionFloats>(std::vector<double>{0.4, 0.6}));
    variables.set_key_value("brim_extrusion_width", std::make_unique<ConfigOptionFloatOrPercent>(150., true));
    PlaceholderParser parser(&variables);
    EXPECT_EQ(parser.process("{brim_extrusion_width}", 0), "0.6");
    EXPECT_EQ(parser.process("{brim_extrusion_width}", 1), "0.9");
}
