#include "geometry/LinesDistancer.hpp"

#include "platform/Exception.hpp"

#include <tbb/parallel_invoke.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace Zintra {

namespace {

double cross2(const Vec2d &u, const Vec2d &v) { return u.x() * v.y() - u.y() * v.x(); }

Vec2d to_real(const Point &p) { return Vec2d(double(p.x), double(p.y)); }

// Squared distance from p to the node's box, 0 inside; +infinity for a node holding nothing.
double box_squared_distance(const LinesDistancer::Node &node, const Vec2d &p)
{
    if (node.index == LinesDistancer::empty_node)
        return std::numeric_limits<double>::infinity();
    const double dx = std::max({node.box_min.x() - p.x(), 0., p.x() - node.box_max.x()});
    const double dy = std::max({node.box_min.y() - p.y(), 0., p.y() - node.box_max.y()});
    return dx * dx + dy * dy;
}

} // namespace

SegmentProjection project_on_segment(const Vec2d &p, const Vec2d &a, const Vec2d &b)
{
    const Vec2d  d = b - a;
    const double length2 = d.squaredNorm();
    Vec2d        nearest = a;
    if (length2 > 0.) {
        const double t = (p - a).dot(d) / length2;
        nearest = t <= 0. ? a : t >= 1. ? b : Vec2d(a + t * d);
    }
    return {nearest, (p - nearest).squaredNorm()};
}

bool segments_intersection(const Linef &first, const Linef &second, Vec2d *point)
{
    const Vec2d  c = first.b - first.a;
    const Vec2d  e = second.b - second.a;
    const double denominator = cross2(c, e);
    if (std::abs(denominator) < 1e-4)
        return false;
    const Vec2d  delta = first.a - second.a;
    const double t = cross2(e, delta) / denominator;
    const double u = cross2(c, delta) / denominator;
    if (t < 0. || t > 1. || u < 0. || u > 1.)
        return false;
    if (point)
        *point = first.a + t * c;
    return true;
}

double segment_directions_dot(const Linef &first, const Linef &second)
{
    return (first.b - first.a).dot(second.b - second.a);
}

LinesDistancer::LinesDistancer(const AttributedLines &lines) : m_integer(true)
{
    m_lines.reserve(lines.size());
    m_attributes.reserve(lines.size());
    for (const AttributedLine &line : lines) {
        m_lines.push_back({to_real(line.line.a), to_real(line.line.b)});
        m_attributes.push_back(line.attribute);
    }
    build();
}

LinesDistancer::LinesDistancer(const Lines &lines) : m_integer(true)
{
    m_lines.reserve(lines.size());
    for (const Line &line : lines)
        m_lines.push_back({to_real(line.a), to_real(line.b)});
    build();
}

LinesDistancer::LinesDistancer(Linefs lines) : m_lines(std::move(lines)) { build(); }

LinesDistancer::LinesDistancer(Linefs lines, std::vector<size_t> next)
    : m_lines(std::move(lines)), m_next(std::move(next)), m_previous(m_next.size())
{
    if (m_next.size() != m_lines.size())
        throw InvalidArgument("LinesDistancer: one ring link per segment is needed");
    for (size_t i = 0; i < m_next.size(); ++i) {
        if (m_next[i] >= m_lines.size())
            throw InvalidArgument("LinesDistancer: a ring link points past the segments");
        m_previous[m_next[i]] = i;
    }
    build();
}

