// Variable-width wall lines: a junction is one point of a wall with its width
// and the wall it belongs to; a line is a run of junctions of one inset.
#pragma once

#include "geometry/Point.hpp"

#include <cstdint>
#include <vector>

namespace Zintra::Arachne {

struct ExtrusionJunction
{
    Point    position;
    coord_t  width      = 0;
    uint64_t wall_index = 0; // 0 is the outermost wall

    ExtrusionJunction(const Point &position, coord_t width, uint64_t wall_index)
        : position(position), width(width), wall_index(wall_index) {}

    bool operator==(const ExtrusionJunction &) const = default;
};

using ExtrusionJunctions = std::vector<ExtrusionJunction>;

struct ExtrusionLine
{
    uint64_t           inset_index = 0; // 0 is the outer wall
    bool               is_odd      = false; // the single centre bead of an odd count
    bool               is_closed   = false;
    ExtrusionJunctions junctions;

    ExtrusionLine(uint64_t inset_index, bool is_odd) : inset_index(inset_index), is_odd(is_odd) {}
};

using ExtrusionLines = std::vector<ExtrusionLine>;
// Wall lines grouped by inset index.
using WallLinesPerInset = std::vector<ExtrusionLines>;

} // namespace Zintra::Arachne
