#include "arrange/ModelArrange.hpp"
#include "clipping/ClipperUtils.hpp"
#include "model/ModelTestUtils.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::arrangement;

namespace {

Points square_bed(double side_mm)
{
    const coord_t s = scaled(side_mm);
    return { { 0, 0 }, { s, 0 }, { s, s }, { 0, s } };
}

ArrangeParams quiet_params()
{
    ArrangeParams params;
    params.progress = nullptr;
    return params;
}

// Footprints of every instance where it now stands.
Polygons placed_footprints(Model &model)
{
    Polygons out;
    for (ModelObject *object : model.objects)
        for (ModelInstance *instance : object->instances)
            out.push_back(instance->convex_hull_2d());
    return out;
}

double overlap_area(const Polygon &a, const Polygon &b)
{
    double sum = 0.;
    for (const Polygon &p : intersection_polygons(Polygons{ a }, Polygons{ b }))
        sum += std::abs(p.area());
    return sum;
}

// Pairs of footprints that overlap by more than a square of 0.1 mm.
int overlapping_pairs(const Polygons &placed)
{
    int pairs = 0;
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j)
            pairs += overlap_area(placed[i], placed[j]) > double(scaled(0.1)) * double(scaled(0.1)) ? 1 : 0;
    return pairs;
}

TEST(ModelArrange, ItemsFollowTheInstanceOrder)
{
    Model        model;
    ModelObject *first = test::add_cube_object(model);
    first->add_instance();
    first->add_instance();
    ModelObject *second = test::add_cube_object(model);
    second->config.set("extruder", 3);

    std::vector<ModelInstance *> instances = { nullptr };
    const ArrangePolygons        items     = get_model_arrange_items(model, instances);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(instances, (std::vector<ModelInstance *>{ first->instances[0], first->instances[1], first->instances[2],
                                                        second->instances[0] }));
    EXPECT_EQ(items[0].extrude_ids, (std::vector<int>{ 1 }));
    EXPECT_EQ(items[3].extrude_ids, (std::vector<int>{ 3 }));
}

TEST(ModelArrange, ApplyReportsItemsOffTheFirstBed)
{
    Model        model;
    ModelObject *object = test::add_cube_object(model);
    object->add_instance();
    object->instances[1]->set_offset(Vec3d(7., 8., 0.));
    std::vector<ModelInstance *> instances;
    ArrangePolygons              items = get_model_arrange_items(model, instances);
    items[0].bed_idx     = 1;
    items[0].translation = Point(scaled(300.), scaled(20.));
    items[1].bed_idx     = -1;
    items[1].translation = Point(scaled(1.), scaled(1.));
    int off_bed = 0;
    EXPECT_FALSE(apply_arrange_items(items, instances, [&](const ArrangePolygon &) { ++off_bed; }));
    EXPECT_EQ(off_bed, 2);
    EXPECT_TRUE(instances[0]->get_offset().isApprox(Vec3d(300., 20., 0.)));
    EXPECT_TRUE(instances[1]->get_offset().isApprox(Vec3d(7., 8., 0.)));
}

TEST(ModelArrange, TenObjectsOnOneBedAndOneTooMany)
{
    Model model;
    for (int i = 0; i < 10; ++i)
        test::add_cube_object(model, 40., 30., 10.);
    EXPECT_TRUE(arrange_objects(model, square_bed(256.), quiet_params()));
    const Polygons placed = placed_footprints(model);
    EXPECT_EQ(overlapping_pairs(placed), 0);
    for (const Polygon &p : placed) {
        const BoundingBox box(p.points);
        EXPECT_GE(box.min.x, 0);
        EXPECT_GE(box.min.y, 0);
        EXPECT_LE(box.max.x, scaled(256.));
        EXPECT_LE(box.max.y, scaled(256.));
    }

    Model crowded;
    for (int i = 0; i < 2; ++i)
        test::add_cube_object(crowded, 60., 60., 10.);
    int off_bed = 0;
    EXPECT_FALSE(arrange_objects(crowded, square_bed(100.), quiet_params(), [&](const ArrangePolygon &) { ++off_bed; }));
    EXPECT_EQ(off_bed, 1);
}

TEST(ModelArrange, FootprintCoversEveryInstance)
{
    Model        model;
    ModelObject *object = test::add_cube_object(model, 10., 10., 5.);
    object->add_instance()->set_offset(Vec3d(30., 0., 0.));
    const ArrangePolygon footprint = model_footprint(model);
    const BoundingBox    box(footprint.poly.contour.points);
    EXPECT_NEAR(unscaled(double(box.size().x)), 40., 1e-3);
    EXPECT_NEAR(unscaled(double(box.size().y)), 10., 1e-3);
    EXPECT_NEAR(footprint.poly.contour.area(), double(scaled(40.)) * scaled(10.), 1e9);
}

TEST(ModelArrange, Duplication)
{
    Model        model;
    ModelObject *object = test::add_cube_object(model, 20., 20., 5.);
    object->instances[0]->set_offset(Vec3d(1., 2., 3.));

    duplicate_instances(model, 1);
    EXPECT_EQ(object->instances.size(), 1u);
    duplicate_by_arrangement(model, {}, nullptr);
    EXPECT_EQ(object->instances.size(), 1u);

    ArrangePolygons copies(3);
    for (size_t i = 0; i < copies.size(); ++i) {
        copies[i].bed_idx     = int(i);
        copies[i].translation = Point(scaled(10. * double(i)), scaled(5.));
    }
    int off_bed = 0;
    duplicate_by_arrangement(model, copies, [&](const ArrangePolygon &) { ++off_bed; });
    ASSERT_EQ(object->instances.size(), 3u);
    EXPECT_EQ(off_bed, 2);
    EXPECT_TRUE(object->instances[2]->get_offset().isApprox(Vec3d(21., 7., 3.)));

    Model        single;
    ModelObject *part = test::add_cube_object(single, 20., 20., 5.);
    duplicate(single, 4, square_bed(256.), quiet_params());
    ASSERT_EQ(part->instances.size(), 4u);
    EXPECT_EQ(overlapping_pairs(placed_footprints(single)), 0);
}

} // namespace
