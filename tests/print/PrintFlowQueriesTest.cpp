#include "print/CurlEstimateParams.hpp"
#include "print/Print.hpp"
#include "print/SupportFlows.hpp"

#include "config/ConfigOptionEnum.hpp"
#include "model/ModelTestUtils.hpp"
#include "platform/DataPaths.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::test;

namespace {

struct FlowFixture
{
    Model        model;
    Print        print;
    PrintObject *object = nullptr;

    FlowFixture()
    {
        print.config().nozzle_diameter.values    = { 0.4, 0.6 };
        print.config().initial_layer_print_height.value = 0.3;
        print.config().initial_layer_line_width  = ConfigOptionFloatOrPercent(0., false);
        ModelObject *mo = add_cube_object(model);
        std::lock_guard<std::mutex> lock(print.state_mutex());
        object = print.add_object(std::make_unique<PrintObject>(&print, mo, Transform3d::Identity(),
                                                                PrintInstances{ { nullptr, mo->instances.front(), Point() } }));
        object->config().layer_height.value     = 0.2;
        object->config().line_width             = ConfigOptionFloatOrPercent(0.5, false);
        object->config().support_line_width     = ConfigOptionFloatOrPercent(0., false);
        object->config().support_filament.value = 2;
        object->config().support_interface_filament.value = 7;
    }
};

} // namespace

TEST(SupportFlows, WidthsNozzlesAndHeights)
{
    FlowFixture f;
    const Flow base = support_material_flow(*f.object);
    EXPECT_FLOAT_EQ(base.width, 0.5f);
    EXPECT_FLOAT_EQ(base.height, 0.2f);
    EXPECT_FLOAT_EQ(base.nozzle_diameter, 0.6f);
    EXPECT_FLOAT_EQ(support_material_flow(*f.object, 0.1f).height, 0.1f);

    // Filament 7 is past the nozzle list: the first nozzle.
    f.object->config().support_line_width = ConfigOptionFloatOrPercent(0., false);
    f.object->config().line_width         = ConfigOptionFloatOrPercent(0., false);
    const Flow interface = support_material_interface_flow(*f.object);
    EXPECT_FLOAT_EQ(interface.nozzle_diameter, 0.4f);
    EXPECT_FLOAT_EQ(interface.width, 0.4f);

    f.print.config().initial_layer_line_width = ConfigOptionFloatOrPercent(0.42, false);
    const Flow first = support_material_1st_layer_flow(*f.object);
    EXPECT_FLOAT_EQ(first.width, 0.42f);
    EXPECT_FLOAT_EQ(first.height, 0.3f);
    EXPECT_EQ(nozzle_diameter_of(f.print.config(), 0), 0.4f);
}

TEST(PrintSkirt, FlowAndPerObjectExtent)
{
    FlowFixture f;
    const Flow flow = f.print.skirt_flow();
    EXPECT_FLOAT_EQ(flow.width, 0.5f);
    EXPECT_FLOAT_EQ(flow.height, 0.3f);
    EXPECT_FLOAT_EQ(flow.nozzle_diameter, 0.6f);

    PrintConfig &config = f.print.config();
    config.skirt_loops.value = 2;
    config.skirt_type.value  = stCombined;
    EXPECT_EQ(f.print.object_skirt_extent(0.), std::make_pair(0.f, 0.f));

    config.skirt_type.value     = stPerObject;
    config.skirt_distance.value = 3.;
    config.nozzle_height.value  = 100.;
    const float width = flow.spacing + flow.width;
    const auto [skirt_width, offset] = f.print.object_skirt_extent(0.);
    EXPECT_FLOAT_EQ(skirt_width, width);
    EXPECT_FLOAT_EQ(offset, width + 3.f);

    // Taller than the nozzle: the clearance radius takes up the skirt.
    config.nozzle_height.value             = 5.;
    config.draft_shield.value              = dsDisabled;
    config.skirt_height.value              = 1;
    config.max_layer_height.values         = { 0.3 };
    config.extruder_clearance_radius.value = 100.;
    EXPECT_EQ(f.print.object_skirt_extent(0.), std::make_pair(0.f, 0.f));
    config.extruder_clearance_radius.value = 2.;
    EXPECT_FLOAT_EQ(f.print.object_skirt_extent(0.).second, float(double(width) + 3. - 1.));
    config.draft_shield.value = dsEnabled;
    EXPECT_FLOAT_EQ(f.print.object_skirt_extent(0.).second, float(0. + 3.));
}

TEST(CurlEstimateParams, FilamentTypeChoice)
{
    using SupportSpotsGenerator::CurlEstimateParams;
    EXPECT_EQ(CurlEstimateParams({}, 1000.f, 0, 0, 5.f).filament_type, "PLA");
    EXPECT_EQ(CurlEstimateParams({ "", "PETG" }, 1000.f, 0, 0, 5.f).filament_type, "PLA");
    const CurlEstimateParams params({ "ABS", "PETG" }, 1500.f, 2, 3, 4.f);
    EXPECT_EQ(params.filament_type, "ABS");
    EXPECT_EQ(params.raft_layers, 2);
    EXPECT_FLOAT_EQ(params.gravity_x65, 65.f * params.gravity);
    EXPECT_EQ(params.constant_e, double(0.00125f));
}

TEST(MaterialTables, ShippedTables)
{
    set_resources_path(std::string(ZINTRA_FIXTURE_DIR) + "/../../resources");
    EXPECT_EQ(Print::get_filament_temp_type("PETG"), HighLowCompatible);
    EXPECT_EQ(Print::get_filament_temp_type("ABS"), HighTemp);
    EXPECT_EQ(Print::get_filament_temp_type("PLA"), LowTemp);
    EXPECT_EQ(Print::get_filament_temp_type("pla"), Unclassified);
    EXPECT_EQ(Print::get_hrc_by_nozzle_type(ntHardenedSteel), 55);
    EXPECT_EQ(Print::get_hrc_by_nozzle_type(ntBrass), 2);
    EXPECT_EQ(Print::get_hrc_by_nozzle_type(NozzleType(7)), 0);
}

TEST(MaterialTables, PlateTemperatureClass)
{
    EXPECT_EQ(Print::get_compatible_filament_type({}), HighLowCompatible);
    EXPECT_EQ(Print::get_compatible_filament_type({ HighTemp, HighLowCompatible }), HighTemp);
    EXPECT_EQ(Print::get_compatible_filament_type({ LowTemp, Unclassified }), LowTemp);
    EXPECT_EQ(Print::get_compatible_filament_type({ HighLowCompatible }), HighLowCompatible);
    EXPECT_EQ(Print::get_compatible_filament_type({ HighTemp, LowTemp }), HighLowCompatible);
}
