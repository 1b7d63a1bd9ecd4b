#include "ModelTestUtils.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <sstream>

namespace Zintra {
namespace {

using test::add_cube_object;
using test::cube_mesh;

TEST(VolumeTransform, RotateAddsEulerAngles)
{
    Model        model;
    ModelObject *object = add_cube_object(model);
    ModelVolume &v      = *object->volumes[0];
    v.rotate(M_PI / 2., Vec3d(0., 0., 1.));
    EXPECT_NEAR(v.get_transformation().rotation_angles().z(), M_PI / 2., 1e-9);
    v.rotate(0.3, 7);
    EXPECT_NEAR(v.get_transformation().rotation_angles().z(), M_PI / 2., 1e-9);

    // The axis is not normalised, so the quaternion is not a unit one.
    ModelVolume &w = *object->add_volume(cube_mesh(1, 1, 1));
    w.rotate(M_PI / 2., Vec3d(0., 0., 2.));
    EXPECT_GT(std::abs(w.get_transformation().rotation_angles().z() - M_PI / 2.), 1e-3);
}

// Turns compose in the order given: x then z differs from z then x.
TEST(VolumeTransform, RotationsComposeInOrder)
{
    Model        model;
    ModelObject *object = add_cube_object(model);
    ModelVolume &x_then_z = *object->volumes[0];
    ModelVolume &z_then_x = *object->add_volume(cube_mesh(1, 1, 1));
    x_then_z.rotate(M_PI / 2., 0);
    x_then_z.rotate(M_PI / 2., 2);
    z_then_x.rotate(M_PI / 2., 2);
    z_then_x.rotate(M_PI / 2., 0);
    const auto image = [](const ModelVolume &v, const Vec3d &p) { return Vec3d(v.get_matrix().linear() * p); };
    // x then z: y goes to z, then stays; z goes to -y, then to x.
    EXPECT_TRUE(image(x_then_z, Vec3d::UnitY()).isApprox(Vec3d::UnitZ(), 1e-9)) << image(x_then_z, Vec3d::UnitY()).transpose();
    EXPECT_TRUE(image(x_then_z, Vec3d::UnitZ()).isApprox(Vec3d::UnitX(), 1e-9)) << image(x_then_z, Vec3d::UnitZ()).transpose();
    // z then x: x goes to y, then to z.
    EXPECT_TRUE(image(z_then_x, Vec3d::UnitX()).isApprox(Vec3d::UnitZ(), 1e-9)) << image(z_then_x, Vec3d::UnitX()).transpose();
}

TEST(VolumeTransform, MirrorAndScale)
{
    Model        model;
    ModelObject *object = add_cube_object(model);
    ModelVolume &v      = *object->volumes[0];
    v.mirror(1);
    const Matrix3d mirrored = Vec3d(1., -1., 1.).asDiagonal();
    EXPECT_TRUE(v.get_matrix().linear().isApprox(mirrored));
    v.mirror(5);
    EXPECT_TRUE(v.get_matrix().linear().isApprox(mirrored));
    v.scale(Vec3d(2., 3., 4.));
    EXPECT_TRUE(v.get_transformation().scaling_factors().isApprox(Vec3d(2., 3., 4.)));
}

TEST(VolumeTransform, ScaleGeometryLeavesSharedMeshAlone)
{
    Model        model;
    ModelObject *object = add_cube_object(model);
    ModelVolume &v      = *object->volumes[0];
    const std::shared_ptr<const TriangleMesh> before = v.mesh_ptr();
    const Model snapshot(model);
    v.scale_geometry(2.f);
    EXPECT_NEAR(v.mesh().bounding_box().size().x(), 20., 1e-5);
    EXPECT_NEAR(v.get_convex_hull()->bounding_box().size().x(), 20., 1e-5);
    EXPECT_NEAR(before->bounding_box().size().x(), 10., 1e-5);
    EXPECT_NEAR(snapshot.objects[0]->volumes[0]->mesh().bounding_box().size().x(), 10., 1e-5);
}

TEST(VolumeTransform, TransformMeshRenumbers)
{
    Model        model;
    ModelObject *object = add_cube_object(model);
    ModelVolume &v      = *object->volumes[0];
    const ObjectID id = v.id(), paint = v.support_paint.id(), extra = v.extra_paint.id();
    Matrix3d mirror = Matrix3d::Identity();
    mirror(0, 0)    = -1.;
    v.transform_mesh(mirror, true);
    EXPECT_NE(v.id(), id);
    EXPECT_NE(v.support_paint.id(), paint);
    EXPECT_EQ(v.extra_paint.id(), extra);
    EXPECT_GT(TriangleMesh(v.mesh().its).volume(), 0.f);
}

TEST(ObjectTransform, ScaleToFitUsesSmallestRatio)
{
    Model        model;
    ModelObject *object = add_cube_object(model, 10., 20., 40.);
    object->scale_to_fit(Vec3d(20., 20., 20.));
    EXPECT_TRUE(object->volumes[0]->get_transformation().scaling_factors().isApprox(Vec3d(0.5, 0.5, 0.5)));
    EXPECT_NEAR(object->bounding_box().size().z(), 20., 1e-6);
}

TEST(ObjectTransform, ScaleToFitSkipsFlatAxesAndEmptyObjects)
{
    Model        model;
    ModelObject *flat = model.add_object("flat", "", TriangleMesh({Vec3f(0, 0, 0), Vec3f(10, 0, 0), Vec3f(0, 5, 0)}, {Vec3i(0, 1, 2)}));
    flat->add_instance();
    flat->scale_to_fit(Vec3d(20., 20., 20.));
    EXPECT_TRUE(flat->volumes[0]->get_transformation().scaling_factors().isApprox(Vec3d(2., 2., 2.)));

    // Only a modifier: no model part gives the object an extent.
    ModelObject *empty = model.add_object();
    empty->add_volume(cube_mesh(1, 1, 1), ModelVolumeType::MODIFIER_PART);
    empty->add_instance();
    empty->scale_to_fit(Vec3d(20., 20., 20.));
    EXPECT_TRUE(empty->volumes[0]->get_transformation().scaling_factors().isApprox(Vec3d(1., 1., 1.)));
}

TEST(ObjectTransform, ScaleMeshesScalesOffsets)
{
    Model        model;
    ModelObject *object = add_cube_object(model);
    object->scale_meshes(2.);
    EXPECT_TRUE(object->volumes[0]->get_offset().isApprox(Vec3d(10., 10., 10.)));
    EXPECT_NEAR(object->bounding_box().max.x(), 20., 1e-6);
}

TEST(ObjectTransform, RotateRecentresAndInvalidates)
{
    Model        model;
    ModelObject *object = add_cube_object(model, 10., 20., 30.);
    object->bounding_box();
    object->rotate(M_PI / 2., 2);
    const BoundingBoxf3 box = object->bounding_box();
    EXPECT_NEAR(box.size().x(), 20., 1e-6);
    EXPECT_NEAR(box.size().y(), 10., 1e-6);
    EXPECT_TRUE(box.center().isZero(1e-6));

    object->rotate(0.5, Vec3d(1., 0., 0.));
    EXPECT_NEAR(object->instances[0]->assemble_transformation.rotation_angles().x(), -0.5, 1e-9);
}

TEST(ObjectTransform, BakeNinetyDegreesDoesNothing)
{
    Model        model;
    ModelObject *object = add_cube_object(model);
    object->instances[0]->transformation.set_rotation_angles(Vec3d(M_PI / 2., 0., 0.));
    const ObjectID volume_id = object->volumes[0]->id();
    object->bake_instance_tilt_into_meshes(0);
    EXPECT_EQ(object->volumes[0]->id(), volume_id);
    EXPECT_NEAR(object->instances[0]->transformation.rotation_angles().x(), M_PI / 2., 1e-9);
}

TEST(ObjectTransform, BakeTiltKeepsWorldGeometry)
{
    Model        model;
    ModelObject *object = add_cube_object(model, 10., 20., 30.);
    ModelInstance &chosen = *object->instances[0];
    chosen.transformation.set_rotation_angles(Vec3d(10. * M_PI / 180., 0., 0.3));
    chosen.transformation.set_scaling_factors(Vec3d(1., 1., 2.));
    chosen.set_offset(Vec3d(3., 4., 5.));
    ModelInstance &other = *object->add_instance();
    other.transformation.set_rotation_angles(Vec3d(10. * M_PI / 180., 0., 0.8));
    object->invalidate_bounding_boxes();
    const BoundingBoxf3 before = object->instance_bounding_box(0);

    object->bake_instance_tilt_into_meshes(0);
    EXPECT_TRUE(chosen.transformation.rotation_angles().isZero(1e-9));
    EXPECT_TRUE(chosen.transformation.scaling_factors().isApprox(Vec3d(1., 1., 1.)));
    EXPECT_NEAR(other.transformation.rotation_angles().x(), 0., 1e-9);
    EXPECT_NEAR(other.transformation.rotation_angles().z(), 0.5, 1e-6);
    const BoundingBoxf3 after = object->instance_bounding_box(0);
    EXPECT_TRUE(after.min.isApprox(before.min, 1e-4)) << after.min.transpose() << " / " << before.min.transpose();
    EXPECT_TRUE(after.max.isApprox(before.max, 1e-4)) << after.max.transpose() << " / " << before.max.transpose();
    EXPECT_EQ(object->volumes[0]->source.object_idx, -1);
}

TEST(ObjectTransform, MergeAllVolumesKeepsMeshesUntransformed)
{
    Model        model;
    ModelObject *object = add_cube_object(model);
    ModelVolume *modifier = object->add_volume(cube_mesh(2, 2, 2), ModelVolumeType::MODIFIER_PART);
    modifier->set_offset(Vec3d(100., 0., 0.));
    object->merge_all_volumes();
    ASSERT_EQ(object->volumes.size(), 1u);
    const ModelVolume &merged = *object->volumes[0];
    EXPECT_EQ(merged.type(), ModelVolumeType::NORMAL_PART);
    EXPECT_EQ(merged.mesh().its.indices.size(), 24u);
    EXPECT_NEAR(merged.mesh().bounding_box().size().x(), 10., 1e-5);
}

TEST(ObjectTransform, ConvertFromMetersOnlySmall)
{
    Model        model;
    ModelObject *large = add_cube_object(model, 0.1, 0.1, 1.);     // 0.01
    ModelObject *small = add_cube_object(model, 0.1, 0.05, 1.);    // 0.005
    model.convert_from_meters(true);
    EXPECT_NEAR(large->bounding_box().size().z(), 1., 1e-6);
    EXPECT_NEAR(small->bounding_box().size().z(), 1000., 1e-3);
    EXPECT_TRUE(small->volumes[0]->source.converted_from_meters);
    EXPECT_FALSE(large->volumes[0]->source.converted_from_meters);

    model.convert_from_imperial_units(false);
    EXPECT_NEAR(large->bounding_box().size().z(), 25.4, 1e-4);
    EXPECT_TRUE(large->volumes[0]->source.converted_from_inches);
}

TEST(ObjectStatistics, VolumeUnderFirstInstanceAndSummedCounts)
{
    Model        model;
    ModelObject *object = add_cube_object(model);
    object->instances[0]->transformation.set_scaling_factors(Vec3d(2., 2., 2.));
    ModelVolume *mirrored = object->add_volume(cube_mesh(1, 1, 1));
    mirrored->mirror(0);
    object->add_volume(cube_mesh(3, 3, 3), ModelVolumeType::MODIFIER_PART);
    const MeshStats stats = object->get_object_stl_stats();
    EXPECT_NEAR(stats.volume, 8. * (1000. + 1.), 1e-2);
    EXPECT_EQ(stats.number_of_parts, 2);
    EXPECT_EQ(stats.number_of_facets, 0u);

    Model        bare;
    ModelObject *no_instances = bare.add_object("a", "a.stl", cube_mesh(2, 2, 2));
    EXPECT_NEAR(no_instances->get_object_stl_stats().volume, 8., 1e-4);
    EXPECT_EQ(no_instances->volumes[0]->repaired_errors_count(), 0);
}

TEST(ObjectStatistics, MeshReportOfCleanCube)
{
    Model        model;
    ModelObject *object = add_cube_object(model);
    object->input_file  = "/some/folder/cube.stl";
    std::ostringstream out;
    std::streambuf    *old = std::cout.rdbuf(out.rdbuf());
    object->print_mesh_report();
    std::cout.rdbuf(old);
    const std::string text = out.str();
    EXPECT_EQ(text.rfind("[cube.stl]\n", 0), 0u) << text;
    EXPECT_NE(text.find("size_x = 10.000000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("number_of_facets = 12\n"), std::string::npos) << text;
    EXPECT_NE(text.find("manifold = yes\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("open_edges"), std::string::npos) << text;
    EXPECT_NE(text.find("volume = 1000.0000"), std::string::npos) << text;
}

} // namespace
} // namespace Zintra
