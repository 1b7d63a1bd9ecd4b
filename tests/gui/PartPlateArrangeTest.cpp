#include "gui/PlateTestFixture.hpp"

#include "arrange/ArrangePolygon.hpp"
#include "config/ConfigOptionSingle.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::GUI;
using Zintra::arrangement::ArrangePolygon;
using Zintra::test::PlateFixture;

namespace {

ArrangePolygon item_on_bed(int bed)
{
    ArrangePolygon item;
    item.bed_idx = bed;
    return item;
}

} // namespace

TEST(PartPlateArrange, EngineBedsSkipLockedPlates)
{
    PlateFixture f;
    f.list.create_plate();
    f.list.create_plate();
    f.list.lock_plate(0, true);
    f.list.lock_plate(1, true);

    ArrangePolygon first = item_on_bed(0), second = item_on_bed(1);
    f.list.postprocess_bed_index_for_selected(first);
    EXPECT_EQ(first.bed_idx, 2);
    f.list.postprocess_bed_index_for_selected(second);
    EXPECT_EQ(second.bed_idx, 3);
    EXPECT_EQ(f.list.get_plate_count(), 4) << "plate 3 was created for it";

    ArrangePolygon unselected = item_on_bed(5);
    f.list.postprocess_bed_index_for_unselected(unselected);
    EXPECT_EQ(unselected.bed_idx, 7);
    EXPECT_EQ(f.list.get_plate_count(), 4);
    ArrangePolygon nowhere = item_on_bed(max_plate_count);
    f.list.postprocess_bed_index_for_unselected(nowhere);
    EXPECT_EQ(nowhere.bed_idx, max_plate_count);
    ArrangePolygon unplaced = item_on_bed(-1);
    f.list.postprocess_bed_index_for_selected(unplaced);
    EXPECT_EQ(unplaced.bed_idx, -1);
}

TEST(PartPlateArrange, PlateCreationStopsAtTheLimit)
{
    PlateFixture   f;
    ArrangePolygon far = item_on_bed(40);
    f.list.postprocess_bed_index_for_selected(far);
    EXPECT_EQ(f.list.get_plate_count(), max_plate_count);
    EXPECT_EQ(far.bed_idx, 40);
}

TEST(PartPlateArrange, InstancesEnterTheFrameOfTheirPlate)
{
    PlateFixture f;
    f.list.create_plate();
    const int cube = f.add_cube({ Vec3d(320., 10., 0.) });
    f.list.reload_all_objects();

    ArrangePolygon item;
    item.translation = Point(scaled(320.), scaled(10.));
    EXPECT_FALSE(f.list.preprocess_arrange_polygon(cube, 0, item, false));
    EXPECT_EQ(item.bed_idx, 1);
    EXPECT_EQ(item.plate_col, 1);
    EXPECT_NEAR(unscaled(double(item.translation.x)), 320. - 307.2, 1e-6);

    f.list.lock_plate(0, true);
    ArrangePolygon behind_lock;
    EXPECT_FALSE(f.list.preprocess_arrange_polygon(cube, 0, behind_lock, false));
    EXPECT_EQ(behind_lock.bed_idx, 0) << "one locked plate before it";
    f.list.lock_plate(0, false);
    f.list.lock_plate(1, true);
    ArrangePolygon locked;
    EXPECT_TRUE(f.list.preprocess_arrange_polygon(cube, 0, locked, false));
    EXPECT_EQ(locked.bed_idx, 1);

    ArrangePolygon selected_unlocked = item_on_bed(-1);
    f.list.lock_plate(1, false);
    f.list.preprocess_arrange_polygon(cube, 0, selected_unlocked, true);
    EXPECT_EQ(selected_unlocked.bed_idx, -1);
    EXPECT_EQ(selected_unlocked.translation.x, 0);

    // Back into the scene: the same place again.
    f.list.postprocess_arrange_polygon(item, false);
    EXPECT_NEAR(unscaled(double(item.translation.x)), 320., 1e-6);
}

