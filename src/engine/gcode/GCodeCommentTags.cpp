#include "gcode/GCodeCommentTags.hpp"

#include "platform/Exception.hpp"

#include <array>
#include <string_view>

namespace Zintra {

namespace {

// The two styles differ in the first tags only; the rest are shared.
constexpr std::size_t styled_tag_count = 9;

const std::array<std::string, styled_tag_count> own_style_tags = {
    " FEATURE: ",    " WIPE_START",   " WIPE_END",       " LAYER_HEIGHT: ", " LINE_WIDTH: ",
    " CHANGE_LAYER", " COLOR_CHANGE", " PAUSE_PRINTING", " CUSTOM_GCODE",
};

const std::array<std::string, styled_tag_count> compatible_style_tags = {
    "TYPE:",        "WIPE_START",   "WIPE_END",    "HEIGHT:",      "WIDTH:",
    "LAYER_CHANGE", "COLOR_CHANGE", "PAUSE_PRINT", "CUSTOM_GCODE",
};

const std::array<std::string, gcode_tag_count - styled_tag_count> shared_tags = {
    "_GP_FIRST_LINE_M73_PLACEHOLDER",
    "_GP_LAST_LINE_M73_PLACEHOLDER",
    "_GP_ESTIMATED_PRINTING_TIME_PLACEHOLDER",
    "_GP_TOTAL_LAYER_NUMBER_PLACEHOLDER",
    " MANUAL_TOOL_CHANGE ",
    "_DURING_PRINT_EXHAUST_FAN",
    " WIPE_TOWER_START",
    " WIPE_TOWER_END",
    " PA_CHANGE:",
};

const std::string &tag_text(std::size_t index, bool own_style)
{
    if (index >= styled_tag_count)
        return shared_tags[index - styled_tag_count];
    return own_style ? own_style_tags[index] : compatible_style_tags[index];
}

} // namespace

std::atomic<bool> own_tag_style{true};

const std::string &comment_tag(GCodeTag tag)
{
    return comment_tag(tag, own_tag_style.load());
}

const std::string &comment_tag(GCodeTag tag, bool own_style)
{
    const auto index = static_cast<std::size_t>(tag);
    if (index >= gcode_tag_count)
        throw OutOfRange("G-code comment tag index " + std::to_string(index) + " out of range");
    return tag_text(index, own_style);
}

bool find_reserved_keywords(const std::string &gcode, std::vector<std::string> &found, std::size_t max_found)
{
    // One style for the whole text, even if the flag changes meanwhile.
    const bool own_style = own_tag_style.load();
    const std::size_t found_before = found.size();
    std::string_view rest = gcode;
    while (!rest.empty()) {
        const std::size_t line_end = rest.find('\n');
        std::string_view line = rest.substr(0, line_end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        rest = line_end == std::string_view::npos ? std::string_view() : rest.substr(line_end + 1);
        if (line.size() < 3 || line.front() != ';')
            continue;
        const std::string_view text = line.substr(1);
        for (std::size_t index = 0; index < gcode_tag_count; ++index) {
            if (!text.starts_with(tag_text(index, own_style)))
                continue;
            found.emplace_back(text);
            if (found.size() - found_before >= max_found)
                return true;
        }
    }
    return found.size() > found_before;
}

bool find_reserved_keywords(const std::string &gcode)
{
    std::vector<std::string> found;
    return find_reserved_keywords(gcode, found, 1);
}

} // namespace Zintra
