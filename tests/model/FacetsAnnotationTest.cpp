#include "ModelTestUtils.hpp"
#include "TriangleSelectorTestUtils.hpp"

#include "model/ModelPainting.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

using test::square_mesh;

TEST(FacetsAnnotation, HexTextOfTriangleEntries)
{
    struct Case
    {
        const char *written;
        const char *read_back;
    };
    // Bits 1,0,1,1 then 0,1,0,0 give "2D"; lower-case letters read as 0.
    for (const Case c : {Case{"2D", "2D"}, Case{"2d", "20"}, Case{"0C", "0C"}, Case{"80C1C81C93", "80C1C81C93"}}) {
        FacetsAnnotation annotation;
        annotation.set_triangle_from_hex_string(4, c.written);
        EXPECT_EQ(annotation.triangle_as_hex_string(4), c.read_back) << c.written;
        EXPECT_EQ(annotation.triangle_as_hex_string(3), "");
    }
    FacetsAnnotation two;
    two.set_triangle_from_hex_string(0, "2D");
    EXPECT_EQ(two.get_data().bits, (std::vector<bool>{true, false, true, true, false, true, false, false}));
}

TEST(FacetsAnnotation, SixBitEntryBorrowsFollowingBitsOrZeros)
{
    TriangleSelector::SerializedData data;
    data.facet_entries = {{0, 0}, {1, 6}};
    data.bits          = {true, true, true, true, true, false, false, true};
    // The second digit of triangle 0 takes bits 6 and 7 of triangle 1.
    EXPECT_EQ(data.triangle_as_hex_string(0), "9F");
    data.facet_entries.pop_back();
    data.bits.resize(6);
    // At the end of the stream the missing bits count as 0.
    EXPECT_EQ(data.triangle_as_hex_string(0), "1F");
}

TEST(FacetsAnnotation, SetStoresSelectorOnlyWhenChanged)
{
    const TriangleMesh mesh = square_mesh(10.f);
    test::OpenSelector selector(mesh);
    selector.triangle(0).state = FacetState::Enforcer;

    FacetsAnnotation annotation;
    EXPECT_TRUE(annotation.set(selector));
    const uint64_t stamp = annotation.timestamp();
    EXPECT_FALSE(annotation.set(selector));
    EXPECT_EQ(annotation.timestamp(), stamp);
    EXPECT_TRUE(annotation.has_facets(FacetState::Enforcer));
    EXPECT_FALSE(annotation.has_facets(FacetState::Blocker));

    // Round trip through a fresh selector and the text form.
    TriangleSelector reread(mesh);
    ASSERT_TRUE(reread.deserialize(annotation.get_data(), true, FacetState(max_facet_state)));
    EXPECT_EQ(reread.serialize(), annotation.get_data());
    FacetsAnnotation from_text;
    for (int t = 0; t < 2; ++t)
        if (const std::string text = annotation.triangle_as_hex_string(t); !text.empty())
            from_text.set_triangle_from_hex_string(t, text);
    EXPECT_TRUE(from_text.equals(annotation));
}

TEST(FacetsAnnotation, ResetKeepsUsedStates)
{
    FacetsAnnotation painted;
    painted.set_triangle_from_hex_string(0, "8");
    const uint64_t stamp = painted.timestamp();
    painted.reset();
    EXPECT_TRUE(painted.empty());
    EXPECT_NE(painted.timestamp(), stamp);
    EXPECT_FALSE(painted.equals(FacetsAnnotation()));
}

TEST(FacetsAnnotation, MalformedDataIsRejectedByTheReader)
{
    const TriangleMesh mesh = square_mesh(10.f);
    struct Case
    {
        int         facet;
        const char *code;
    };
    // A split into four children with no children stored; a facet past the mesh.
    for (const Case c : {Case{0, "F"}, Case{7, "4"}}) {
        FacetsAnnotation annotation;
        annotation.set_triangle_from_hex_string(c.facet, c.code);
        TriangleSelector selector(mesh);
        EXPECT_FALSE(selector.deserialize(annotation.get_data(), true, FacetState(max_facet_state))) << c.code;
        EXPECT_FALSE(selector.has_state(FacetState::Enforcer));
    }
}

ModelObject *painted_object(Model &model)
{
    ModelObject *object = test::add_cube_object(model);
    object->add_volume(test::cube_mesh(2, 2, 2), ModelVolumeType::MODIFIER_PART);
    return object;
}

TEST(ModelPainting, PaintedTestsSeeEveryVolumeType)
{
    Model        model;
    ModelObject *object = painted_object(model);
    EXPECT_FALSE(model.is_support_painted() || model.is_seam_painted() || model.is_mm_painted());
    ModelVolume &modifier = *object->volumes[1];
    modifier.support_paint.set_triangle_from_hex_string(0, "4");
    modifier.seam_paint.set_triangle_from_hex_string(0, "4");
    modifier.color_paint.set_triangle_from_hex_string(0, "8");
    EXPECT_TRUE(object->is_support_painted());
    EXPECT_TRUE(object->is_seam_painted());
    EXPECT_TRUE(object->is_mm_painted());
    EXPECT_TRUE(model.is_support_painted() && model.is_seam_painted() && model.is_mm_painted());

    modifier.reset_painting();
    EXPECT_FALSE(model.is_support_painted() || model.is_seam_painted() || model.is_mm_painted());
}

TEST(ModelPainting, ChangeTestsCompareModelPartsOnly)
{
    Model        model;
    ModelObject *old_object = painted_object(model);
    ModelObject  new_object(*old_object);
    EXPECT_FALSE(color_painting_changed(*old_object, new_object));

    new_object.volumes[1]->color_paint.reset();
    EXPECT_FALSE(color_painting_changed(*old_object, new_object));
    new_object.volumes[0]->seam_paint.reset();
    EXPECT_TRUE(seam_painting_changed(*old_object, new_object));
    EXPECT_FALSE(support_painting_changed(*old_object, new_object));
    EXPECT_FALSE(seam_painting_changed(ModelObject(nullptr), new_object));
}

TEST(ModelPainting, ClampRewritesOnlyStatesAboveExtruderCount)
{
    Model        model;
    ModelObject *object = model.add_object("square", "", square_mesh(10.f));
    ModelVolume &volume = *object->volumes[0];
    const auto   paint  = [&volume](const char *first, const char *second) {
        volume.color_paint.reset();
        volume.color_paint.set_triangle_from_hex_string(0, first);
        volume.color_paint.set_triangle_from_hex_string(1, second);
        volume.color_paint.touch();
        return volume.color_paint.timestamp();
    };

    // Extruders 1 and 4 on four extruders: nothing to do.
    uint64_t stamp = paint("4", "1C");
    volume.clamp_painted_extruders(4);
    EXPECT_EQ(volume.color_paint.timestamp(), stamp);

    // Extruders 1 and 6: the facet of 6 becomes unpainted.
    stamp = paint("4", "3C");
    volume.clamp_painted_extruders(4);
    EXPECT_NE(volume.color_paint.timestamp(), stamp);
    EXPECT_FALSE(volume.color_paint.has_facets(FacetState(6)));
    EXPECT_TRUE(volume.color_paint.has_facets(FacetState(1)));

    // Malformed data is left as it is.
    stamp = paint("3C", "F");
    volume.clamp_painted_extruders(4);
    EXPECT_EQ(volume.color_paint.timestamp(), stamp);
}

} // namespace
} // namespace Zintra