TEST(PartPlateArrange, ItemsOnNoPlate)
{
    PlateFixture   f;
    const int      cube = f.add_cube({ Vec3d(2000., -300., 0.) });
    ArrangePolygon item;
    item.translation = Point(scaled(2000.), 0);
    EXPECT_FALSE(f.list.preprocess_arrange_polygon(cube, 0, item, false));
    EXPECT_EQ(item.bed_idx, max_plate_count);
    f.list.postprocess_arrange_polygon(item, false);
    EXPECT_EQ(item.translation.x, scaled(2000.)) << "left where it is";

    ArrangePolygon other;
    EXPECT_TRUE(f.list.preprocess_arrange_polygon_locked_plate(cube, 0, other, false));
    EXPECT_EQ(other.bed_idx, max_plate_count);
    EXPECT_FALSE(f.list.preprocess_arrange_polygon_locked_plate(cube, 0, other, true));
}

TEST(PartPlateArrange, UnplacedItemsGoToThePlateAfterTheLast)
{
    PlateFixture   f;
    ArrangePolygon item = item_on_bed(-1);
    item.poly.contour   = Polygon({ Point(0, 0), Point(scaled(20.), 0), Point(scaled(20.), scaled(10.)), Point(0, scaled(10.)) });
    f.list.postprocess_arrange_polygon(item, true);
    EXPECT_EQ(item.bed_idx, 1);
    // One column: plate 1's cell is the second row.
    EXPECT_NEAR(unscaled(double(item.translation.x)), 10., 1e-6);
    EXPECT_NEAR(unscaled(double(item.translation.y)), 256. - 5. - 307.2, 1e-6);
}

TEST(PartPlateArrange, ArrangingTheCurrentPlateOnly)
{
    PlateFixture f;
    f.list.create_plate();
    f.list.create_plate();
    f.list.select_plate(1);
    ArrangePolygon kept = item_on_bed(0), moved = item_on_bed(2);
    f.list.postprocess_bed_index_for_current_plate(kept);
    f.list.postprocess_bed_index_for_current_plate(moved);
    EXPECT_EQ(kept.bed_idx, 1);
    EXPECT_EQ(moved.bed_idx, 3);
}

TEST(PartPlateArrange, FixedRegionsOnEveryPlate)
{
    PlateFixture                f;
    std::vector<ArrangePolygon> items;
    EXPECT_FALSE(f.list.preprocess_exclude_areas(items, 2, 0.f));
    f.list.set_shapes(test::square_bed(256), { Vec2d(0., 0.), Vec2d(30., 0.), Vec2d(30., 40.), Vec2d(0., 40.) }, "", 0.f, 0.f);
    EXPECT_TRUE(f.list.preprocess_exclude_areas(items, 2, 5.f));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].bed_idx, 1);
    EXPECT_EQ(items[1].name, "ExcludedRegion0");
    EXPECT_TRUE(items[1].is_virtual);
    EXPECT_EQ(items[1].inflation, 5);
    EXPECT_EQ(items[1].poly.contour.bounding_box().max, Point(scaled(30.), scaled(40.)));

    items.clear();
    EXPECT_TRUE(f.list.preprocess_nonprefered_areas(items, 3));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2].name, "NonpreferedRegion0");
    EXPECT_TRUE(items[2].is_extrusion_cali_region);
}

TEST(PartPlateArrange, RecyclingDropsEmptyPlatesFromTheEnd)
{
    PlateFixture f;
    for (int i = 0; i < 4; ++i)
        f.list.create_plate();
    // Five plates in three columns: plate 2 holds a cube, plates 1, 3 and 4 are empty; 4 is locked.
    const int cube = f.add_cube({ f.plate(2).get_origin() + Vec3d(10., 10., 0.) });
    f.list.lock_plate(4, true);
    f.list.rebuild_plates_after_arrangement(true);
    EXPECT_EQ(f.list.get_plate_count(), 3) << "plates 4 and 3 went, plate 1 stays before the cube's plate";
    EXPECT_TRUE(f.plate(2).contains_instance(cube, 0));
}

