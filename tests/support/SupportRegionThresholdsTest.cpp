#include "support/SupportRegionThresholds.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

TEST(SupportRegionThresholds, SixMillimetresInScaledUnits)
{
    EXPECT_EQ(support_small_region_length, 6000000);
    EXPECT_EQ(support_small_region_length_sq, 3.6e13);
}

} // namespace
} // namespace Zintra
