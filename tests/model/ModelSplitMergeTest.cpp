#include "ModelTestUtils.hpp"

#include "platform/Exception.hpp"
#include "model/MarkOuterFacets.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

namespace Zintra {
namespace {

using test::add_cube_object;
using test::cube_mesh;

// Cubes of the given edges placed along x with gaps, as one mesh.
TriangleMesh shells(const std::vector<double> &edges)
{
    indexed_triangle_set all;
    double               x = 0.;
    for (const double e : edges) {
        indexed_triangle_set cube = its_make_cube(e, e, e);
        its_transform(cube, Transform3d(Eigen::Translation3d(x, 0., 0.)));
        its_merge(all, cube);
        x += e + 5.;
    }
    return TriangleMesh(std::move(all));
}

BoundingBoxf3 world_box(const ModelObject &object, const ModelVolume &volume)
{
    return volume.mesh().transformed_bounding_box(object.instances[0]->get_matrix() * volume.get_matrix());
}

void expect_box(const BoundingBoxf3 &box, const Vec3d &min, const Vec3d &max)
{
    EXPECT_LT((box.min - min).norm(), 1e-5) << box.min.transpose();
    EXPECT_LT((box.max - max).norm(), 1e-5) << box.max.transpose();
}

TEST(ModelVolumeSplit, OneShellIsLeftAlone)
{
    Model        model;
    ModelObject *object = add_cube_object(model);
    ModelVolume &volume = *object->volumes[0];
    volume.color_paint.set_triangle_from_hex_string(0, "8");
    const ObjectID id = volume.id();
    EXPECT_EQ(volume.split(), 1u);
    EXPECT_EQ(volume.id(), id);
    EXPECT_EQ(volume.name, "cube");
    EXPECT_FALSE(volume.color_paint.empty());
}

TEST(ModelVolumeSplit, ShellsBecomeConsecutiveVolumesInPlace)
{
    Model        model;
    ModelObject *object = model.add_object("Part", "", shells({1, 2, 3}));
    object->add_instance();
    object->add_volume(cube_mesh(1, 1, 1), ModelVolumeType::MODIFIER_PART)->name = "modifier";
    object->config.set("extruder", 2);
    ModelVolume &volume = *object->volumes[0];
    volume.color_paint.set_triangle_from_hex_string(0, "8");
    const ObjectID id = volume.id();

    EXPECT_EQ(volume.split(), 3u);
    ASSERT_EQ(object->volumes.size(), 4u);
    EXPECT_EQ(object->volumes[3]->name, "modifier");
    EXPECT_NE(object->volumes[0]->id(), id);
    EXPECT_TRUE(object->volumes[0]->color_paint.empty());
    const std::vector<double> starts{0., 6., 13.};
    for (size_t i = 0; i < 3; ++i) {
        const ModelVolume &piece = *object->volumes[i];
        const double       e     = double(i + 1);
        EXPECT_EQ(piece.name, "Part_" + std::to_string(i + 1));
        EXPECT_EQ(piece.config.option("extruder")->getInt(), 2);
        EXPECT_EQ(piece.splittable, 0);
        EXPECT_TRUE(piece.mesh().bounding_box().center().isZero(1e-6));
        expect_box(world_box(*object, piece), Vec3d(starts[i], 0., 0.), Vec3d(starts[i] + e, e, e));
    }
}

TEST(ModelObjectSplit, ShellsBecomeObjectsAtTheirPlaces)
{
    Model         model;
    TriangleMesh  mesh = shells({2, 4});
    // A loose shell of two facets is dropped.
    its_merge(mesh.its, std::vector<Vec3f>{{50, 0, 0}, {51, 0, 0}, {50, 1, 0}, {50, 0, 1}, {51, 0, 1}, {50, 1, 1}});
    ModelObject *box = model.add_object("Box", "", TriangleMesh(std::move(mesh.its)));
    box->add_instance()->set_offset(Vec3d(100., 0., 0.));

    ModelObjectPtrs pieces;
    box->split(&pieces);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(model.objects.size(), 3u);
    const std::vector<double> starts{100., 107.};
    for (size_t i = 0; i < 2; ++i) {
        const ModelObject &piece = *pieces[i];
        const double       e     = i == 0 ? 2. : 4.;
        EXPECT_EQ(piece.name, "Box_" + std::to_string(i + 1));
        ASSERT_EQ(piece.volumes.size(), 1u);
        ASSERT_EQ(piece.instances.size(), 1u);
        EXPECT_TRUE(piece.volumes[0]->get_offset().isZero());
        EXPECT_TRUE(piece.volumes[0]->config.empty());
        expect_box(world_box(piece, *piece.volumes[0]), Vec3d(starts[i], 0., 0.), Vec3d(starts[i] + e, e, e));
        // The outer marks travel with the meshes; the side of the small cube
        // facing the large one is hidden from the +x rays.
        const indexed_triangle_set &its = piece.volumes[0]->mesh().its;
        ASSERT_EQ(its.properties.size(), its.indices.size());
        const auto outer = std::count_if(its.properties.begin(), its.properties.end(),
                                         [](const FaceProperty &p) { return p.type == FACET_TYPE_OUTER; });
        EXPECT_EQ(outer, i == 0 ? 10 : 12);
    }
}

TEST(ModelObjectSplit, ModifiersDoNotReachTheNewObjects)
{
    Model        model;
    ModelObject *object = add_cube_object(model);
    object->volumes[0]->name = "A";
    object->volumes[0]->color_paint.set_triangle_from_hex_string(0, "8");
    object->add_volume(cube_mesh(1, 1, 1), ModelVolumeType::MODIFIER_PART);
    ModelObjectPtrs pieces;
    object->split(&pieces);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->name, "A");
    ASSERT_EQ(pieces[0]->volumes.size(), 1u);
    EXPECT_TRUE(pieces[0]->volumes[0]->is_model_part());
    EXPECT_EQ(pieces[0]->volumes[0]->color_paint.triangle_as_hex_string(0), "8");
    EXPECT_EQ(object->volumes.size(), 2u);
}

TEST(ModelObjectSplit, VolumeOffsetMovesIntoRotatedInstance)
{
    Model        model;
    ModelObject *object = model.add_object("r", "", cube_mesh(2, 2, 2));
    object->volumes[0]->set_offset(Vec3d(10., 0., 0.));
    ModelInstance *instance = object->add_instance();
    instance->transformation.set_matrix(Transform3d(Eigen::AngleAxisd(std::numbers::pi / 2., Vec3d::UnitZ())));
    ModelObjectPtrs pieces;
    object->split(&pieces);
    ASSERT_EQ(pieces.size(), 1u);
    const ModelInstance &moved = *pieces[0]->instances[0];
    EXPECT_LT((moved.get_offset() - Vec3d(0., 10., 0.)).norm(), 1e-9);
    EXPECT_LT((world_box(*pieces[0], *pieces[0]->volumes[0]).center() - Vec3d(0., 10., 0.)).norm(), 1e-6);
    EXPECT_TRUE(moved.assemble_initialized);
    EXPECT_TRUE(moved.assemble_offset.isApprox(Vec3d(10., 0., 0.)));
}

ModelObject *three_volumes(Model &model)
{
    ModelObject *object = add_cube_object(model);
    object->volumes[0]->name = "v0";
    object->add_volume(cube_mesh(2, 2, 2))->name = "v1";
    ModelVolume *v2 = object->add_volume(cube_mesh(3, 3, 3));
    v2->name = "v2";
    v2->set_offset(Vec3d(20., 0., 0.));
    return object;
}

TEST(ModelObjectMerge, SelectedVolumesBecomeOnePart)
{
    Model           model;
    ModelObject    *object = three_volumes(model);
    ModelObjectPtrs merged = object->merge_selected_volumes({0, 2});
    ASSERT_EQ(merged.size(), 1u);
    std::unique_ptr<ModelObject> copy(merged[0]);
    ASSERT_EQ(copy->volumes.size(), 2u);
    EXPECT_EQ(copy->volumes[0]->name, "v2_merged");
    EXPECT_EQ(copy->volumes[0]->mesh().its.indices.size(), 24u);
    EXPECT_EQ(copy->volumes[1]->name, "v1");
    EXPECT_TRUE(copy->input_file.empty());
    EXPECT_TRUE(object->volumes[0]->mesh().its.indices.empty());
    EXPECT_TRUE(object->volumes[2]->mesh().its.indices.empty());
    EXPECT_FALSE(object->volumes[1]->mesh().its.indices.empty());
    // The merged part keeps the world geometry of both sources.
    const BoundingBoxf3 box = copy->volumes[0]->mesh().transformed_bounding_box(copy->volumes[0]->get_matrix());
    expect_box(box, Vec3d(0., -1.5, -1.5), Vec3d(21.5, 10., 10.));
}

TEST(ModelObjectMerge, InvalidIndicesAndSingleVolumeGiveNothing)
{
    Model        model;
    ModelObject *object = three_volumes(model);
    for (const std::vector<int> &indices : {std::vector<int>{0, 3}, std::vector<int>{-1}}) {
        EXPECT_TRUE(object->merge_selected_volumes(indices).empty());
        for (const ModelVolume *v : object->volumes)
            EXPECT_FALSE(v->mesh().its.indices.empty());
    }
    EXPECT_TRUE(add_cube_object(model)->merge_selected_volumes({0}).empty());
}

TEST(ModelEditing, DeleteChecksIndices)
{
    Model        model;
    ModelObject *object = three_volumes(model);
    EXPECT_THROW(object->delete_volume(3), OutOfRange);
    EXPECT_THROW(object->delete_instance(1), OutOfRange);
    EXPECT_THROW(model.delete_object(1), OutOfRange);
    object->clear_instances();
    EXPECT_THROW(object->delete_last_instance(), OutOfRange);
    EXPECT_EQ(object->volumes.size(), 3u);
    EXPECT_EQ(model.objects.size(), 1u);
}

TEST(ModelSplitMerge, MeshBooleanOfObjects)
{
    Model        model;
    ModelObject *box = add_cube_object(model);
    box->name = "Box";
    ModelObject *ball = model.add_object();
    ball->add_volume(TriangleMesh(its_make_sphere(4., 0.3)));
    ball->add_instance()->set_offset(Vec3d(10, 10, 10));
    ModelObject *two = add_cube_object(model);
    two->add_volume(cube_mesh(1, 1, 1));

    EXPECT_FALSE(two->apply_mesh_boolean(*ball, "A_NOT_B"));
    EXPECT_EQ(two->volumes.size(), 2u);

    const double whole = box->mesh().volume();
    ASSERT_TRUE(box->apply_mesh_boolean(*ball, "A_NOT_B"));
    ASSERT_EQ(box->volumes.size(), 1u);
    EXPECT_EQ(box->volumes.front()->name, "Box_1");
    TriangleMesh result = box->volumes.front()->mesh();
    EXPECT_LT(result.volume(), whole);
    EXPECT_GT(result.volume(), whole - 4. / 3. * 3.1416 * 64. / 8. - 1.);
}

} // namespace
} // namespace Zintra
