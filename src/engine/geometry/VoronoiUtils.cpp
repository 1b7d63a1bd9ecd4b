#include "geometry/VoronoiUtils.hpp"

#include <boost/log/trivial.hpp>
#include <boost/multiprecision/cpp_int.hpp>

#include <cmath>

namespace Zintra::Geometry {

namespace {

using boost::multiprecision::int128_t;

// Products of coordinate differences can pass 64 bits for inputs near the
// 32-bit limit of the Voronoi builder, so they are formed in 128 bits.
int128_t dot(const Point &u, const Point &v) { return int128_t(u.x) * v.x + int128_t(u.y) * v.y; }

coord_t sqrt_truncated(const Point &v) { return coord_t(std::sqrt(double(dot(v, v)))); }

// The parabola y = x^2 / (2 d) + d / 2 of the frame, in integers.
coord_t parabola_y(coord_t x, coord_t d) { return coord_t(int128_t(x) * x / (2 * d)) + d / 2; }

// Whether the vertex rounds to p; a vertex beyond the 64-bit range rounds to no point.
bool vertex_rounds_to(const VoronoiVertex &v, const Point &p)
{
    constexpr double limit = 9.2e18;
    if (!(std::abs(v.x()) < limit && std::abs(v.y()) < limit))
        return false;
    return round_coord(v.x()) == p.x && round_coord(v.y()) == p.y;
}

} // namespace

void check_point_cell(const VoronoiCell &cell, const char *function_message)
{
    if (!cell.contains_point())
        throw InvalidArgument("Voronoi cell doesn't contain a source point!");
    switch (cell.source_category()) {
    case boost::polygon::SOURCE_CATEGORY_SEGMENT_START_POINT:
    case boost::polygon::SOURCE_CATEGORY_SEGMENT_END_POINT:
        return;
    case boost::polygon::SOURCE_CATEGORY_SINGLE_POINT:
        throw RuntimeError("Voronoi diagram is always constructed using segments, so cell.source_category() shouldn't be "
                           "SOURCE_CATEGORY_SINGLE_POINT!");
    default:
        throw InvalidArgument(function_message);
    }
}

void check_source_index(const VoronoiCell &cell, size_t segment_count)
{
    if (cell.source_index() >= segment_count)
        throw OutOfRange("Voronoi cell source index is out of range!");
}

SegmentCellEdges segment_cell_edges(const VoronoiCell &cell, const Point &a, const Point &b)
{
    SegmentCellEdges out;
    out.begin_point = b;
    out.end_point   = a;
    const VoronoiEdge *incident = cell.incident_edge();
    if (incident == nullptr)
        return out;
    bool seen_start = false, after_start = false, last_set_before_start = false;
    const VoronoiEdge *edge = incident;
    do {
        if (edge->vertex0() != nullptr && edge->vertex1() != nullptr) {
            if (vertex_rounds_to(*edge->vertex0(), out.begin_point) && !after_start) {
                out.first_edge = edge;
                seen_start     = true;
            } else if (seen_start) {
                after_start = true;
            }
            if (vertex_rounds_to(*edge->vertex1(), out.end_point) && (out.last_edge == nullptr || last_set_before_start)) {
                out.last_edge         = edge;
                last_set_before_start = !after_start;
            }
        }
        edge = edge->next();
    } while (edge != incident);
    return out;
}

bool is_finite_vertex(const VoronoiVertex &vertex) { return std::isfinite(vertex.x()) && std::isfinite(vertex.y()); }

VoronoiVertex rotated_vertex(const VoronoiVertex &vertex, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    VoronoiVertex out(vertex.x() * c - vertex.y() * s, vertex.y() * c + vertex.x() * s);
    out.incident_edge(const_cast<VoronoiEdge *>(vertex.incident_edge()));
    out.color(vertex.color());
    return out;
}

Points discretize_parabola(const Point &source_point, const Arachne::PolygonSegmentRef &source_segment, const Point &start,
                           const Point &end, coord_t approximate_step_size, float transitioning_angle)
{
    const Point   a  = source_segment.from();
    const Point   ab = source_segment.to() - a;
    const coord_t L  = sqrt_truncated(ab);
    // A segment of zero length has no directrix: the edge stays one straight piece.
    if (L == 0)
        return { start, end };
    const coord_t sx   = coord_t(dot(start - a, ab) / L);
    const coord_t ex   = coord_t(dot(end - a, ab) / L);
    const coord_t px   = coord_t(dot(source_point - a, ab) / L);
    const coord_t sxex = ex - sx;

    Point foot;
    Line(a, source_segment.to()).squared_distance_to_infinite(source_point, &foot);
    const Point   v = foot - source_point;
    const coord_t d = sqrt_truncated(v);
    double        c = -double(v.y), s = double(v.x);
    if (const double len = std::hypot(c, s); len > 0.) {
        c /= len;
        s /= len;
    }
    auto to_world = [&](coord_t x, coord_t y) { return Point(x, y).rotated(c, s) + foot; };
    if (d == 0)
        return { start, end };

    const double m   = std::atan(0.5 * double(transitioning_angle));
    coord_t      msx = coord_t(-m * double(d));
    coord_t      mex = coord_t(m * double(d));
    const coord_t h  = parabola_y(msx, d);
    Point marking_start = to_world(msx, h);
    Point marking_end   = to_world(mex, h);
    const coord_t dir = sx > ex ? -1 : 1;
    if (dir < 0) {
        std::swap(marking_start, marking_end);
        std::swap(msx, mex);
    }
    bool add_marking_start = dir * msx > dir * (sx - px) && dir * msx < dir * (ex - px);
    bool add_marking_end   = dir * mex > dir * (sx - px) && dir * mex < dir * (ex - px);
    const Point apex       = to_world(0, d / 2);
    bool add_apex          = dir * (sx - px) < 0 && dir * (ex - px) > 0;
    if (add_marking_start && add_marking_end && !add_apex)
        BOOST_LOG_TRIVIAL(warning) << "Failing to discretize parabola! Must add an apex or one of the endpoints.";

    // A step size that is not positive gives no intermediate samples.
    const int64_t step_count = approximate_step_size > 0
        ? int64_t(std::lround(double(std::abs(ex - sx)) / double(approximate_step_size)))
        : 0;
    Points out{ start };
    for (int64_t step = 1; step < step_count; ++step) {
        const coord_t x = sx + coord_t(int128_t(sxex) * step / step_count) - px;
        const coord_t y = parabola_y(x, d);
        if (add_marking_start && dir * msx < dir * x) {
            out.push_back(marking_start);
            add_marking_start = false;
        }
        if (add_apex && dir * x > 0) {
            out.push_back(apex);
            add_apex = false;
        }
        if (add_marking_end && dir * mex < dir * x) {
            out.push_back(marking_end);
            add_marking_end = false;
        }
        out.push_back(to_world(x, y));
    }
    if (add_apex)
        out.push_back(apex);
    if (add_marking_end)
        out.push_back(marking_end);
    out.push_back(end);
    return out;
}

} // namespace Zintra::Geometry
