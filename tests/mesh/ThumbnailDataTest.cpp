#include "mesh/ThumbnailData.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

TEST(ThumbnailData, SetResetAndValidity)
{
    ThumbnailData data;
    EXPECT_FALSE(data.is_valid());
    data.set(0, 50);
    data.set(50, 0);
    EXPECT_EQ(data.width, 0u);
    EXPECT_TRUE(data.pixels.empty());

    data.set(2, 3);
    EXPECT_TRUE(data.is_valid());
    EXPECT_EQ(data.pixels, std::vector<unsigned char>(24, 255));
    data.pixels[5] = 7;
    data.set(2, 3);
    EXPECT_EQ(data.pixels[5], 7); // same size: drawing kept
    data.set(3, 2);
    EXPECT_EQ(data.pixels[5], 255);

    data.pixels.resize(23);
    EXPECT_FALSE(data.is_valid());
    data.reset();
    EXPECT_FALSE(data.is_valid());
    EXPECT_EQ(data.height, 0u);
}

// The byte count is compared without 32-bit wrap: 65536 x 16384 x 4 is 2^32.
TEST(ThumbnailData, HugeSizesDoNotWrap)
{
    ThumbnailData data;
    data.width  = 65536;
    data.height = 16384;
    EXPECT_FALSE(data.is_valid());
}
