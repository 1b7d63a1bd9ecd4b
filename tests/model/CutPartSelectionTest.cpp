#include "model/Cut.hpp"

#include "model/CutTestUtils.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

using namespace test;

// Two 10 mm cube parts side by side, 10 mm apart, and a modifier over the right one.
struct TwoParts : ::testing::Test
{
    Model        model;
    ModelObject *object = add_cube_object(model);
    Transform3d  plane  = translation_transform(Vec3d(15., 5., 5.));

    TwoParts()
    {
        object->name           = "pair";
        ModelVolume *right     = object->add_volume(cube_mesh(10., 10., 10.));
        right->name            = "right";
        right->set_offset(Vec3d(25., 5., 5.));
        ModelVolume *modifier  = object->add_volume(cube_mesh(4., 4., 4.), ModelVolumeType::MODIFIER_PART);
        modifier->name         = "modifier";
        modifier->set_offset(Vec3d(25., 5., 5.));
    }
    std::vector<CutPartChoice> choices() const { return {{true, false}, {false, false}, {false, true}}; }
};

TEST_F(TwoParts, PartsGoWholeToTheChosenSides)
{
    Cut                    cut(object, 0, plane, keep_both);
    const ModelObjectPtrs &result = cut.cut_by_part_selection(choices(), 0);
    ASSERT_EQ(result.size(), 2u);
    const ModelObject &upper = *result[0], &lower = *result[1];
    EXPECT_EQ(upper.name, "pair_A");
    EXPECT_EQ(lower.name, "pair_B");
    EXPECT_NEAR(solid_volume(upper), 1000., 1.);
    EXPECT_NEAR(solid_volume(lower), 1000., 1.);
    // Each side's parts are merged into one volume named after the side.
    ASSERT_NE(find_volume(upper, "pair_A"), nullptr);
    ASSERT_NE(find_volume(lower, "pair_B"), nullptr);
    EXPECT_TRUE(upper.volumes.front()->is_model_part());
    EXPECT_NEAR(upper.instance_bounding_box(0).max.x(), 10., 1e-4);
    EXPECT_NEAR(lower.instance_bounding_box(0).min.x(), 20., 1e-4);
    // The modifier follows the side it overlaps.
    EXPECT_EQ(find_volume(upper, "modifier"), nullptr);
    EXPECT_NE(find_volume(lower, "modifier"), nullptr);
}

TEST_F(TwoParts, MoreChoicesThanVolumesReturnsTheUncutCopy)
{
    std::vector<CutPartChoice> too_many = choices();
    too_many.push_back({true, false});
    Cut                    cut(object, 0, plane, keep_both);
    const ModelObjectPtrs &result = cut.cut_by_part_selection(too_many, 0);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0]->name, "pair");
    EXPECT_EQ(result[0]->volumes.size(), 3u);
}

TEST_F(TwoParts, TrailingConnectorsAreCutInPlace)
{
    // A plug between the parts, crossing the plane, and a dowel beside it.
    add_connector(*object, CutConnectorKind::Plug, "plug", Vec3d(5., 5., 5.));
    add_connector(*object, CutConnectorKind::Dowel, "dowel", Vec3d(25., 5., 5.));
    Cut                    cut(object, 0, translation_transform(Vec3d(15., 5., 5.)), keep_both | CutAttribute::create_dowels);
    const ModelObjectPtrs &result = cut.cut_by_part_selection(choices(), 1);
    ASSERT_EQ(result.size(), 3u);
    const ModelObject &upper = *result[0], &lower = *result[1];

    const ModelVolume *hole = find_volume(upper, "plug");
    const ModelVolume *peg  = find_volume(lower, "plug");
    ASSERT_NE(hole, nullptr);
    ASSERT_NE(peg, nullptr);
    EXPECT_TRUE(hole->is_negative_volume());
    EXPECT_TRUE(peg->is_model_part() && peg->is_cut_connector());
    // The connectors stay where they were placed, not where the dropped parts were.
    EXPECT_TRUE(world_box(upper, *hole).center().isApprox(Vec3d(5., 5., 5. - 0.05), 1e-6)) << world_box(upper, *hole).center().transpose();
    EXPECT_TRUE(world_box(lower, *peg).center().isApprox(Vec3d(5., 5., 5.), 1e-6));
    EXPECT_NE(find_volume(upper, "dowel_A"), nullptr);
    EXPECT_NE(find_volume(lower, "dowel_B"), nullptr);
    EXPECT_EQ(result[2]->name, "pair-Dowel-dowel");
    // Pegs are not merged into the solid.
    EXPECT_NEAR(solid_volume(lower), 1000., 1.);
}

} // namespace
} // namespace Zintra
