// The scan-line machinery of the straight-line infill patterns: an island
// rotated so that the lines are vertical, with an outer and an inner inset;
// vertical scan lines crossing both insets at exactly stored heights; the
// links of each crossing to its neighbours along the outlines; and the
// lattice sampling of an island that reuses the same slicing.
#pragma once

#include "fill/FillBase.hpp"
#include "geometry/ExPolygon.hpp"

#include <cstdint>
#include <vector>

namespace Zintra {

// An island prepared for one sweep direction. Contours below outer_count are
// the outer inset, the others the inner one; edge k of a contour runs from
// point k-1 to point k, edge 0 from the last point.
struct InsetOutlines
{
    // The island rotated by the sweep's angle.
    ExPolygon source;
    Polygons  outer;
    // Empty unless the second offset is negative.
    Polygons inner;
    size_t   outer_count   = 0;
    size_t   inner_count   = 0;
    size_t   contour_count = 0;

    // Offsets in scaled units; the inner inset is taken from the outer one.
    InsetOutlines(const ExPolygon &island, float angle, coord_t first_offset, coord_t second_offset);

    const Polygon &contour(size_t index) const
    {
        return index < outer_count ? outer[index] : inner[index - outer_count];
    }
    bool is_outer(size_t index) const { return index < outer_count; }
};

// Bottom kinds start the area walking up a line; top kinds end it.
enum class CrossingKind : uint8_t { Unset = 0, OuterBottom = 1, OuterTop = 2, InnerBottom = 3, InnerTop = 4 };
// Side: the partner lies on the neighbouring line; Up/Down: on this line.
enum class LinkKind : uint8_t { Side = 0, Up = 1, Down = 2, Phony = 3 };
// Overlong: a valid link that is too long to follow, or one the caller asked not to follow.
enum class LinkQuality : uint8_t { Blocked = 0, Open = 1, Overlong = 2 };

struct ScanCrossing
{
    size_t contour = 0;
    // The crossed edge k of the contour.
    size_t segment = 0;
    // The exact height y_num / y_den.
    int64_t  y_num = 0;
    uint32_t y_den = 1;
    // Partner indices on the neighbouring line (Side) or on this line; -1 none.
    int32_t      prev      = 0;
    int32_t      next      = 0;
    CrossingKind kind      = CrossingKind::Unset;
    LinkKind     prev_link = LinkKind::Side;
    LinkKind     next_link = LinkKind::Side;
    LinkQuality  prev_quality = LinkQuality::Open;
    LinkQuality  next_quality = LinkQuality::Open;
    // The piece of the line above this crossing has been extruded.
    bool run_taken = false;
    // The contour piece from here towards the next line has been extruded.
    bool boundary_taken = false;

    // The height rounded half away from zero.
    coord_t y() const
    {
        const int64_t half = int64_t(y_den / 2);
        return y_num >= 0 ? (y_num + half) / int64_t(y_den) : (y_num - half) / int64_t(y_den);
    }
    bool is_inner() const { return kind == CrossingKind::InnerBottom || kind == CrossingKind::InnerTop; }
    bool is_bottom() const { return kind == CrossingKind::OuterBottom || kind == CrossingKind::InnerBottom; }
    bool is_top() const { return kind == CrossingKind::OuterTop || kind == CrossingKind::InnerTop; }
};

struct ScanLine
{
    size_t  index = 0;
    coord_t x     = 0;
    // Ascending heights once sliced.
    std::vector<ScanCrossing> crossings;

    Point point(size_t crossing) const { return Point(x, crossings[crossing].y()); }
};
using ScanLines = std::vector<ScanLine>;

// n lines at x0 + i * spacing crossed with every contour. Each line's
// crossings form groups: OuterBottom, inner crossings, OuterTop. Throws
// InfillFailedException when a line breaks that order or an edge is too
// wide (in x) or too far out for its exact height to be stored.
ScanLines slice_by_scan_lines(const InsetOutlines &outlines, int64_t line_count, coord_t x0, coord_t spacing);

// Sets the partners, link kinds and qualities of every crossing; links
// longer than max_link_length along the contour (when it is at least 1) are Overlong.
void link_crossings_along_contours(const InsetOutlines &outlines, ScanLines &lines, const FillParams &params,
                                   coord_t max_link_length);

// The ends of the extended vertical run through a crossing.
size_t run_top(const ScanLine &line, size_t crossing);
size_t run_bottom(const ScanLine &line, size_t crossing);

// The length from pa on edge a forward along the contour to pb on edge b.
double contour_length_between(const Polygon &contour, size_t edge_a, const Point &pa, size_t edge_b, const Point &pb);
// The contour length of the side link from crossing i of line l to crossing j of line l + 1.
double side_link_length(const InsetOutlines &outlines, const ScanLines &lines, size_t line, size_t i, size_t j);
// The contour points met between a crossing on edge a and one on edge b.
void append_contour_forward(Points &out, const Polygon &contour, size_t edge_a, size_t edge_b);
void append_contour_backward(Points &out, const Polygon &contour, size_t edge_a, size_t edge_b);

// The points of the square lattice of the given spacing, aligned to the box,
// that lie strictly inside the island; line by line, heights ascending.
// Empty for a spacing of 0 or less; throws InfillFailedException like the slicing.
Points sample_grid_points(const ExPolygon &island, coord_t spacing, const BoundingBox &box);

} // namespace Zintra
