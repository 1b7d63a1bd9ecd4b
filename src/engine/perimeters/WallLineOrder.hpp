// Print order of variable-width wall lines: neighbouring walls follow the wall
// sequence, a centre line comes after the walls around it, and among the lines
// free to go next the nearest is taken.
#pragma once

#include "perimeters/arachne/ExtrusionLine.hpp"

#include <unordered_set>
#include <utility>
#include <vector>

namespace Zintra {

struct OrderedExtrusionLine
{
    const Arachne::ExtrusionLine *line = nullptr;
    bool                          is_outline = false;
};
using OrderedExtrusionLines = std::vector<OrderedExtrusionLine>;

using LineOrderRequirement = std::pair<const Arachne::ExtrusionLine *, const Arachne::ExtrusionLine *>;
struct LineOrderRequirementHash
{
    size_t operator()(const LineOrderRequirement &r) const;
};
// (before, after) pairs.
using LineOrderRequirements = std::unordered_set<LineOrderRequirement, LineOrderRequirementHash>;

// Which of two nearby lines of adjacent insets goes first.
LineOrderRequirements wall_line_order_requirements(const std::vector<const Arachne::ExtrusionLine *> &lines,
                                                   bool outer_to_inner);

// The lines of all insets in print order.
OrderedExtrusionLines order_wall_lines(const Arachne::WallLinesPerInset &insets, bool outer_to_inner);

// Regroups an ordered list for the inner-outer-inner sequence: around every
// outer wall its first inner wall before it and deeper walls before both.
// Thresholds are the reach (scaled) from an outer and from an inner wall to
// the next inset's walls.
OrderedExtrusionLines reorder_for_inner_outer_inner(OrderedExtrusionLines ordered, double outer_threshold,
                                                    double inner_threshold);

} // namespace Zintra
