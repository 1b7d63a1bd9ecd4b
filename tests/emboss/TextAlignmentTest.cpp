#include "emboss/TextAlignment.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

TEST(TextAlignment, NamesAnswerBothWays)
{
    const char *horizontal[] = {"left", "center", "right"};
    const char *vertical[]   = {"top", "middle", "bottom"};
    for (int value = 0; value < 3; ++value) {
        EXPECT_EQ(horizontal_align_names.left.at(HorizontalAlign(value)), horizontal[value]);
        EXPECT_EQ(horizontal_align_names.right.at(horizontal[value]), HorizontalAlign(value));
        EXPECT_EQ(vertical_align_names.left.at(VerticalAlign(value)), vertical[value]);
        EXPECT_EQ(vertical_align_names.right.at(vertical[value]), VerticalAlign(value));
    }
    // Names are exact text, and each table knows only its own names.
    for (const char *name : {"Center", "middle", ""})
        EXPECT_EQ(horizontal_align_names.right.find(name), horizontal_align_names.right.end()) << name;
    EXPECT_EQ(vertical_align_names.right.find("center"), vertical_align_names.right.end());
}

} // namespace
} // namespace Zintra