double LinesDistancer::ring_side(const Vec2d &p, size_t nearest) const
{
    auto left_of = [&](const Linef &line) {
        const Vec2d d = line.b - line.a, v = p - line.a;
        return d.x() * v.y() - d.y() * v.x() > 0.;
    };
    const Linef &line = m_lines[nearest];
    const Vec2d  d    = line.b - line.a;
    const double t    = d.squaredNorm() > 0. ? (p - line.a).dot(d) / d.squaredNorm() : 0.;
    if (t > 0. && t < 1.)
        return left_of(line) ? -1. : 1.;
    // Nearest at a corner: inside a convex corner means left of both sides,
    // inside a reflex one left of either.
    const Linef &first  = t <= 0. ? m_lines[m_previous[nearest]] : line;
    const Linef &second = t <= 0. ? line : m_lines[m_next[nearest]];
    const Vec2d  d1 = first.b - first.a, d2 = second.b - second.a;
    const bool   convex = d1.x() * d2.y() - d1.y() * d2.x() > 0.;
    const bool   inside = convex ? left_of(first) && left_of(second) : left_of(first) || left_of(second);
    return inside ? -1. : 1.;
}

void LinesDistancer::build()
{
    if (m_lines.empty())
        return;
    std::vector<Entry> entries;
    entries.reserve(m_lines.size());
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Linef &line = m_lines[i];
        Vec2d        centre = 0.5 * (line.a + line.b);
        if (m_integer)
            centre = Vec2d(std::trunc(centre.x()), std::trunc(centre.y()));
        entries.push_back({i, line.a.cwiseMin(line.b), line.a.cwiseMax(line.b), centre});
    }
    m_nodes.assign(2 * std::bit_ceil(m_lines.size()) - 1, Node{});
    build_node(0, entries, 0, entries.size() - 1);
}

void LinesDistancer::build_node(size_t node, std::vector<Entry> &entries, size_t start, size_t end)
{
    Node &out = m_nodes[node];
    if (start == end) {
        out = {int64_t(entries[start].index), entries[start].box_min, entries[start].box_max};
        return;
    }
    Vec2d box_min = entries[start].box_min, box_max = entries[start].box_max;
    for (size_t i = start + 1; i <= end; ++i) {
        box_min = box_min.cwiseMin(entries[i].box_min);
        box_max = box_max.cwiseMax(entries[i].box_max);
    }
    const Vec2d  size = box_max - box_min;
    const int    axis = size.y() > size.x() ? 1 : 0;
    const size_t middle = (start + end) / 2;
    std::nth_element(entries.begin() + start, entries.begin() + middle, entries.begin() + end + 1,
                     [axis](const Entry &l, const Entry &r) { return l.centre[axis] < r.centre[axis]; });
    out = {inner_node, box_min, box_max};
    // The two halves write disjoint nodes and entries: large ones build side by side.
    const auto left = [&] { build_node(2 * node + 1, entries, start, middle); };
    const auto right = [&] { build_node(2 * node + 2, entries, middle + 1, end); };
    if (end - start > 20000) {
        tbb::parallel_invoke(left, right);
    } else {
        left();
        right();
    }
}

SegmentProjection LinesDistancer::project(const Vec2d &p, size_t line) const
{
    SegmentProjection result = project_on_segment(p, m_lines[line].a, m_lines[line].b);
    if (m_integer) {
        result.nearest = Vec2d(std::trunc(result.nearest.x()), std::trunc(result.nearest.y()));
        result.squared_distance = (p - result.nearest).squaredNorm();
    }
    return result;
}

