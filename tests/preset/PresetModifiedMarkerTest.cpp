#include "preset/PresetModifiedMarker.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

class PresetModifiedMarker : public ::testing::Test
{
protected:
    ~PresetModifiedMarker() override { set_preset_suffix_modified(m_marker); }

private:
    std::string m_marker = preset_suffix_modified();
};

TEST_F(PresetModifiedMarker, StartsAsModifiedInParentheses)
{
    EXPECT_EQ(preset_suffix_modified(), " (modified)");
    EXPECT_EQ(strip_modified_suffix(" (modified)A"), "A");
}

TEST_F(PresetModifiedMarker, StripsOnlyALeadingWholeMarker)
{
    set_preset_suffix_modified("* ");
    const struct { const char *name; const char *stripped; } cases[] = {
        {"* A", "A"}, {"* ", ""}, {"A* ", "A* "}, {"*", "*"}, {"*A", "*A"}, {" (modified)A", " (modified)A"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(strip_modified_suffix(c.name), c.stripped) << c.name;
}

} // namespace
} // namespace Zintra
