// Comment tags that produced G-code carries and the G-code processor reads
// back: extrusion roles, layer changes, widths and heights, wipe phases and
// the placeholder lines filled in after the time estimate. A tag follows the
// ";" of its comment directly, blanks included.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace Zintra {

enum class GCodeTag : unsigned char {
    Role,
    WipeStart,
    WipeEnd,
    Height,
    Width,
    LayerChange,
    ColorChange,
    PausePrint,
    CustomCode,
    FirstLineM73Placeholder,
    LastLineM73Placeholder,
    EstimatedPrintingTimePlaceholder,
    TotalLayerNumberPlaceholder,
    ManualToolChange,
    DuringPrintExhaustFan,
    WipeTowerStart,
    WipeTowerEnd,
    PaChange,
};

inline constexpr std::size_t gcode_tag_count = 18;

// Selects the program's own tag texts (true, the start value) or the
// compatible ones. The G-code export and the wipe-tower generators set it
// while other threads read tags.
extern std::atomic<bool> own_tag_style;

// The text of a tag in the style own_tag_style selects. Throws OutOfRange for
// a value outside the enumeration.
const std::string &comment_tag(GCodeTag tag);
// The text of a tag in the given style, for readers that settle the style
// once per line.
const std::string &comment_tag(GCodeTag tag, bool own_style);

// Start and end of a flush, the same in both styles.
inline const std::string flush_start_tag = " FLUSH_START";
inline const std::string flush_end_tag   = " FLUSH_END";

// Checks user G-code for comment lines that the processor would take for its
// own tags: each line of at least three characters that starts with ";" is
// tested against every tag of the selected style, in tag order, and the text
// after the ";" is recorded once for each tag that begins it. Reading stops
// once max_found texts are recorded (a maximum of 0 counts as 1). Returns
// whether anything was recorded.
bool find_reserved_keywords(const std::string &gcode, std::vector<std::string> &found, std::size_t max_found);
// Whether the G-code holds at least one such line.
bool find_reserved_keywords(const std::string &gcode);

} // namespace Zintra
