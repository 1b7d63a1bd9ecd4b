#include "print/MmuSegmentationConstants.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

TEST(MmuSegmentationConstants, InScaledUnits)
{
    EXPECT_EQ(mmu_segmentation_margin, 5000);
    EXPECT_EQ(mmu_segmentation_margin_sq, 2.5e7);
    EXPECT_NEAR(mmu_segmentation_cos_sq, 0.75, 1e-12);
}

} // namespace
} // namespace Zintra