TEST(PartPlateArrange, RebuildSortsObjectsByArrangeOrder)
{
    PlateFixture f;
    const int    a = f.add_cube({ Vec3d(10., 10., 0.) });
    const int    b = f.add_cube({ Vec3d(60., 10., 0.) });
    ModelObject *first = f.model.objects[a], *second = f.model.objects[b];
    first->instances[0]->arrange_order  = 2;
    second->instances[0]->arrange_order = 1;
    f.list.rebuild_plates_after_arrangement(false);
    EXPECT_EQ(f.model.objects[0], second);
    EXPECT_EQ(f.model.objects[1], first);
    EXPECT_EQ(f.plate(0).get_obj_and_inst_set().size(), 2u);
}

TEST(PartPlateWipeTower, DepthFollowsFilamentsTimelapseAndHeight)
{
    PlateFixture f;
    f.add_cube({ Vec3d(10., 10., 0.) }, 20., 175.);
    f.list.reload_all_objects();
    DynamicPrintConfig config;
    const Vec3d single = f.plate(0).estimate_wipe_tower_size(config, 35., 45., 1, false);
    EXPECT_EQ(single, Vec3d(35., 0., 175.));
    config.set_key_value("timelapse_type", std::make_unique<ConfigOptionEnum<TimelapseType>>(tlSmooth));
    EXPECT_NEAR(f.plate(0).estimate_wipe_tower_size(config, 35., 45., 1, false).y(), 30., 1e-6);
    config.erase("timelapse_type");
    EXPECT_NEAR(f.plate(0).estimate_wipe_tower_size(config, 35., 10., 2, false).y(), 30., 1e-6);
    EXPECT_NEAR(f.plate(0).estimate_wipe_tower_size(config, 35., 45., 2, false).y(), 45., 1e-6);
    // No extruder counted and none on an empty plate: only the width.
    EXPECT_EQ(PlateFixture().plate(0).estimate_wipe_tower_size(config, 35., 45., 0, false), Vec3d(35., 0., 0.));
}

TEST(PartPlateWipeTower, TowerIsPulledBackOntoThePlate)
{
    PlateFixture f;
    f.add_cube({ Vec3d(10., 10., 0.) });
    f.list.reload_all_objects();
    DynamicPrintConfig config;
    config.set_key_value("wipe_tower_x", std::make_unique<ConfigOptionFloats>(std::vector<double>{ 300. }));
    config.set_key_value("wipe_tower_y", std::make_unique<ConfigOptionFloats>(std::vector<double>{ 0. }));
    config.set_key_value("prime_tower_width", std::make_unique<ConfigOptionFloat>(35.));
    config.set_key_value("prime_volume", std::make_unique<ConfigOptionFloat>(45.));
    config.set_key_value("prime_tower_brim_width", std::make_unique<ConfigOptionFloat>(3.));

    ArrangePolygon item;
    f.plate(0).estimate_wipe_tower_polygon(config, 0, item, 2, false);
    const BoundingBox box = item.poly.contour.bounding_box();
    // x_max = 256 - 35 - 4 - 3 = 214; y rises to the margin of 4.
    EXPECT_NEAR(unscaled(double(box.min.x)), 214. - 3., 1e-3);
    EXPECT_NEAR(unscaled(double(box.max.x)), 214. + 35. + 3., 1e-3);
    EXPECT_NEAR(unscaled(double(box.min.y)), 4. - 3., 1e-3);
    EXPECT_EQ(item.name, "WipeTower");
    EXPECT_TRUE(item.is_wipe_tower);
    EXPECT_TRUE(item.is_virtual);
    EXPECT_EQ(item.bed_idx, 0);
}
