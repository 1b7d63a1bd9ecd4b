#include "gcode/LayerPrintSequence.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

TEST(LayerPrintSequence, RoundTripAndEqualGroups)
{
    const std::vector<int32_t> flat = {2, 5, 1, 2, 6, 9, 2, 1};
    const auto                 sequences = decode_layer_print_sequences(2, flat);
    ASSERT_EQ(sequences.size(), 2u);
    EXPECT_EQ(sequences[0], (LayerPrintSequence{2, 5, {1, 2}}));
    EXPECT_EQ(sequences[1], (LayerPrintSequence{6, 9, {2, 1}}));
    int32_t              count = -1;
    std::vector<int32_t> encoded{42};
    encode_layer_print_sequences(sequences, count, encoded);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(encoded, flat);

    const auto seven = decode_layer_print_sequences(2, {1, 2, 3, 4, 5, 6, 7});
    ASSERT_EQ(seven.size(), 2u);
    EXPECT_EQ(seven[1], (LayerPrintSequence{4, 5, {6}}));
}

TEST(LayerPrintSequence, StoredListsThatCannotHoldRangesDecodeEmpty)
{
    EXPECT_TRUE(decode_layer_print_sequences(0, {1, 2}).empty());
    EXPECT_TRUE(decode_layer_print_sequences(-3, {1, 2}).empty());
    EXPECT_TRUE(decode_layer_print_sequences(2, {}).empty());
    EXPECT_TRUE(decode_layer_print_sequences(2, {1, 2, 3}).empty());
}
