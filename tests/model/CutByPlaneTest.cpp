#include "model/Cut.hpp"

#include "platform/Exception.hpp"
#include "helpers/ClosedMesh.hpp"
#include "model/CutTestUtils.hpp"

#include <gtest/gtest.h>

#include <numbers>

namespace Zintra {
namespace {

using namespace test;

struct CubeCut : ::testing::Test
{
    Model        model;
    ModelObject *cube = add_cube_object(model, 20., 20., 20.);
    // The plane through the cube's centre, horizontal.
    Transform3d  mid_plane = translation_transform(Vec3d(10., 10., 10.));
};

TEST_F(CubeCut, MidHeightGivesTwoClosedHalvesOfTheCube)
{
    cube->volumes[0]->config.set("wall_loops", 5);
    Cut                    cut(cube, 0, mid_plane, keep_both);
    const ModelObjectPtrs &result = cut.cut_by_plane();
    ASSERT_EQ(result.size(), 2u);
    const ModelObject &upper = *result[0], &lower = *result[1];
    EXPECT_EQ(upper.name, "cube");
    EXPECT_EQ(lower.name, "cube");
    EXPECT_NEAR(solid_volume(upper) + solid_volume(lower), 8000., 8.);
    EXPECT_NEAR(solid_volume(upper), 4000., 4.);
    for (const ModelObject *side : result) {
        ASSERT_EQ(side->volumes.size(), 1u);
        EXPECT_TRUE(is_closed(side->volumes[0]->mesh().its));
        EXPECT_EQ(side->volumes[0]->name, "cube");
        EXPECT_TRUE(side->volumes[0]->config.has("wall_loops"));
        EXPECT_EQ(side->get_model(), side->volumes[0]->get_object()->get_model());
    }
    const BoundingBoxf3 upper_box = upper.instance_bounding_box(0), lower_box = lower.instance_bounding_box(0);
    EXPECT_NEAR(upper_box.min.z(), 10., 1e-4);
    EXPECT_NEAR(upper_box.max.z(), 20., 1e-4);
    EXPECT_NEAR(lower_box.min.z(), 0., 1e-4);
    EXPECT_NEAR(lower_box.max.z(), 10., 1e-4);
    // The source in the scene is untouched.
    EXPECT_EQ(cube->volumes.size(), 1u);
    EXPECT_EQ(model.objects.size(), 1u);
}

TEST_F(CubeCut, FlipAndPlaceOnCutTurnTheSides)
{
    // A tilted plane: placing on the cut face has to undo the tilt.
    const Transform3d tilted = mid_plane * rotation_from_euler_angles(Vec3d(std::numbers::pi / 6., 0., 0.));
    const Vec3d       plane_normal = Transformation(tilted).rotation_part() * Vec3d::UnitZ();
    struct Case
    {
        CutAttributes extra;
        Vec3d         upper_normal; // where the instance turns the plane's normal
        Vec3d         lower_normal;
    };
    const Vec3d up = Vec3d::UnitZ(), down = -Vec3d::UnitZ();
    const Case  cases[] = {
        {CutAttributes(), plane_normal, plane_normal},
        {CutAttribute::flip_upper, Vec3d(plane_normal.x(), -plane_normal.y(), -plane_normal.z()), plane_normal},
        {CutAttribute::flip_lower, plane_normal, Vec3d(plane_normal.x(), -plane_normal.y(), -plane_normal.z())},
        {CutAttribute::place_upper_on_cut, up, plane_normal},
        {CutAttribute::place_lower_on_cut, plane_normal, down},
        {CutAttribute::place_upper_on_cut | CutAttribute::place_lower_on_cut, up, down},
    };
    for (const Case &c : cases) {
        Cut                    cut(cube, 0, tilted, keep_both | c.extra);
        const ModelObjectPtrs &result = cut.cut_by_plane();
        ASSERT_EQ(result.size(), 2u);
        const Vec3d upper_normal = result[0]->instances[0]->get_matrix().linear() * plane_normal;
        const Vec3d lower_normal = result[1]->instances[0]->get_matrix().linear() * plane_normal;
        EXPECT_TRUE(upper_normal.isApprox(c.upper_normal, 1e-9)) << c.extra.bits() << ": " << upper_normal.transpose();
        EXPECT_TRUE(lower_normal.isApprox(c.lower_normal, 1e-9)) << c.extra.bits() << ": " << lower_normal.transpose();
    }
}

TEST_F(CubeCut, InstancesKeepTheirOwnTurnAndMirror)
{
    cube->instances[0]->transformation.set_rotation_angles(Vec3d(0., 0., 0.5));
    cube->instances[0]->transformation.set_scaling_factors(Vec3d(2., 2., 2.));
    cube->add_instance()->transformation.set_rotation_angles(Vec3d(0., 0., 0.7));
    ModelInstance *mirrored = cube->add_instance();
    mirrored->transformation.set_matrix(scaling_transform(Vec3d(-1., 1., 1.)));

    Cut                    cut(cube, 0, translation_transform(Vec3d(0., 0., 20.)), keep_both);
    const ModelObjectPtrs &result = cut.cut_by_plane();
    ASSERT_EQ(result.size(), 2u);
    for (const ModelObject *side : result) {
        const Transformation &source = side->instances[0]->transformation;
        EXPECT_NEAR(source.rotation_angles().norm(), 0., 1e-9);
        EXPECT_TRUE(source.scaling_factors().isApprox(Vec3d::Ones(), 1e-9));
        EXPECT_NEAR(side->instances[1]->transformation.rotation_angles().z(), 0.7, 1e-9);
        EXPECT_LT(side->instances[2]->get_matrix().linear().determinant(), 0.);
    }
    // The source instance's scaling now lives in the meshes: 40 mm in all.
    EXPECT_NEAR(result[0]->instance_bounding_box(0).size().z() + result[1]->instance_bounding_box(0).size().z(), 40., 1e-3);
}

TEST_F(CubeCut, KeptSidesDecideTheResult)
{
    struct Case
    {
        CutAttributes attributes;
        size_t        objects;
        double        first_volume;
    };
    const Case cases[] = {
        {CutAttributes(), 0, 0.},
        {CutAttribute::keep_upper, 1, 4000.},
        {CutAttribute::keep_lower, 1, 4000.},
        {CutAttributes::from_bits(uint32_t(CutAttribute::invalidate_cut_info)), 0, 0.},
    };
    for (const Case &c : cases) {
        Cut                    cut(cube, 0, translation_transform(Vec3d(10., 10., 15.)), c.attributes);
        const ModelObjectPtrs &result = cut.cut_by_plane();
        ASSERT_EQ(result.size(), c.objects);
        if (c.objects > 0) {
            EXPECT_NEAR(solid_volume(*result[0]), c.attributes.has(CutAttribute::keep_upper) ? 2000. : 6000., 6.);
        }
    }
}

TEST_F(CubeCut, PlaneThroughAFaceLeavesThePartWhole)
{
    // Nudged by float noise on either side of the face: no stray cap piece appears.
    for (double z : {20., 20. + 2e-5, 20. - 2e-5, 0., 2e-5}) {
        Cut                    cut(cube, 0, translation_transform(Vec3d(10., 10., z)), keep_both);
        const ModelObjectPtrs &result = cut.cut_by_plane();
        ASSERT_EQ(result.size(), 1u) << z;
        ASSERT_EQ(result[0]->volumes.size(), 1u);
        EXPECT_EQ(result[0]->volumes[0]->mesh().its.indices.size(), 12u);
        EXPECT_TRUE(is_closed(result[0]->volumes[0]->mesh().its));
        EXPECT_NEAR(solid_volume(*result[0]), 8000., 1e-2);
    }
}

TEST_F(CubeCut, KeepAsPartsGathersBothSidesInOneObject)
{
    add_connector(*cube, CutConnectorKind::Dowel, "dowel", Vec3d(10., 10., 10.));
    // keep_as_parts without keep_upper acts as with it; the lower pieces need
    // keep_lower. No dowel object is returned.
    for (bool keep_lower : {false, true}) {
        const CutAttributes attributes = keep_lower ? keep_both | CutAttribute::keep_as_parts : CutAttribute::keep_as_parts;
        Cut                    cut(cube, 0, mid_plane, attributes | CutAttribute::create_dowels);
        const ModelObjectPtrs &result = cut.cut_by_plane();
        ASSERT_EQ(result.size(), 1u);
        const ModelObject &whole = *result[0];
        EXPECT_EQ(whole.name, "cube");
        const ModelVolume *upper = find_volume(whole, "cube_A"), *lower = find_volume(whole, "cube_B");
        ASSERT_NE(upper, nullptr);
        EXPECT_TRUE(upper->cut_info.from_upper && upper->is_model_part());
        EXPECT_NE(find_volume(whole, "dowel_A"), nullptr);
        EXPECT_EQ(find_volume(whole, "dowel_B"), nullptr);
        if (!keep_lower) {
            EXPECT_EQ(lower, nullptr);
            EXPECT_NEAR(solid_volume(whole), 4000., 4.);
            continue;
        }
        ASSERT_NE(lower, nullptr);
        EXPECT_FALSE(lower->cut_info.from_upper);
        EXPECT_TRUE(lower->is_model_part());
        EXPECT_NEAR(solid_volume(whole), 8000., 8.);
    }
}

TEST_F(CubeCut, ModifiersFollowTheSidesTheyReach)
{
    const auto add_modifier = [&](const std::string &name, const Vec3d &min, const Vec3d &size) {
        ModelVolume *v = cube->add_volume(TriangleMesh(its_make_cube(size.x(), size.y(), size.z())), ModelVolumeType::MODIFIER_PART);
        v->name        = name;
        v->set_offset(min + size / 2.);
    };
    add_modifier("crossing", Vec3d(5., 5., 5.), Vec3d(4., 4., 10.));
    add_modifier("below", Vec3d(5., 5., 1.), Vec3d(4., 4., 4.));
    add_modifier("touching_top", Vec3d(5., 5., 20.), Vec3d(4., 4., 3.));
    add_modifier("outside", Vec3d(40., 5., 12.), Vec3d(4., 4., 3.));

    Cut                    cut(cube, 0, mid_plane, keep_both);
    const ModelObjectPtrs &result = cut.cut_by_plane();
    ASSERT_EQ(result.size(), 2u);
    const ModelObject &upper = *result[0], &lower = *result[1];
    EXPECT_NE(find_volume(upper, "crossing"), nullptr);
    EXPECT_NE(find_volume(lower, "crossing"), nullptr);
    EXPECT_EQ(find_volume(upper, "below"), nullptr);
    EXPECT_NE(find_volume(lower, "below"), nullptr);
    // Boxes that only touch the object's box do not overlap it.
    EXPECT_EQ(find_volume(upper, "touching_top"), nullptr);
    EXPECT_EQ(find_volume(upper, "outside"), nullptr);
    const ModelVolume *crossing = find_volume(lower, "crossing");
    ASSERT_NE(crossing, nullptr);
    EXPECT_NEAR(world_box(lower, *crossing).min.z(), 5., 1e-6);
}

TEST_F(CubeCut, InstanceOutsideTheObjectIsRejected)
{
    for (int instance : {-1, 1, 7})
        EXPECT_THROW(Cut(cube, instance, mid_plane, keep_both), InvalidArgument) << instance;
    Cut no_object(nullptr, 3, mid_plane, keep_both);
    EXPECT_TRUE(no_object.cut_by_plane().empty());
}

} // namespace
} // namespace Zintra