void LinesDistancer::closest_in(size_t node, const Vec2d &p, Closest &best) const
{
    const Node &n = m_nodes[node];
    if (n.index == empty_node)
        return;
    if (n.index >= 0) {
        const Linef &line = m_lines[size_t(n.index)];
        if (!m_integer) {
            // Squared distance first; the nearest point only for a new best.
            const Vec2d  d = line.b - line.a;
            const double length2 = d.squaredNorm();
            const double t = length2 > 0. ? (p - line.a).dot(d) / length2 : 0.;
            const Vec2d  nearest = t <= 0. ? line.a : t >= 1. ? line.b : Vec2d(line.a + t * d);
            const double squared_distance = (p - nearest).squaredNorm();
            if (squared_distance < best.squared_distance)
                best = {squared_distance, n.index, nearest};
            return;
        }
        const SegmentProjection projection = project(p, size_t(n.index));
        if (projection.squared_distance < best.squared_distance)
            best = {projection.squared_distance, n.index, projection.nearest};
        return;
    }
    // A child holding p first (the left one when both do), else the nearer (the right one on a tie).
    const size_t children[2] = {2 * node + 1, 2 * node + 2};
    // The grandchildren are read next; fetching them now hides the memory latency of deep levels.
    if (const size_t grandchild = 4 * node + 3; grandchild + 3 < m_nodes.size()) {
        __builtin_prefetch(&m_nodes[grandchild]);
        __builtin_prefetch(&m_nodes[grandchild + 3]);
    }
    // Per child: the box distance, and whether the box holds p (its boundary included).
    double distances[2];
    bool   inside[2];
    for (int i = 0; i < 2; ++i) {
        const Node &child = m_nodes[children[i]];
        if (child.index == empty_node) {
            distances[i] = std::numeric_limits<double>::infinity();
            inside[i] = false;
            continue;
        }
        if (child.index >= 0)
            __builtin_prefetch(&m_lines[size_t(child.index)]);
        const double dx = std::max({child.box_min.x() - p.x(), 0., p.x() - child.box_max.x()});
        const double dy = std::max({child.box_min.y() - p.y(), 0., p.y() - child.box_max.y()});
        inside[i] = dx == 0. && dy == 0.;
        distances[i] = dx * dx + dy * dy;
    }
    for (int i = 0; i < 2; ++i)
        if (inside[i])
            closest_in(children[i], p, best);
    const int first = distances[0] < distances[1] ? 0 : 1;
    for (int i : {first, 1 - first})
        if (!inside[i] && distances[i] < best.squared_distance)
            closest_in(children[i], p, best);
}

LinesDistancer::Closest LinesDistancer::closest_segment(const Vec2d &p, int64_t hint) const
{
    Closest best;
    if (hint >= 0 && size_t(hint) < m_lines.size()) {
        const SegmentProjection projection = project(p, size_t(hint));
        best = {projection.squared_distance, hint, projection.nearest};
    }
    if (!m_nodes.empty())
        closest_in(0, p, best);
    return best;
}

bool LinesDistancer::count_ray_crossings(size_t root, const Vec2d &p, int axis, int &before, int &after) const
{
    const int range = 1 - axis;
    // Depth-first without recursion: the tree is balanced, so its depth stays far below the stack.
    size_t stack[128];
    size_t top = 0;
    stack[top++] = root;
    while (top > 0) {
        const Node &n = m_nodes[stack[--top]];
        if (n.index == empty_node || p[range] < n.box_min[range] || p[range] > n.box_max[range])
            continue;
        if (n.index == inner_node) {
            const size_t node = size_t(&n - m_nodes.data());
            stack[top++] = 2 * node + 2;
            stack[top++] = 2 * node + 1;
            continue;
        }
        const Linef &line = m_lines[size_t(n.index)];
        if (p[range] < std::min(line.a[range], line.b[range]) || p[range] >= std::max(line.a[range], line.b[range]))
            continue;
        const double along = line.a[axis] + (p[range] - line.a[range]) * (line.b[axis] - line.a[axis]) /
                                                (line.b[range] - line.a[range]);
        if (along == p[axis])
            return false;
        ++(along < p[axis] ? before : after);
    }
    return true;
}

LinesDistancer::SideCounts LinesDistancer::side_counts(const Vec2d &p, int axis) const
{
    SideCounts counts;
    if (m_nodes.empty())
        return counts;
    if (!count_ray_crossings(0, p, axis, counts.second, counts.first))
        return {-1, -1};
    return counts;
}

