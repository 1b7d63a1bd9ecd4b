// Joins the short pieces of one inset's wall lines into as few lines as
// possible, closing a chain into a loop when its start comes back within reach.
#pragma once

#include "perimeters/arachne/ExtrusionLine.hpp"

namespace Zintra::Arachne {

struct LineStitcher
{
    // Appends the chains that stayed open to open_lines and the loops to
    // closed_lines, each in the order of its first line. Ends farther apart
    // than max_stitch_distance never join; ends within snap_distance share a junction.
    static void stitchLines(const ExtrusionLines &lines, ExtrusionLines &open_lines, ExtrusionLines &closed_lines,
                            int64_t max_stitch_distance, int64_t snap_distance);
};

// Only lines of the same kind join, and only odd lines may be reversed.
inline bool can_join(const ExtrusionLine &a, const ExtrusionLine &b) { return a.is_odd == b.is_odd; }
inline bool can_reverse(const ExtrusionLine &line) { return line.is_odd; }

} // namespace Zintra::Arachne
