#include "print/Print.hpp"

#include "model/ModelTestUtils.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

TEST(PrintRegion, ExtrudersOfRoles)
{
    PrintRegionConfig config;
    config.wall_filament.value          = 2;
    config.sparse_infill_filament.value = 3;
    config.solid_infill_filament.value  = 5;
    const PrintRegion region(config);
    EXPECT_EQ(region.config_hash(), config.options_hash());
    EXPECT_EQ(region.print_object_region_id(), -1);
    EXPECT_EQ(region.extruder(FlowRole::OuterWall), 2u);
    EXPECT_EQ(region.extruder(FlowRole::SparseInfill), 3u);
    EXPECT_EQ(region.extruder(FlowRole::TopSolidInfill), 5u);
    EXPECT_THROW(region.extruder(FlowRole::Support), InvalidArgument);

    PrintConfig print_config;
    print_config.filament_diameter.values = { 1.75, 1.75, 1.75 };
    std::vector<unsigned int> extruders;
    config.wall_loops.value            = 0;
    config.sparse_infill_density.value = 15.;
    config.top_shell_layers.value      = 3;
    PrintRegion::collect_region_extruders(print_config, config, false, extruders);
    EXPECT_EQ(extruders, (std::vector<unsigned int>{ 2, 0 }));
    extruders.clear();
    config.wall_filament.value = 1;
    PrintRegion::collect_region_extruders(print_config, config, true, extruders);
    EXPECT_EQ(extruders, (std::vector<unsigned int>{ 0, 2, 0 }));
}

TEST(PrintRegion, FlowOfRoles)
{
    Model model;
    ModelObject *mo = test::add_cube_object(model);
    Print print;
    print.config().nozzle_diameter.values        = { 0.4, 0.6 };
    print.config().initial_layer_line_width      = ConfigOptionFloatOrPercent(0.5, false);
    PrintObject *object;
    {
        std::lock_guard<std::mutex> lock(print.state_mutex());
        object = print.add_object(std::make_unique<PrintObject>(&print, mo, Transform3d::Identity(), PrintInstances{ { nullptr, mo->instances.front(), Point() } }));
    }
    object->config().line_width = ConfigOptionFloatOrPercent(0.42, false);
    PrintRegionConfig config;
    config.wall_filament.value          = 2;
    config.outer_wall_line_width        = ConfigOptionFloatOrPercent(0., false);
    config.sparse_infill_line_width     = ConfigOptionFloatOrPercent(100., true);
    config.sparse_infill_filament.value = 1;
    const PrintRegion region(config);
    const Flow wall = region.flow(*object, FlowRole::OuterWall, 0.2);
    EXPECT_FLOAT_EQ(wall.width, 0.42f);
    EXPECT_FLOAT_EQ(wall.nozzle_diameter, 0.6f);
    EXPECT_FLOAT_EQ(region.flow(*object, FlowRole::OuterWall, 0.2, true).width, 0.5f);
    EXPECT_FLOAT_EQ(region.flow(*object, FlowRole::SparseInfill, 0.2).width, 0.4f);
    EXPECT_THROW(region.flow(*object, FlowRole::Support, 0.2), InvalidArgument);
}
