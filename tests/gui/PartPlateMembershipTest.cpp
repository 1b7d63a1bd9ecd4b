#include "gui/PlateTestFixture.hpp"

#include "config/ConfigOptionSingle.hpp"
#include "gcode/GCodeProcessorResult.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::GUI;
using Zintra::test::PlateFixture;

TEST(PartPlateMembership, HalfOnPlateJoinsButBlocksSlicingUntilMovedOn)
{
    PlateFixture f;
    const int    cube = f.add_cube({ Vec3d(246., 10., 0.) });
    ASSERT_EQ(f.list.notify_instance_update(cube, 0, true), 0);
    PartPlate &plate = f.plate(0);
    EXPECT_TRUE(plate.contains_instance(cube, 0));
    EXPECT_FALSE(plate.contains_instance_inside(cube, 0));
    EXPECT_FALSE(plate.is_ready_for_slice());
    EXPECT_FALSE(plate.has_printable_instances());

    f.model.objects[cube]->instances[0]->set_offset(Vec3d(100., 10., 0.));
    f.model.objects[cube]->invalidate_bounding_boxes();
    ASSERT_EQ(f.list.notify_instance_update(cube, 0), 0);
    EXPECT_TRUE(plate.contains_instance_inside(cube, 0));
    EXPECT_TRUE(plate.is_ready_for_slice());
    EXPECT_FALSE(plate.is_slice_result_valid());
    EXPECT_EQ(plate.get_slice_percent(), -1.f);
}

TEST(PartPlateMembership, WhatCountsAsOutside)
{
    struct Case
    {
        const char *name;
        Vec3d       place;
        double      height;
        bool        outside;
    };
    const std::vector<Case> cases = {
        { "wholly inside", Vec3d(100., 100., 0.), 20., false },
        { "sunk partly below the bed", Vec3d(100., 100., -10.), 20., false },
        { "taller than the printable height", Vec3d(100., 100., 0.), 260., true },
        { "touching the excluded corner", Vec3d(5., 5., 0.), 20., true },
    };
    for (const Case &c : cases) {
        PlateFixture f;
        // One excluded rectangle in the plate's front-left corner.
        f.list.set_shapes(test::square_bed(256), { Vec2d(0., 0.), Vec2d(10., 0.), Vec2d(10., 10.), Vec2d(0., 10.) }, "", 0.f, 0.f);
        const int cube = f.add_cube({ c.place }, 20., c.height);
        f.list.reload_all_objects();
        EXPECT_TRUE(f.plate(0).contains_instance(cube, 0)) << c.name;
        EXPECT_EQ(f.plate(0).check_outside(cube, 0), c.outside) << c.name;
        EXPECT_EQ(f.plate(0).is_ready_for_slice(), !c.outside) << c.name;
    }
}

TEST(PartPlateMembership, MovingBetweenPlatesAndOffTheGrid)
{
    PlateFixture f;
    f.list.create_plate();
    const int cube = f.add_cube({ Vec3d(100., 100., 0.) });
    f.list.notify_instance_update(cube, 0, true);
    ASSERT_TRUE(f.plate(0).contains_instance(cube, 0));

    ModelInstance *instance = f.model.objects[cube]->instances[0];
    instance->set_offset(Vec3d(400., 100., 0.));
    f.model.objects[cube]->invalidate_bounding_boxes();
    f.list.notify_instance_update(cube, 0);
    EXPECT_FALSE(f.plate(0).contains_instance(cube, 0));
    EXPECT_TRUE(f.plate(1).contains_instance(cube, 0));
    EXPECT_EQ(f.list.find_instance(cube, 0), 1);

    // Right of and behind the unprintable plate's corner.
    instance->set_offset(Vec3d(2000., -400., 0.));
    f.model.objects[cube]->invalidate_bounding_boxes();
    f.list.notify_instance_update(cube, 0);
    EXPECT_EQ(f.list.find_instance(cube, 0), -1);
    EXPECT_TRUE(f.list.unprintable_plate().contains_instance(cube, 0));
}

TEST(PartPlateMembership, WipeTowerIndicesInvalidateTheirPlate)
{
    PlateFixture f;
    f.list.create_plate();
    f.plate(1).update_slice_result_valid_state(true);
    f.plate(0).update_slice_result_valid_state(true);
    EXPECT_EQ(f.list.notify_instance_update(wipe_tower_object_base + 1, 0), 0);
    EXPECT_FALSE(f.plate(1).is_slice_result_valid());
    EXPECT_TRUE(f.plate(0).is_slice_result_valid());
    EXPECT_EQ(f.list.notify_instance_update(wipe_tower_object_base + 2, 0), -1);
    EXPECT_EQ(f.list.notify_instance_update(5, 0), -1);
}

TEST(PartPlateMembership, DeletingAnObjectDropsItsPairsAndRenumbersTheRest)
{
    PlateFixture f;
    const int    first  = f.add_cube({ Vec3d(10., 10., 0.) });
    const int    triple = f.add_cube({ Vec3d(40., 10., 0.), Vec3d(70., 10., 0.), Vec3d(2000., -300., 0.) });
    const int    last   = f.add_cube({ Vec3d(100., 10., 0.), Vec3d(130., 10., 0.) });
    f.list.reload_all_objects();
    ASSERT_TRUE(f.list.unprintable_plate().contains_instance(triple, 2));

    f.model.delete_object(size_t(triple));
    ASSERT_EQ(f.list.notify_instance_removed(triple, -1), 0);
    EXPECT_EQ(f.plate(0).get_obj_and_inst_set(), (PlateInstanceSet{ { first, 0 }, { last - 1, 0 }, { last - 1, 1 } }));
    EXPECT_TRUE(f.list.unprintable_plate().empty());
}

