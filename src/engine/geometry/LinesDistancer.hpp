// Read-only bounding-box tree over 2-D segments: nearest segment, signed
// distance to the closed contours the segments form, inside test, segment
// crossings and segments within a radius. Integer and real segments share one tree of
// double boxes; scaled coordinates stay far below 2^53, so they are exact.
#pragma once

#include "geometry/Line.hpp"
#include "geometry/Point.hpp"

#include <cstdint>
#include <limits>
#include <vector>

namespace Zintra {

// A segment between two real points (millimetres).
struct Linef
{
    Vec2d a;
    Vec2d b;
};
using Linefs = std::vector<Linef>;

// A scaled segment carrying one value of its producer's choosing.
struct AttributedLine
{
    Line    line;
    int64_t attribute = 0;
};
using AttributedLines = std::vector<AttributedLine>;

// Nearest point of segment a-b to p, and its squared distance.
struct SegmentProjection
{
    Vec2d  nearest;
    double squared_distance;
};
SegmentProjection project_on_segment(const Vec2d &p, const Vec2d &a, const Vec2d &b);

// Crossing of the two real segments; parallel within 1e-4 gives none, both
// parameters must lie in [0, 1] with the ends included.
bool segments_intersection(const Linef &first, const Linef &second, Vec2d *point);

// Dot product of the directions of two segments.
double segment_directions_dot(const Linef &first, const Linef &second);

class LinesDistancer
{
public:
    static constexpr int64_t inner_node = -2;
    static constexpr int64_t empty_node = -1;

    struct Node
    {
        int64_t index = empty_node;
        Vec2d   box_min{std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
        Vec2d   box_max{std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    };

    struct Closest
    {
        double  squared_distance = std::numeric_limits<double>::infinity();
        int64_t index = -1;
        Vec2d   nearest{0., 0.};
    };

    struct SignedDistance
    {
        Vec2d   nearest{0., 0.};
        int64_t index = -1;
        double  distance = std::numeric_limits<double>::infinity();
    };

    struct Crossing
    {
        Vec2d  point;
        size_t line_index;
    };

    struct PointCrossing
    {
        Point  point;
        size_t line_index;
    };

    // Crossings of the line through a point, counted on its two sides:
    // right / left for the horizontal line, above / below for the vertical
    // one; (-1, -1) when the point lies on a segment.
    struct SideCounts
    {
        int first = 0;
        int second = 0;
        bool on_segment() const { return first < 0; }
    };

    LinesDistancer() = default;
    // Integer segments; nearest points are truncated toward zero to whole units.
    explicit LinesDistancer(const Lines &lines);
    explicit LinesDistancer(Linefs lines);
    explicit LinesDistancer(const AttributedLines &lines);
    // Closed rings with their interior on the left of every segment
    // (counter-clockwise contours, clockwise holes): next[i] is the segment
    // that starts where segment i ends. The sign of a distance then comes from
    // the side of the nearest segment, or of the corner at a nearest vertex,
    // which costs far less than the ray parity.
    LinesDistancer(Linefs lines, std::vector<size_t> next);

    const Linefs            &lines() const { return m_lines; }
    const std::vector<Node> &nodes() const { return m_nodes; }
    bool                     empty() const { return m_lines.empty(); }
    // The value an attributed segment was built with; 0 for the other kinds.
    int64_t attribute(size_t line) const { return m_attributes.empty() ? 0 : m_attributes[line]; }

    // A hint (a segment likely near p, such as the answer for a neighbouring
    // point) starts the search with a tight bound; among equally near segments
    // it may then be the one returned.
    Closest closest_segment(const Vec2d &p, int64_t hint = -1) const;
    // Negative inside the closed contours, positive outside, 0 when the parity
    // tests cannot decide (rings decide always); +infinity with index -1 for an
    // empty index.
    SignedDistance signed_distance(const Vec2d &p, int64_t hint = -1) const;
    // Every crossing with segment a-b, nearest to a first.
    std::vector<Crossing> segment_crossings(const Vec2d &a, const Vec2d &b) const;
    // The same over scaled coordinates: crossing points truncated toward zero.
    std::vector<PointCrossing> all_intersections(const Line &segment) const;
    SideCounts horizontal_side_counts(const Vec2d &p) const { return side_counts(p, 0); }
    SideCounts vertical_side_counts(const Vec2d &p) const { return side_counts(p, 1); }
    // Indices of the segments closer to p than sqrt(squared_radius), depth first.
    std::vector<size_t> segments_within_radius(const Vec2d &p, double squared_radius) const;
    std::vector<size_t> segments_within_radius(const Point &p, double squared_radius) const
    {
        return segments_within_radius(Vec2d(double(p.x), double(p.y)), squared_radius);
    }

private:
    struct Entry
    {
        size_t index;
        Vec2d  box_min;
        Vec2d  box_max;
        Vec2d  centre;
    };

    void build();
    void build_node(size_t node, std::vector<Entry> &entries, size_t start, size_t end);
    SegmentProjection project(const Vec2d &p, size_t line) const;
    void closest_in(size_t node, const Vec2d &p, Closest &best) const;
    SideCounts side_counts(const Vec2d &p, int axis) const;
    // Ray parity along +/- axis from p: false when p lies on a crossed segment.
    bool count_ray_crossings(size_t node, const Vec2d &p, int axis, int &before, int &after) const;
    void crossings_in(size_t node, const Linef &query, const Vec2d &qmin, const Vec2d &qmax,
                      std::vector<Crossing> &out) const;
    void within_radius_in(size_t node, const Vec2d &p, double squared_radius, std::vector<size_t> &out) const;
    // -1 inside, 1 outside the rings, from the segment nearest to p.
    double ring_side(const Vec2d &p, size_t nearest) const;

    Linefs            m_lines;
    std::vector<Node>    m_nodes;
    std::vector<int64_t> m_attributes;
    bool                 m_integer = false;
    // Ring links of the oriented form; empty otherwise.
    std::vector<size_t> m_next;
    std::vector<size_t> m_previous;
};

// -1 inside the closed outlines the index's segments form, 1 outside (also
// for an empty index), 0 when the point lies on a segment or the horizontal
// and vertical ray parities cannot decide.
int point_in_polygon(const Vec2d &p, const LinesDistancer &lines);
inline int point_in_polygon(const Point &p, const LinesDistancer &lines)
{
    return point_in_polygon(Vec2d(double(p.x), double(p.y)), lines);
}

} // namespace Zintra
