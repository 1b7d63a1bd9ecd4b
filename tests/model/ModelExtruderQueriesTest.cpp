#include "ModelTestUtils.hpp"
#include "model/FacetStateCodes.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace Zintra {
namespace {

// Paints whole facets of the volume's colour annotation: (facet, state) in ascending facet order.
void paint_colors(ModelVolume &volume, const std::vector<std::pair<int, int>> &facets)
{
    TriangleSelector::SerializedData data;
    for (const auto &[facet, state] : facets)
        data.set_triangle_from_hex_string(facet, facet_state_code(size_t(state)));
    TriangleSelector selector(volume.mesh());
    ASSERT_TRUE(selector.deserialize(data, false, FacetState(max_facet_state)));
    volume.color_paint.set(selector);
}

TEST(ModelVolumeExtruder, OwnSettingThenObjectThenOne)
{
    Model        model;
    ModelObject *object = test::add_cube_object(model);
    ModelVolume *volume = object->volumes[0];
    object->config.set("extruder", 3);
    volume->config.set("extruder", 0);
    EXPECT_EQ(volume->extruder_id(), 3);
    volume->config.set("extruder", 2);
    EXPECT_EQ(volume->extruder_id(), 2);
    volume->config.erase("extruder");
    object->config.erase("extruder");
    EXPECT_EQ(volume->extruder_id(), 1);
}

TEST(ModelVolumeExtruder, PaintedStatesJoinTheExtruderList)
{
    Model        model;
    ModelObject *object = test::add_cube_object(model);
    object->config.set("extruder", 2);
    ModelVolume *part = object->volumes[0];
    paint_colors(*part, { { 0, 2 }, { 3, 5 } });
    EXPECT_EQ(part->get_extruders(), (std::vector<int>{ 2, 5, 2 }));
    EXPECT_EQ(part->painted_extruder_indices(), (std::vector<uint64_t>{ 1, 4 }));
    // The cache follows a repaint.
    part->color_paint.reset();
    EXPECT_EQ(part->get_extruders(), (std::vector<int>{ 2 }));
    EXPECT_TRUE(part->painted_extruder_indices().empty());

    ModelVolume *enforcer = object->add_volume(test::cube_mesh(1, 1, 1), ModelVolumeType::SUPPORT_ENFORCER);
    EXPECT_TRUE(enforcer->get_extruders().empty());
}

TEST(FacetsAnnotationQueries, LimitStatesUnpaintsHigherStates)
{
    Model        model;
    ModelVolume *part = test::add_cube_object(model)->volumes[0];
    paint_colors(*part, { { 0, 2 }, { 1, 7 } });
    EXPECT_EQ(part->color_paint.facets_of_state(*part, FacetState(7)).indices.size(), 1u);
    std::vector<indexed_triangle_set> per_state;
    part->color_paint.facets_per_state(*part, per_state);
    ASSERT_EQ(per_state.size(), size_t(max_facet_state + 1));
    EXPECT_EQ(per_state[0].indices.size(), 10u);
    part->color_paint.limit_states(*part, FacetState(4));
    EXPECT_TRUE(part->color_paint.facets_of_state(*part, FacetState(7)).indices.empty());
    EXPECT_EQ(part->color_paint.facets_of_state_conforming(*part, FacetState(2)).indices.size(), 1u);
}

TEST(ModelObjectExportName, FolderOfTheInputFileUnlessTheNameHasOne)
{
    const struct
    {
        const char *name, *input, *expected;
    } cases[] = {
        { "parts_a", "/m/parts.stl", "/m/parts_a" },
        { "/x/y", "/m/parts.stl", "/x/y" },
        { "", "/m/parts.stl", "/m/parts.stl" },
        { "parts_a", "", "parts_a" },
    };
    Model        model;
    ModelObject *object = test::add_cube_object(model);
    for (const auto &c : cases) {
        object->name       = c.name;
        object->input_file = c.input;
        EXPECT_EQ(object->export_file_name(), c.expected) << c.name << " " << c.input;
    }
}

TEST(ModelObjectPlacement, TopAndBottomOfAnInstance)
{
    Model        model;
    // The cube part spans z -5 to 5 around its volume offset.
    ModelObject *object = test::add_cube_object(model, 10., 10., 10.);
    object->add_volume(test::cube_mesh(1, 1, 1), ModelVolumeType::MODIFIER_PART)->set_offset(Vec3d(0, 0, 50));
    object->volumes[0]->set_offset(Vec3d(0., 0., -2.));
    object->instances[0]->set_offset(Vec3d(5., 5., 1.));
    EXPECT_DOUBLE_EQ(object->instance_top_z(0), 4.);
    EXPECT_DOUBLE_EQ(object->instance_bottom_z(0), -6.);
    EXPECT_DOUBLE_EQ(object->all_volumes_bounding_box().max.z(), 50.5);
    // Past the instances: a defined 0.
    EXPECT_EQ(object->instance_top_z(4), 0.);
    EXPECT_EQ(object->instance_bottom_z(4), 0.);

    // A single-facet part has no hull: the top skips it, the bottom reads its mesh.
    indexed_triangle_set triangle;
    triangle.vertices = { Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0) };
    triangle.indices  = { Vec3i(0, 1, 2) };
    ModelVolume *hull_less = object->add_volume(TriangleMesh(triangle));
    ASSERT_TRUE(!hull_less->get_convex_hull() || hull_less->get_convex_hull()->its.indices.empty());
    const double triangle_z = hull_less->mesh().its.vertices[0].z();
    hull_less->set_offset(Vec3d(0., 0., 20.));
    EXPECT_DOUBLE_EQ(object->instance_top_z(0), 4.);
    hull_less->set_offset(Vec3d(0., 0., -30.));
    EXPECT_DOUBLE_EQ(object->instance_bottom_z(0), triangle_z - 30. + 1.);
}

TEST(ModelObjectRepairs, CountsPerVolumeAndWhole)
{
    Model        model;
    ModelObject *object = test::add_cube_object(model);
    MeshRepairCounts counts;
    counts.edges_fixed     = 2;
    counts.backwards_edges = 3;
    object->add_volume(TriangleMesh(its_make_cube(1, 1, 1), counts));
    EXPECT_EQ(object->repaired_errors_count(0), 0);
    EXPECT_EQ(object->repaired_errors_count(1), 5);
    EXPECT_EQ(object->repaired_errors_count(-1), 5);
    EXPECT_EQ(object->repaired_errors_count(9), 0);
}

} // namespace
} // namespace Zintra