int point_in_polygon(const Vec2d &p, const LinesDistancer &lines)
{
    if (lines.empty())
        return 1;
    // Both sides odd is inside, both even outside; a horizontal line that
    // disagrees hands over to a vertical one.
    for (const LinesDistancer::SideCounts counts : {lines.horizontal_side_counts(p), lines.vertical_side_counts(p)}) {
        if (counts.on_segment())
            return 0;
        if (counts.first % 2 == counts.second % 2)
            return counts.first % 2 == 1 ? -1 : 1;
    }
    return 0;
}

LinesDistancer::SignedDistance LinesDistancer::signed_distance(const Vec2d &p, int64_t hint) const
{
    const Closest closest = closest_segment(p, hint);
    if (closest.index < 0)
        return {};
    const double distance = std::sqrt(closest.squared_distance);
    if (!m_next.empty())
        return {closest.nearest, closest.index, distance * ring_side(p, size_t(closest.index))};
    return {closest.nearest, closest.index, distance * point_in_polygon(p, *this)};
}

void LinesDistancer::crossings_in(size_t node, const Linef &query, const Vec2d &qmin, const Vec2d &qmax,
                                  std::vector<Crossing> &out) const
{
    const Node &n = m_nodes[node];
    if (n.index == empty_node || n.box_min.x() > qmax.x() || n.box_max.x() < qmin.x() || n.box_min.y() > qmax.y() ||
        n.box_max.y() < qmin.y())
        return;
    if (n.index == inner_node) {
        crossings_in(2 * node + 1, query, qmin, qmax, out);
        crossings_in(2 * node + 2, query, qmin, qmax, out);
        return;
    }
    Vec2d point;
    if (segments_intersection(query, m_lines[size_t(n.index)], &point))
        out.push_back({point, size_t(n.index)});
}

std::vector<LinesDistancer::Crossing> LinesDistancer::segment_crossings(const Vec2d &a, const Vec2d &b) const
{
    std::vector<Crossing> out;
    if (m_nodes.empty())
        return out;
    crossings_in(0, Linef{a, b}, a.cwiseMin(b), a.cwiseMax(b), out);
    std::stable_sort(out.begin(), out.end(), [&a](const Crossing &l, const Crossing &r) {
        return (l.point - a).squaredNorm() < (r.point - a).squaredNorm();
    });
    return out;
}

std::vector<LinesDistancer::PointCrossing> LinesDistancer::all_intersections(const Line &segment) const
{
    std::vector<PointCrossing> out;
    if (m_nodes.empty())
        return out;
    const Vec2d           a = to_real(segment.a), b = to_real(segment.b);
    std::vector<Crossing> crossings;
    crossings_in(0, Linef{a, b}, a.cwiseMin(b), a.cwiseMax(b), crossings);
    out.reserve(crossings.size());
    for (const Crossing &c : crossings)
        out.push_back({Point(coord_t(std::trunc(c.point.x())), coord_t(std::trunc(c.point.y()))), c.line_index});
    std::stable_sort(out.begin(), out.end(), [&segment](const PointCrossing &l, const PointCrossing &r) {
        return distance_squared(l.point, segment.a) < distance_squared(r.point, segment.a);
    });
    return out;
}

void LinesDistancer::within_radius_in(size_t node, const Vec2d &p, double squared_radius,
                                      std::vector<size_t> &out) const
{
    const Node &n = m_nodes[node];
    if (n.index >= 0) {
        if (squared_radius > project(p, size_t(n.index)).squared_distance)
            out.push_back(size_t(n.index));
        return;
    }
    for (size_t child : {2 * node + 1, 2 * node + 2})
        if (squared_radius > box_squared_distance(m_nodes[child], p))
            within_radius_in(child, p, squared_radius, out);
}

std::vector<size_t> LinesDistancer::segments_within_radius(const Vec2d &p, double squared_radius) const
{
    std::vector<size_t> out;
    if (!m_nodes.empty() && squared_radius > box_squared_distance(m_nodes[0], p))
        within_radius_in(0, p, squared_radius, out);
    return out;
}

} // namespace Zintra
