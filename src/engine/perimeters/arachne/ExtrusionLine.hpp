// Variable-width wall lines: a junction is one point of a wall with its width
// and the wall it belongs to; a line is a run of junctions of one inset.
#pragma once

#include "geometry/Point.hpp"
#include "geometry/Polyline.hpp"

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

    bool   empty() const { return junctions.empty(); }
    size_t size() const { return junctions.size(); }
    // Sum of the truncated segment lengths, the closing one included for a closed line.
    int64_t length() const;
    // Signed shoelace area of the junction positions, positive counter-clockwise.
    double area() const;
    // A closed clockwise line: a loop around material rather than around a hole.
    bool is_outline() const;

    // Drops junctions that change neither the shape nor the extruded volume
    // noticeably; may replace a corner junction by the crossing of its neighbours.
    void simplifyJunctions(int64_t smallest_segment_sq, int64_t allowed_error_sq, int64_t max_area_deviation);
};

using ExtrusionLines = std::vector<ExtrusionLine>;
// Wall lines grouped by inset index.
using WallLinesPerInset = std::vector<ExtrusionLines>;

// Change of extruded area when b is dropped between a and c; the weighted
// average width of the two segments goes to weighted_average_width when given.
int64_t extrusionAreaDeviation(const ExtrusionJunction &a, const ExtrusionJunction &b, const ExtrusionJunction &c,
                               int64_t *weighted_average_width = nullptr);

// The line as a thick polyline with per-segment end widths; needs two junctions.
ThickPolyline as_thick_polyline(const ExtrusionLine &line);

// The smallest junction width; the largest coord_t for no junctions.
coord_t min_junction_width(const ExtrusionJunctions &junctions);

// Squared distance from p to the infinite line through a and b; from p to a
// when a and b coincide.
double distance_to_line_squared(const Point &p, const Point &a, const Point &b);

} // namespace Zintra::Arachne
