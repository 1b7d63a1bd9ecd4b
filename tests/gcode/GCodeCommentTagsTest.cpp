#include "gcode/GCodeCommentTags.hpp"

#include "platform/Exception.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

// Restores the process-wide tag style that a test changes.
class GCodeCommentTags : public testing::Test
{
protected:
    void TearDown() override { own_tag_style = true; }
};

struct TagTexts
{
    GCodeTag    tag;
    const char *own;
    const char *compatible;
};

const TagTexts tag_texts[] = {
    {GCodeTag::Role, " FEATURE: ", "TYPE:"},
    {GCodeTag::WipeStart, " WIPE_START", "WIPE_START"},
    {GCodeTag::WipeEnd, " WIPE_END", "WIPE_END"},
    {GCodeTag::Height, " LAYER_HEIGHT: ", "HEIGHT:"},
    {GCodeTag::Width, " LINE_WIDTH: ", "WIDTH:"},
    {GCodeTag::LayerChange, " CHANGE_LAYER", "LAYER_CHANGE"},
    {GCodeTag::ColorChange, " COLOR_CHANGE", "COLOR_CHANGE"},
    {GCodeTag::PausePrint, " PAUSE_PRINTING", "PAUSE_PRINT"},
    {GCodeTag::CustomCode, " CUSTOM_GCODE", "CUSTOM_GCODE"},
    {GCodeTag::FirstLineM73Placeholder, "_GP_FIRST_LINE_M73_PLACEHOLDER", "_GP_FIRST_LINE_M73_PLACEHOLDER"},
    {GCodeTag::LastLineM73Placeholder, "_GP_LAST_LINE_M73_PLACEHOLDER", "_GP_LAST_LINE_M73_PLACEHOLDER"},
    {GCodeTag::EstimatedPrintingTimePlaceholder, "_GP_ESTIMATED_PRINTING_TIME_PLACEHOLDER",
     "_GP_ESTIMATED_PRINTING_TIME_PLACEHOLDER"},
    {GCodeTag::TotalLayerNumberPlaceholder, "_GP_TOTAL_LAYER_NUMBER_PLACEHOLDER", "_GP_TOTAL_LAYER_NUMBER_PLACEHOLDER"},
    {GCodeTag::ManualToolChange, " MANUAL_TOOL_CHANGE ", " MANUAL_TOOL_CHANGE "},
    {GCodeTag::DuringPrintExhaustFan, "_DURING_PRINT_EXHAUST_FAN", "_DURING_PRINT_EXHAUST_FAN"},
    {GCodeTag::WipeTowerStart, " WIPE_TOWER_START", " WIPE_TOWER_START"},
    {GCodeTag::WipeTowerEnd, " WIPE_TOWER_END", " WIPE_TOWER_END"},
    {GCodeTag::PaChange, " PA_CHANGE:", " PA_CHANGE:"},
};

TEST_F(GCodeCommentTags, FlagSelectsTheStyleOfEveryTag)
{
    static_assert(std::size(tag_texts) == gcode_tag_count);
    for (const TagTexts &texts : tag_texts) {
        own_tag_style = true;
        EXPECT_EQ(comment_tag(texts.tag), texts.own) << int(texts.tag);
        own_tag_style = false;
        EXPECT_EQ(comment_tag(texts.tag), texts.compatible) << int(texts.tag);
    }
}

TEST_F(GCodeCommentTags, OwnStyleIsTheStartStyle)
{
    EXPECT_TRUE(own_tag_style.load());
    EXPECT_EQ(";" + comment_tag(GCodeTag::LayerChange), "; CHANGE_LAYER");
}

TEST_F(GCodeCommentTags, IndexOutsideTheTableIsRejected)
{
    EXPECT_THROW(comment_tag(static_cast<GCodeTag>(gcode_tag_count)), OutOfRange);
    EXPECT_THROW(comment_tag(static_cast<GCodeTag>(255)), OutOfRange);
}

TEST_F(GCodeCommentTags, FlushTagsKeepTheirBlanks)
{
    EXPECT_EQ(flush_start_tag, " FLUSH_START");
    EXPECT_EQ(flush_end_tag, " FLUSH_END");
}

struct ReservedCase
{
    const char              *name;
    bool                     own_style;
    const char              *gcode;
    std::size_t              max_found;
    std::vector<std::string> found;
};

const ReservedCase reserved_cases[] = {
    {"NoComments", true, "G1 X10\nM104 S200\n", 5, {}},
    {"OwnTagsAtLineStarts", true, "G1 X1\n; CHANGE_LAYER\n; LAYER_HEIGHT: 0.2\n", 5,
     {" CHANGE_LAYER", " LAYER_HEIGHT: 0.2"}},
    {"CompatibleTagsIgnoredInOwnStyle", true, ";LAYER_CHANGE\n;TYPE:Outer wall\n", 5, {}},
    {"CompatibleTagsInCompatibleStyle", false, ";LAYER_CHANGE\n;TYPE:Outer wall\n", 5,
     {"LAYER_CHANGE", "TYPE:Outer wall"}},
    {"SharedTagsInBothStyles", false, ";_GP_TOTAL_LAYER_NUMBER_PLACEHOLDER", 5, {"_GP_TOTAL_LAYER_NUMBER_PLACEHOLDER"}},
    {"TagMustFollowTheSemicolon", true, "G1 X1 ; CHANGE_LAYER\n ; CHANGE_LAYER\n;; CHANGE_LAYER\n", 5, {}},
    {"ShortLinesSkipped", false, ";T\n", 5, {}},
    {"WindowsLineEnds", true, "; WIPE_END\r\nG1 X1\r\n", 5, {" WIPE_END"}},
    {"StopsAtTheMaximum", true, "; WIPE_START\n; WIPE_END\n; CUSTOM_GCODE\n", 2, {" WIPE_START", " WIPE_END"}},
};

class ReservedKeywords : public testing::TestWithParam<ReservedCase>
{
protected:
    void TearDown() override { own_tag_style = true; }
};

TEST_P(ReservedKeywords, RecordsCommentTextsThatBeginWithATag)
{
    const ReservedCase &c = GetParam();
    own_tag_style = c.own_style;
    std::vector<std::string> found;
    EXPECT_EQ(find_reserved_keywords(c.gcode, found, c.max_found), !c.found.empty());
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(find_reserved_keywords(c.gcode), !c.found.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ReservedKeywords, testing::ValuesIn(reserved_cases),
                         [](const testing::TestParamInfo<ReservedCase> &info) { return std::string(info.param.name); });

TEST_F(GCodeCommentTags, FindingsAddToEarlierOnes)
{
    std::vector<std::string> found = {"earlier"};
    EXPECT_TRUE(find_reserved_keywords("; PA_CHANGE:0.04\n; PAUSE_PRINTING\n", found, 1));
    EXPECT_EQ(found, (std::vector<std::string>{"earlier", " PA_CHANGE:0.04"}));
    EXPECT_FALSE(find_reserved_keywords("G28\n", found, 5));
}

} // namespace
} // namespace Zintra
