#include "model/Cut.hpp"

#include "platform/Exception.hpp"
#include "helpers/ClosedMesh.hpp"
#include "model/CutTestUtils.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace Zintra {
namespace {

using namespace test;

// A 40 x 20 x 20 block cut at mid-height by a groove 4 deep and 10 wide with 60 degree flaps.
struct DovetailBlock : ::testing::Test
{
    Model          model;
    ModelObject   *block = add_cube_object(model, 40., 20., 20.);
    Transform3d    plane = translation_transform(Vec3d(20., 10., 10.));
    DovetailGroove groove;

    DovetailBlock()
    {
        block->name         = "block";
        groove.depth        = 4.f;
        groove.width        = 10.f;
        groove.flap_angle   = float(std::numbers::pi / 3.);
        groove.groove_angle = 0.f;
    }
};

TEST_F(DovetailBlock, TwoClosedPiecesMakeUpTheBlock)
{
    Cut                    cut(block, 0, plane, keep_both);
    const ModelObjectPtrs &result = cut.cut_dovetail(groove, Transform3d::Identity(), false);
    ASSERT_EQ(result.size(), 2u);
    const ModelObject &upper = *result[0], &lower = *result[1];
    EXPECT_EQ(upper.name, "block_A");
    EXPECT_EQ(lower.name, "block_B");
    const double upper_volume = solid_volume(upper), lower_volume = solid_volume(lower);
    EXPECT_NEAR(upper_volume + lower_volume, 16000., 16.);
    EXPECT_GT(upper_volume, 6000.);
    EXPECT_GT(lower_volume, 6000.);
    for (const ModelObject *piece : result) {
        ASSERT_EQ(piece->volumes.size(), 1u);
        EXPECT_TRUE(piece->volumes[0]->is_model_part());
        EXPECT_EQ(piece->volumes[0]->name, piece->name);
    }
    // The tongue of the upper piece reaches the groove's floor, the lower piece's flaps its top.
    EXPECT_NEAR(upper.instance_bounding_box(0).min.z(), 8., 1e-3);
    EXPECT_NEAR(lower.instance_bounding_box(0).max.z(), 12., 1e-3);
}

TEST_F(DovetailBlock, TolerancesLeaveAGap)
{
    groove.depth_tolerance = 0.5f;
    groove.width_tolerance = 0.4f;
    Cut                    cut(block, 0, plane, keep_both);
    const ModelObjectPtrs &result = cut.cut_dovetail(groove, Transform3d::Identity(), false);
    ASSERT_EQ(result.size(), 2u);
    const double total = solid_volume(*result[0]) + solid_volume(*result[1]);
    EXPECT_LT(total, 16000. - 20. * 10. * 0.5 * 0.5);
    EXPECT_NEAR(result[0]->instance_bounding_box(0).min.z(), 8.5, 1e-3);
}

TEST_F(DovetailBlock, KeepAsPartsPutsTheLowerPiecesIntoTheUpperObject)
{
    Cut                    cut(block, 0, plane, keep_both);
    const ModelObjectPtrs &result = cut.cut_dovetail(groove, Transform3d::Identity(), true);
    ASSERT_EQ(result.size(), 2u);
    const ModelObject &whole = *result[0];
    size_t             from_lower = 0;
    for (const ModelVolume *v : whole.volumes)
        if (!v->cut_info.from_upper)
            ++from_lower;
    EXPECT_EQ(from_lower, result[1]->volumes.size());
    EXPECT_NEAR(solid_volume(whole), 16000., 16.);
    for (const ModelVolume *v : whole.volumes)
        EXPECT_TRUE(is_closed(v->mesh().its)) << v->name;
}

TEST_F(DovetailBlock, BadGrooveValuesAreRejected)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    float DovetailGroove::*fields[] = {&DovetailGroove::depth, &DovetailGroove::width, &DovetailGroove::flap_angle,
                                       &DovetailGroove::groove_angle, &DovetailGroove::depth_tolerance,
                                       &DovetailGroove::width_tolerance};
    for (float DovetailGroove::*field : fields)
        for (float bad : {nan, inf}) {
            DovetailGroove broken = groove;
            broken.*field         = bad;
            Cut cut(block, 0, plane, keep_both);
            EXPECT_THROW(cut.cut_dovetail(broken, Transform3d::Identity(), false), InvalidArgument);
        }
    DovetailGroove flat = groove;
    flat.flap_angle     = 0.f;
    Cut cut(block, 0, plane, keep_both);
    EXPECT_THROW(cut.cut_dovetail(flat, Transform3d::Identity(), false), InvalidArgument);
}

} // namespace
} // namespace Zintra
