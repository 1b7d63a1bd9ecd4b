#include "model/ObjColorsToPaint.hpp"

#include "model/Model.hpp"
#include "model/TriangleSelector.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

// A tetrahedron whose first face has its right angle at vertex 1.
TriangleMesh tetrahedron()
{
    return TriangleMesh({{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{2, 1, 0}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}});
}

ModelVolume &single_volume(Model &model)
{
    model.add_object("colours", "", tetrahedron());
    return *model.objects[0]->volumes[0];
}

int extruder_of(const ModelConfigObject &config) { return config.option("extruder")->getInt(); }

// The painting must be data the selector accepts.
void expect_readable(const ModelVolume &volume)
{
    TriangleSelector selector(volume.mesh());
    EXPECT_TRUE(selector.deserialize(volume.color_paint.get_data(), true, FacetState(max_facet_state)));
}

TEST(ObjColorsToPaint, PaintCodes)
{
    EXPECT_EQ(filament_paint_code(0), "");
    EXPECT_EQ(filament_paint_code(2), "8");
    EXPECT_EQ(filament_paint_code(16), "DC");
    EXPECT_EQ(filament_paint_code(17), "");
}

TEST(ObjColorsToPaint, FaceColoursPaintWholeFacets)
{
    Model        model;
    ModelVolume &volume = single_volume(model);
    ASSERT_TRUE(Model::apply_face_colors({0, 1, 2, 3}, 2, model));
    EXPECT_EQ(extruder_of(model.objects[0]->config), 2);
    EXPECT_EQ(extruder_of(volume.config), 2);
    const std::vector<std::string> expected{"", "", "8", "0C"};
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(volume.color_paint.triangle_as_hex_string(t), expected[size_t(t)]) << t;
    expect_readable(volume);

    Model other;
    single_volume(other);
    EXPECT_FALSE(Model::apply_face_colors({2, 2, 2}, 1, other));
}

TEST(ObjColorsToPaint, VertexColoursSplitFacets)
{
    struct Case
    {
        std::vector<unsigned char> ids;
        const char                *face0;
    };
    for (const Case &c : {Case{{1, 1, 1, 1}, ""},
                          Case{{3, 3, 3, 3}, "0C"},
                          Case{{2, 1, 1, 1}, "844A"}, // face 0 is (v2, v1, v0): ids 1, 1, 2
                          Case{{4, 3, 2, 1}, "80C1C81C93"}}) {
        Model        model;
        ModelVolume &volume = single_volume(model);
        ASSERT_TRUE(Model::apply_vertex_colors(c.ids, 1, model));
        EXPECT_EQ(volume.color_paint.triangle_as_hex_string(0), c.face0) << c.face0;
        expect_readable(volume);
    }
}

TEST(ObjColorsToPaint, MismatchesFailAndKeepEarlierWork)
{
    Model two_objects;
    single_volume(two_objects);
    two_objects.add_object("second", "", tetrahedron());
    two_objects.objects[0]->config.erase("extruder");
    EXPECT_FALSE(Model::apply_face_colors({2, 2, 2, 2}, 3, two_objects));
    EXPECT_FALSE(two_objects.objects[0]->config.has("extruder"));

    Model        two_volumes;
    ModelVolume &first = single_volume(two_volumes);
    two_volumes.objects[0]->add_volume(tetrahedron());
    EXPECT_FALSE(Model::apply_vertex_colors({2, 2, 2, 2}, 3, two_volumes));
    EXPECT_EQ(extruder_of(two_volumes.objects[0]->config), 3);
    EXPECT_TRUE(first.color_paint.empty());

    Model        short_list;
    ModelVolume &volume = single_volume(short_list);
    EXPECT_FALSE(Model::apply_vertex_colors({2, 2, 2}, 1, short_list));
    EXPECT_FALSE(Model::apply_vertex_colors({}, 1, short_list));
    EXPECT_TRUE(volume.color_paint.empty());
}

} // namespace
} // namespace Zintra