TEST(PartPlateMembership, RemovingOneInstance)
{
    PlateFixture f;
    const int    cube = f.add_cube({ Vec3d(10., 10., 0.), Vec3d(40., 10., 0.) });
    f.list.reload_all_objects();
    EXPECT_EQ(f.list.notify_instance_removed(cube, 1), 0);
    EXPECT_EQ(f.plate(0).get_obj_and_inst_set(), (PlateInstanceSet{ { cube, 0 } }));
    EXPECT_EQ(f.plate(0).remove_instance(cube, 1), 1);
}

TEST(PartPlateMembership, ReloadSparesTheSliceStateOfLockedPlates)
{
    PlateFixture f;
    f.list.create_plate();
    const int cube = f.add_cube({ Vec3d(320., 10., 0.) });
    f.list.reload_all_objects();
    f.list.lock_plate(1, true);
    f.plate(0).update_slice_result_valid_state(true);
    f.plate(1).update_slice_result_valid_state(true);

    f.list.reload_all_objects(true, -1);
    EXPECT_FALSE(f.plate(0).is_slice_result_valid());
    EXPECT_TRUE(f.plate(1).is_slice_result_valid());
    EXPECT_TRUE(f.plate(1).contains_instance(cube, 0));
}

TEST(PartPlateMembership, AddToPlateCentresTheInstanceOnce)
{
    PlateFixture f;
    f.list.create_plate();
    const int cube = f.add_cube({ Vec3d(10., 10., 0.) });
    f.list.reload_all_objects();
    EXPECT_EQ(f.list.add_to_plate(cube, 0, 0), 0);
    EXPECT_NEAR(f.model.objects[cube]->instances[0]->get_offset().x(), 10., 1e-9) << "already there: not moved";

    EXPECT_EQ(f.list.add_to_plate(cube, 0, 1), 0);
    EXPECT_FALSE(f.plate(0).contains_instance(cube, 0));
    EXPECT_TRUE(f.plate(1).contains_instance(cube, 0));
    EXPECT_NEAR(f.model.objects[cube]->instances[0]->get_offset().x(), 307.2 + 128., 1e-9);
    EXPECT_EQ(f.list.add_to_plate(cube, 0, 7), -1);
}

TEST(PartPlateMembership, PrintabilityOfAPlate)
{
    PlateFixture f;
    EXPECT_TRUE(f.plate(0).is_all_instances_unprintable());
    EXPECT_FALSE(f.plate(0).has_printable_instances());
    const int cube = f.add_cube({ Vec3d(10., 10., 0.), Vec3d(40., 10., 0.) });
    f.model.objects[cube]->instances[1]->printable = false;
    f.list.reload_all_objects();
    EXPECT_FALSE(f.plate(0).is_all_instances_unprintable());
    EXPECT_EQ(f.plate(0).printable_instance_size(), 1);
}

TEST(PartPlateMembership, StalePairsAreSkippedWherePairsAreWalked)
{
    PlateFixture f;
    const int    cube = f.add_cube({ Vec3d(10., 10., 0.), Vec3d(40., 10., 0.) });
    f.list.reload_all_objects();
    // The model loses an instance behind the plates' back.
    f.model.objects[cube]->delete_instance(1);
    EXPECT_EQ(f.plate(0).add_instance(cube, 5, false), -1);
    EXPECT_EQ(f.plate(0).add_instance(-1, 0, false), -1);
    EXPECT_EQ(f.plate(0).get_objects().size(), 1u);
    EXPECT_EQ(f.plate(0).get_instance_on_plate(cube, 1), nullptr);
    f.plate(0).set_pos_and_size(Vec3d(10., 0., 0.), 256, 256, 250, true, true);
    f.plate(0).translate_all_instance(Vec3d(1., 0., 0.));
    EXPECT_NEAR(f.model.objects[cube]->instances[0]->get_offset().x(), 21., 1e-9);
    EXPECT_FALSE(f.plate(0).intersect_instance(cube, 1));
}

TEST(PartPlateMembership, SliceReadinessOfTheWholeList)
{
    PlateFixture f;
    f.list.create_plate();
    const int cube = f.add_cube({ Vec3d(10., 10., 0.) });
    f.list.reload_all_objects();
    EXPECT_FALSE(f.list.is_all_slice_results_ready_for_print());
    f.plate(0).update_slice_result_valid_state(true);
    EXPECT_TRUE(f.list.is_all_slice_results_ready_for_print());
    EXPECT_TRUE(f.list.is_all_slice_results_ready_for_export());
    // An empty plate with a valid result counts, but has nothing to export.
    f.plate(1).update_slice_result_valid_state(true);
    EXPECT_TRUE(f.list.is_all_slice_results_ready_for_print());
    EXPECT_FALSE(f.list.is_all_slice_results_ready_for_export());
    f.plate(0).get_gcode_result()->toolpath_outside = true;
    EXPECT_FALSE(f.list.is_all_slice_results_ready_for_print());
    EXPECT_TRUE(f.list.has_plate_ready_for_slice());
    (void) cube;
}

TEST(PartPlateMembership, AMovedInstanceIsJudgedWhereItLands)
{
    PlateFixture f;
    const int    cube  = f.add_cube({ Vec3d(500., 10., 0.) });
    // The box of the instance before the move lies off the plate.
    const BoundingBoxf3 stale = f.model.objects[cube]->instance_convex_hull_bounding_box(0);
    ASSERT_EQ(f.plate(0).add_instance(cube, 0, true, &stale), 0);
    EXPECT_NEAR(f.model.objects[cube]->instances[0]->get_offset().x(), 128., 1e-9);
    EXPECT_TRUE(f.plate(0).contains_instance_inside(cube, 0));
    EXPECT_TRUE(f.plate(0).is_ready_for_slice());
}
