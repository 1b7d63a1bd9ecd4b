#include "gui/PlateTestFixture.hpp"

#include "config/ConfigOptionSingle.hpp"
#include "gcode/GCodeProcessorResult.hpp"

#include <gtest/gtest.h>

#include <functional>

using namespace Zintra;
using namespace Zintra::GUI;
using Zintra::test::PlateFixture;

namespace {

struct ExtruderFixture : PlateFixture
{
    test::RecordingHost &host = attach_host();
    int                  cube = -1;

    ExtruderFixture()
    {
        cube = add_cube({ Vec3d(10., 10., 0.) });
        model.objects[cube]->config.set("extruder", 1);
        list.reload_all_objects();
    }

    ModelConfig &object_config() { return model.objects[cube]->config; }
    void         set_global(const char *key, int value) { host.print_preset.set_key_value(key, std::make_unique<ConfigOptionInt>(value)); }
};

} // namespace

TEST(PartPlateExtruders, PerFeatureFilamentsOfObjectsAndPresets)
{
    struct Case
    {
        const char      *name;
        std::function<void(ExtruderFixture &)> setup;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        { "defaults", [](ExtruderFixture &) {}, { 1 } },
        { "object wall 1 falls back to the global 3",
          [](ExtruderFixture &f) {
              f.object_config().set("wall_filament", 1);
              f.set_global("wall_filament", 3);
          },
          { 1, 3 } },
        { "object sparse infill 2 wins",
          [](ExtruderFixture &f) {
              f.object_config().set("sparse_infill_filament", 2);
              f.set_global("sparse_infill_filament", 4);
          },
          { 1, 2 } },
        { "support on with default support filaments adds nothing",
          [](ExtruderFixture &f) {
              f.host.print_preset.set_key_value("enable_support", std::make_unique<ConfigOptionBool>(true));
              f.set_global("support_filament", 0);
              f.set_global("support_interface_filament", 0);
          },
          { 1 } },
        { "support on with support filament 2",
          [](ExtruderFixture &f) {
              f.host.print_preset.set_key_value("enable_support", std::make_unique<ConfigOptionBool>(true));
              f.set_global("support_filament", 2);
          },
          { 1, 2 } },
        { "raft layers of the object turn its support on",
          [](ExtruderFixture &f) {
              f.object_config().set("raft_layers", 2);
              f.set_global("support_interface_filament", 3);
          },
          { 1, 3 } },
        { "support filament without support is ignored", [](ExtruderFixture &f) { f.set_global("support_filament", 2); }, { 1 } },
    };
    for (const Case &c : cases) {
        ExtruderFixture f;
        c.setup(f);
        EXPECT_EQ(f.plate(0).get_extruders(), c.expected) << c.name;
    }
}

TEST(PartPlateExtruders, ToolChangesCountUpToTheFilamentCount)
{
    ExtruderFixture f;
    f.host.project.set_key_value("filament_colour",
                                 std::make_unique<ConfigOptionStrings>(std::vector<std::string>(4, "#FFFFFF")));
    f.model.plate_custom_gcodes[0].gcodes = { { 5., 2, 5, "", "" }, { 8., 2, 4, "", "" }, { 9., 0, 3, "", "" } };
    EXPECT_EQ(f.plate(0).get_extruders(true), (std::vector<int>{ 1, 4 }));
    EXPECT_EQ(f.plate(0).get_extruders(false), (std::vector<int>{ 1 }));
    EXPECT_EQ(f.plate(0).get_extruders_of_objects(true), (std::vector<int>{ 1, 4 }));
    EXPECT_EQ(f.list.get_extruders(true), (std::set<int>{ 1, 4 }));
}

TEST(PartPlateExtruders, GivenConfigurationAndPrintableInstancesOnly)
{
    ExtruderFixture f;
    const int       other = f.add_cube({ Vec3d(60., 10., 0.) });
    f.model.objects[other]->config.set("extruder", 3);
    f.model.objects[other]->instances[0]->printable = false;
    f.list.reload_all_objects();
    DynamicPrintConfig config;
    config.set_key_value("wall_filament", std::make_unique<ConfigOptionInt>(2));
    EXPECT_EQ(f.plate(0).get_extruders_for_config(false, config), (std::vector<int>{ 1, 2 }));
    EXPECT_EQ(f.plate(0).get_extruders(), (std::vector<int>{ 1, 3 })) << "the plate query counts every object inside";
}

TEST(PartPlateExtruders, GcodeOnlyProjectsAnswerWithTheStoredFilaments)
{
    PlateFixture f;
    FilamentInfo third, first;
    third.id = 2;
    first.id = 0;
    f.plate(0).set_slice_filaments_info({ third, first });
    EXPECT_EQ(f.plate(0).get_extruders(), (std::vector<int>{ 3, 1 }));
    EXPECT_EQ(f.plate(0).get_used_extruders(), (std::vector<int>{ 3, 1 }));
    EXPECT_EQ(f.list.get_nonempty_plate_list().size(), 1u);
}

TEST(PartPlateExtruders, UsedFilamentsComeFromTheResult)
{
    ExtruderFixture f;
    f.plate(0).get_gcode_result()->print_statistics.total_volumes_per_filament = { { 2, 10. }, { 0, 5. } };
    EXPECT_EQ(f.plate(0).get_used_extruders(), (std::vector<int>{ 1, 3 }));
    f.list.create_plate();
    EXPECT_EQ(f.list.get_nonempty_plate_list(), std::vector<PartPlate *>{ f.list.get_plate(0) });
    EXPECT_EQ(f.list.get_nonempty_plate_results().size(), 1u);
}

TEST(PartPlateExtruders, ObjectsAndTheirBox)
{
    PlateFixture f;
    const int    cube = f.add_cube({ Vec3d(10., 10., 0.), Vec3d(50., 10., 0.) });
    f.list.reload_all_objects();
    EXPECT_EQ(f.plate(0).get_objects(), (std::vector<ModelObject *>{ f.model.objects[cube], f.model.objects[cube] }));
    const BoundingBoxf3 box = f.plate(0).get_objects_bounding_box();
    EXPECT_NEAR(box.min.x(), 10., 1e-6);
    EXPECT_NEAR(box.max.x(), 70., 1e-6);
    EXPECT_EQ(f.plate(0).get_instance_on_plate(cube, 1), f.model.objects[cube]->instances[1]);
    EXPECT_FALSE(PlateFixture().plate(0).get_objects_bounding_box().defined);
}
