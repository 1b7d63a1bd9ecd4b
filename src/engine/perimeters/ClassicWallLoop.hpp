// A node of the loop tree of one island: a closed wall loop and the loops
// nested directly inside it.
#pragma once

#include "geometry/Polygon.hpp"

#include <cstdint>
#include <vector>

namespace Zintra {

struct ClassicWallLoop
{
    // Outlines counter-clockwise, holes clockwise, as the offsets deliver them.
    Polygon  polygon;
    bool     is_outline = true;
    // The outer loop of a narrow island, printed with the narrow outer-wall flow.
    bool     is_narrow = false;
    // 0 for the outermost shell.
    uint16_t depth = 0;
    std::vector<ClassicWallLoop> children;

    ClassicWallLoop(const Polygon &polygon, unsigned depth, bool is_outline, bool is_narrow = false)
        : polygon(polygon), is_outline(is_outline), is_narrow(is_narrow), depth(uint16_t(depth))
    {}

    bool has_no_inner_outline() const;
};
using ClassicWallLoops = std::vector<ClassicWallLoop>;

} // namespace Zintra
