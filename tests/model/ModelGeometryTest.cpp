#include "ModelTestUtils.hpp"

#include "platform/Exception.hpp"
#include "geometry/TransformBuilders.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Zintra {
namespace {

using test::add_cube_object;
using test::cube_mesh;

void expect_box(const BoundingBoxf3 &box, const Vec3d &min, const Vec3d &max)
{
    EXPECT_TRUE(box.min.isApprox(min, 1e-6)) << box.min.transpose();
    EXPECT_TRUE(box.max.isApprox(max, 1e-6)) << box.max.transpose();
}

TEST(ObjectGeometry, AddedMeshIsCentredAndPlacementKept)
{
    Model        model;
    ModelObject *object = add_cube_object(model, 10., 20., 30.);
    const ModelVolume &v = *object->volumes[0];
    EXPECT_TRUE(v.mesh().bounding_box().center().isZero(1e-6));
    EXPECT_TRUE(v.get_offset().isApprox(Vec3d(5., 10., 15.)));
    EXPECT_TRUE(v.source.mesh_offset.isApprox(Vec3d(5., 10., 15.)));
    expect_box(object->bounding_box(), Vec3d(0., 0., 0.), Vec3d(10., 20., 30.));
}

TEST(ObjectGeometry, BoxesAndHeightsFollowInstanceTransforms)
{
    Model        model;
    ModelObject *object = add_cube_object(model);
    object->instances[0]->set_offset(Vec3d(100., 0., 0.));
    object->instances[0]->transformation.set_scaling_factors(Vec3d(1., 1., 2.));
    object->invalidate_bounding_boxes();
    ModelInstance *second = object->add_instance();
    second->transformation.set_rotation_angles(Vec3d(0., 0., M_PI / 2.));
    second->set_offset(Vec3d(0., 50., 0.));

    expect_box(object->instance_bounding_box(0), Vec3d(100., 0., 0.), Vec3d(110., 10., 20.));
    expect_box(object->instance_bounding_box(0, true), Vec3d(0., 0., 0.), Vec3d(10., 10., 20.));
    expect_box(object->bounding_box(), Vec3d(-10., 0., 0.), Vec3d(110., 60., 20.));
    EXPECT_NEAR(object->min_z(), 0., 1e-9);
    EXPECT_NEAR(object->max_z(), 20., 1e-9);
    expect_box(object->raw_bounding_box(), Vec3d(0., 0., 0.), Vec3d(10., 10., 20.));
    expect_box(object->raw_mesh_bounding_box(), Vec3d(0., 0., 0.), Vec3d(10., 10., 10.));
    expect_box(object->bounding_box_approx(), Vec3d(-10., 0., 0.), Vec3d(110., 60., 20.));
    expect_box(object->instance_convex_hull_bounding_box(0), Vec3d(100., 0., 0.), Vec3d(110., 10., 20.));
    EXPECT_NEAR(model.max_z(), 20., 1e-9);
}

TEST(ObjectGeometry, CachesStayUntilInvalidatedButTranslateShiftsThem)
{
    Model        model;
    ModelObject *object = add_cube_object(model);
    expect_box(object->bounding_box(), Vec3d(0., 0., 0.), Vec3d(10., 10., 10.));
    object->instances[0]->set_offset(Vec3d(5., 0., 0.));
    expect_box(object->bounding_box(), Vec3d(0., 0., 0.), Vec3d(10., 10., 10.));
    object->translate_instance(0, Vec3d(1., 0., 0.));
    expect_box(object->bounding_box(), Vec3d(6., 0., 0.), Vec3d(16., 10., 10.));
    object->translate(0., 0., 3.);
    expect_box(object->bounding_box(), Vec3d(6., 0., 3.), Vec3d(16., 10., 13.));
    object->invalidate_bounding_boxes();
    expect_box(object->bounding_box(), Vec3d(6., 0., 3.), Vec3d(16., 10., 13.));
}

TEST(ObjectGeometry, RawBoxWithoutInstancesFails)
{
    Model        model;
    ModelObject *object = model.add_object("a", "a.stl", cube_mesh(1, 1, 1));
    EXPECT_THROW(object->raw_bounding_box(), InvalidArgument);
    EXPECT_THROW(object->raw_bounding_box(), InvalidArgument);
    EXPECT_FALSE(object->bounding_box().defined);
}

TEST(ObjectGeometry, ModifierOnlyObjectHasEmptyRange)
{
    Model        model;
    ModelObject *object = model.add_object();
    object->add_volume(cube_mesh(1, 1, 1), ModelVolumeType::MODIFIER_PART);
    object->add_instance();
    EXPECT_EQ(object->min_z(), std::numeric_limits<double>::max());
    EXPECT_EQ(object->max_z(), -std::numeric_limits<double>::max());
    EXPECT_FALSE(object->bounding_box().defined);
    EXPECT_EQ(object->min_z(), 0.);
    EXPECT_EQ(object->max_z(), 0.);
}

struct DropCase
{
    const char *name;
    bool        allow_sinking;
    int         parts;
    double      bottom; // lowest z before the drop
    double      height; // of each part
    double      expected_dz;
};

class EnsureOnBed : public ::testing::TestWithParam<DropCase> {};

TEST_P(EnsureOnBed, MovesByTheRule)
{
    const DropCase &c = GetParam();
    Model           model;
    ModelObject    *object = model.add_object();
    for (int i = 0; i < c.parts; ++i)
        object->add_volume(cube_mesh(1., 1., c.height));
    object->add_instance();
    object->translate_instances(Vec3d(0., 0., c.bottom));
    object->ensure_on_bed(c.allow_sinking);
    EXPECT_NEAR(object->instances[0]->get_offset().z(), c.bottom + c.expected_dz, 1e-9) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, EnsureOnBed,
                         ::testing::Values(DropCase{"lifted", false, 1, 5., 2., -5.},
                                           DropCase{"sunk", false, 1, -1., 2., 1.},
                                           DropCase{"sinking_tiny", true, 1, -0.0005, 2., 0.0005},
                                           DropCase{"sinking_partly", true, 1, -0.002, 2., 0.},
                                           DropCase{"sinking_below", true, 1, -2.1, 2., 2.1},
                                           DropCase{"two_parts_low_top", true, 2, -1.97, 2., 0.02},
                                           DropCase{"two_parts_top_at_limit", true, 2, -1.95, 2., 0.}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ObjectGeometry, CenterAroundOriginRecordsShift)
{
    Model        model;
    ModelObject *object = add_cube_object(model);
    object->center_around_origin();
    EXPECT_TRUE(object->volumes[0]->get_offset().isZero(1e-9));
    EXPECT_TRUE(object->origin_translation.isApprox(Vec3d(-5., -5., -5.)));
}

TEST(ObjectGeometry, MeshesAndTriangleSet)
{
    Model        model;
    ModelObject *object = add_cube_object(model);
    ModelVolume *mirrored = object->add_volume(cube_mesh(1, 1, 1));
    mirrored->mirror(0);
    object->add_volume(cube_mesh(1, 1, 1), ModelVolumeType::MODIFIER_PART);
    object->add_instance()->set_offset(Vec3d(50., 0., 0.));

    const indexed_triangle_set its = object->raw_triangle_set();
    ASSERT_EQ(its.vertices.size(), 16u);
    ASSERT_EQ(its.indices.size(), 24u);
    const Vec3i &first_second = its.indices[12];
    const Vec3i &original     = mirrored->mesh().its.indices[0];
    EXPECT_EQ(first_second, Vec3i(original(1) + 8, original(0) + 8, original(2) + 8));

    EXPECT_EQ(object->raw_mesh().its.indices.size(), 24u);
    const TriangleMesh placed = object->mesh();
    EXPECT_EQ(placed.its.indices.size(), 48u);
    EXPECT_NEAR(placed.bounding_box().max.x(), 60., 1e-5);
    EXPECT_EQ(model.mesh().its.indices.size(), 48u);
}

TEST(ObjectGeometry, FootprintFollowsTranslationWithoutRecomputing)
{
    Model        model;
    ModelObject *object = add_cube_object(model);
    ModelVolume &v      = *object->volumes[0];
    v.set_offset(Vec3d::Zero());
    Transform3d  placement = Transform3d::Identity();
    const Polygon first = v.get_convex_hull_2d(placement);
    ASSERT_EQ(first.size(), 4u);
    BoundingBox box(first.points);
    EXPECT_EQ(box.min, Point(scaled(-5.), scaled(-5.)));
    EXPECT_EQ(box.max, Point(scaled(5.), scaled(5.)));

    // Translations are truncated toward zero.
    placement.translation() = Vec3d(0.0000019, -0.0000019, 0.);
    const Polygon moved = v.get_convex_hull_2d(placement);
    box = BoundingBox(moved.points);
    EXPECT_EQ(box.min, Point(scaled(-5.) + 1, scaled(-5.) - 1));

    placement.linear() = rotation_from_euler_angles(Vec3d(0., 0., M_PI / 4.)).linear();
    const Polygon turned = v.get_convex_hull_2d(placement);
    box = BoundingBox(turned.points);
    EXPECT_NEAR(unscaled(box.size().x), 10. * std::sqrt(2.), 1e-4);

    ModelInstance &instance = *object->instances[0];
    instance.set_offset(Vec3d(20., 0., 0.));
    const Polygon hull = instance.convex_hull_2d();
    EXPECT_EQ(instance.hull_2d.points, hull.points);
    EXPECT_EQ(BoundingBox(hull.points).min, Point(scaled(15.), scaled(-5.)));
}

TEST(ModelGeometry, CenterInstancesAroundPoint)
{
    Model model;
    add_cube_object(model);
    EXPECT_TRUE(model.center_instances_around_point(Vec2d(100., 100.)));
    const BoundingBoxf3 box = model.bounding_box();
    EXPECT_NEAR(box.center().x(), 100., 1e-9);
    EXPECT_NEAR(box.center().y(), 100., 1e-9);
    EXPECT_FALSE(model.center_instances_around_point(Vec2d(100.00005, 100.)));
}

} // namespace
} // namespace Zintra
