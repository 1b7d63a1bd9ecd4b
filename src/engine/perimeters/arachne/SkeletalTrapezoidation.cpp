// Building the graph of the planner from the Voronoi diagram of the outline.
#include "perimeters/arachne/SkeletalTrapezoidation.hpp"

#include "geometry/VoronoiUtils.hpp"

#include <boost/log/trivial.hpp>

#include <cmath>
#include <numbers>

namespace Zintra::Arachne {

namespace {

// Quad edges shorter than this are collapsed after the build.
constexpr coord_t collapse_snap_distance = 5;

// Voronoi vertices far outside the outline can leave the coordinate range.
bool vertex_convertible(const Geometry::VoronoiVertex *vertex)
{
    constexpr double limit = 9.2e18;
    return vertex != nullptr && std::abs(vertex->x()) < limit && std::abs(vertex->y()) < limit;
}

Point vertex_point(const Geometry::VoronoiVertex *vertex) { return Point(round_coord(vertex->x()), round_coord(vertex->y())); }

// A direction scaled to length 10000, (10000, 0) for coincident points.
Point unit_direction(const Point &from, const Point &to)
{
    const Point   d   = to - from;
    const coord_t len = vector_length(d);
    if (len == 0)
        return Point(10000, 0);
    return Point(d.x * 10000 / len, d.y * 10000 / len);
}

// Whether q lies inside the corner a-b-c at b.
bool lies_inside_corner(const Point &a, const Point &b, const Point &c, const Point &q)
{
    const Point  u = unit_direction(b, a), w = unit_direction(b, c);
    const double vx = double(q.x - b.x), vy = double(q.y - b.y);
    const bool   s1 = vx * double(u.y) - vy * double(u.x) > 0;
    const bool   s2 = vx * double(w.y) - vy * double(w.x) > 0;
    if (s1 == s2)
        return (vx * double(u.x) + vy * double(u.y) > vx * double(w.x) + vy * double(w.y)) == s1;
    return s1;
}

} // namespace

SkeletalTrapezoidation::SkeletalTrapezoidation(const Polygons &polygons, const BeadingStrategy &strategy,
                                               double transitioning_angle, coord_t discretization_step,
                                               coord_t transition_filter_distance, coord_t transition_filter_deviation,
                                               coord_t propagation_distance)
    : m_strategy(strategy)
    , m_transitioning_angle(transitioning_angle)
    , m_discretization_step(discretization_step)
    , m_transition_filter_distance(transition_filter_distance)
    , m_transition_filter_deviation(transition_filter_deviation)
    , m_propagation_distance(propagation_distance)
{
    build_graph(polygons);
}

void SkeletalTrapezoidation::plan_walls(WallLinesPerInset &output, bool filter_outermost_central_edges)
{
    m_output = &output;
    mark_central_edges();
    if (filter_outermost_central_edges)
        unmark_outline_edges();
    assign_bead_counts();
    absorb_short_noncentral_regions();
    place_transitions();
    m_rise.clear();
    add_extra_ribs();
    m_rise.clear();
    build_wall_lines();
    m_rise.clear();
    m_output = nullptr;
}

void SkeletalTrapezoidation::build_graph(const Polygons &polygons)
{
    m_edge_map.clear();
    m_vertex_map.clear();
    m_segments.clear();
    for (size_t poly_idx = 0; poly_idx < polygons.size(); ++poly_idx)
        for (size_t point_idx = 0; point_idx < polygons[poly_idx].size(); ++point_idx)
            m_segments.emplace_back(&polygons, uint32_t(poly_idx), uint32_t(point_idx));
    if (m_segments.empty())
        return;

    Geometry::VoronoiDiagram diagram;
    diagram.build(m_segments.cbegin(), m_segments.cend(), true);
    m_edge_map.reserve(diagram.edges().size());
    m_vertex_map.reserve(diagram.vertices().size());

    for (const VoronoiCell &cell : diagram.cells()) {
        if (cell.incident_edge() == nullptr)
            continue;
        CellRange range;
        if (cell.contains_segment()) {
            const Geometry::SegmentCellEdges run = Geometry::segment_cell_edges(cell, m_segments.cbegin(), m_segments.cend());
            range = { run.begin_point, run.end_point, run.first_edge, run.last_edge };
        } else if (!point_cell_range(cell, range)) {
            continue;
        }
        if (!cell_range_convertible(range))
            continue;

        const Point &start = range.start_point, &end = range.end_point;
        Edge        *prev  = nullptr;
        copy_voronoi_edge(start, vertex_point(range.first_edge->vertex1()), *range.first_edge, prev, start, end);
        if (const auto found = m_vertex_map.find(range.first_edge->vertex0()); found != m_vertex_map.end())
            found->second->data.boundary_distance = 0;
        m_graph.add_outline_rib(prev, start, end);
        for (const VoronoiEdge *edge = range.first_edge->next(); edge != range.last_edge; edge = edge->next()) {
            copy_voronoi_edge(vertex_point(edge->vertex0()), vertex_point(edge->vertex1()), *edge, prev, start, end);
            m_graph.add_outline_rib(prev, start, end);
        }
        copy_voronoi_edge(vertex_point(range.last_edge->vertex0()), end, *range.last_edge, prev, start, end);
        if (prev != nullptr)
            prev->to->data.boundary_distance = 0;
    }

    m_graph.split_shared_quad_start_nodes();
    m_graph.collapse_short_edges(collapse_snap_distance);
    for (Edge &edge : m_graph.edges)
        if (edge.prev == nullptr)
            edge.from->incident_edge = &edge;
}

// The run of a cell from first to last edge must be a finite chain of vertices
// inside the coordinate range; a single-edge run has no chain to copy.
bool SkeletalTrapezoidation::cell_range_convertible(const CellRange &range) const
{
    if (range.first_edge == nullptr || range.last_edge == nullptr || range.first_edge == range.last_edge)
        return false;
    for (const VoronoiEdge *edge = range.first_edge;; edge = edge->next()) {
        if (!vertex_convertible(edge->vertex0()) || !vertex_convertible(edge->vertex1()))
            return false;
        if (edge == range.last_edge)
            return true;
        if (edge->next() == range.first_edge)
            return false;
    }
}

bool SkeletalTrapezoidation::point_cell_range(const VoronoiCell &cell, CellRange &range) const
{
    const VoronoiEdge *incident = cell.incident_edge();
    if (incident->vertex0() == nullptr || incident->vertex1() == nullptr || !vertex_convertible(incident->vertex0()))
        return false;
    const Point            source = Geometry::get_source_point(cell, m_segments.cbegin(), m_segments.cend());
    const PolygonSegmentRef index = Geometry::get_source_point_index(cell, m_segments.cbegin(), m_segments.cend());
    Point                  test   = vertex_point(incident->vertex0());
    if (test == source) {
        if (!vertex_convertible(incident->vertex1()))
            return false;
        test = vertex_point(incident->vertex1());
    }
    const Points &points = (*index.polygons)[index.poly_idx].points;
    const size_t  count  = points.size();
    const Point  &prev   = points[(index.point_idx + count - 1) % count];
    const Point  &next   = points[(index.point_idx + 1) % count];
    if (!lies_inside_corner(prev, source, next, test))
        return false;
    const VoronoiEdge *edge = incident;
    do {
        if (vertex_convertible(edge->vertex1()) && vertex_point(edge->vertex1()) == source) {
            range.start_point = range.end_point = source;
            range.first_edge                    = edge->next();
            range.last_edge                     = edge;
        }
        edge = edge->next();
    } while (edge != incident);
    return true;
}

SkeletalTrapezoidation::Node *SkeletalTrapezoidation::node_for_vertex(const VoronoiVertex *vertex, const Point &p)
{
    const auto [entry, fresh] = m_vertex_map.try_emplace(vertex, nullptr);
    if (fresh)
        entry->second = m_graph.add_node_front(p);
    return entry->second;
}

void SkeletalTrapezoidation::copy_voronoi_edge(const Point &from, const Point &to, const VoronoiEdge &edge, Edge *&prev_edge,
                                               const Point &start_source_point, const Point &end_source_point)
{
    if (m_edge_map.count(edge.twin()) != 0) {
        copy_twin_chain_backwards(edge, prev_edge, start_source_point, end_source_point);
        return;
    }
    const Points points = discretize_voronoi_edge(edge);
    if (points.size() < 2)
        BOOST_LOG_TRIVIAL(warning) << "Discretized Voronoi edge is degenerate.";
    if (prev_edge != nullptr && prev_edge->to == nullptr)
        BOOST_LOG_TRIVIAL(warning) << "Previous edge doesn't go anywhere.";
    Node *current = prev_edge != nullptr && prev_edge->to != nullptr ? prev_edge->to : node_for_vertex(edge.vertex0(), from);
    for (size_t i = 1; i < points.size(); ++i) {
        const bool inner = i + 1 < points.size();
        Node *next_node  = inner ? m_graph.add_node_front(points[i]) : node_for_vertex(edge.vertex1(), to);
        Edge *made       = m_graph.add_edge_front(current, next_node);
        current->incident_edge = made;
        link_in_quad(prev_edge, made);
        prev_edge = made;
        if (inner)
            m_graph.add_outline_rib(prev_edge, start_source_point, end_source_point);
        current = next_node;
    }
    m_edge_map[&edge] = prev_edge;
}

// The twin's cell was copied before: walk its chain backwards, making the
// opposite half-edges and the ribs on this side.
void SkeletalTrapezoidation::copy_twin_chain_backwards(const VoronoiEdge &edge, Edge *&prev_edge,
                                                       const Point &start_source_point, const Point &end_source_point)
{
    const auto end_entry = m_vertex_map.find(edge.vertex1());
    Node      *end_node  = end_entry == m_vertex_map.end() ? nullptr : end_entry->second;
    Edge      *twin      = m_edge_map[edge.twin()];
    if (twin == nullptr) {
        BOOST_LOG_TRIVIAL(warning) << "Encountered a voronoi edge without twin.";
        return;
    }
    // The chain is finite; the bound only guards against a damaged one.
    for (size_t steps = 0, max_steps = m_graph.edges.size(); steps <= max_steps; ++steps) {
        Edge *made = m_graph.add_edge_front(twin->to, twin->from);
        make_twins(made, twin);
        made->from->incident_edge = made;
        link_in_quad(prev_edge, made);
        prev_edge = made;
        if (made->to == end_node)
            return;
        if (twin->prev == nullptr || twin->prev->twin == nullptr || twin->prev->twin->prev == nullptr)
            break;
        m_graph.add_outline_rib(prev_edge, start_source_point, end_source_point);
        twin = twin->prev->twin->prev;
    }
    BOOST_LOG_TRIVIAL(error) << "Discretized segment behaves oddly!";
}

Points SkeletalTrapezoidation::discretize_voronoi_edge(const VoronoiEdge &edge) const
{
    const Point        start = vertex_point(edge.vertex0()), end = vertex_point(edge.vertex1());
    const VoronoiCell *left = edge.cell(), *right = edge.twin()->cell();
    const bool         left_point = left->contains_point(), right_point = right->contains_point();
    if ((!left_point && !right_point) || edge.is_secondary())
        return { start, end };
    const auto first = m_segments.cbegin(), last = m_segments.cend();
    if (left_point != right_point) {
        const VoronoiCell &point_cell   = left_point ? *left : *right;
        const VoronoiCell &segment_cell = left_point ? *right : *left;
        return Geometry::discretize_parabola(Geometry::get_source_point(point_cell, first, last),
                                             Geometry::get_source_segment(segment_cell, first, last), start, end,
                                             m_discretization_step, float(m_transitioning_angle));
    }
    return discretize_straight_edge(start, end, Geometry::get_source_point(*left, first, last),
                                    Geometry::get_source_point(*right, first, last));
}

// An edge between two outline points: split evenly, with extra points where
// the distance to the two points starts to grow faster than the transition
// angle allows, so that later passes can change the beading there.
Points SkeletalTrapezoidation::discretize_straight_edge(const Point &start, const Point &end, const Point &left,
                                                        const Point &right) const
{
    const Point   lr    = right - left;
    const coord_t d     = vector_length(lr);
    const Point   mid((left.x + right.x) / 2, (left.y + right.y) / 2);
    const Point   axis(-lr.y, lr.x);
    const coord_t x_len = vector_length(axis);
    if (x_len == 0)
        return { start, end };
    const auto project = [&](const Point &p) {
        const Point v = p - mid;
        return coord_t((__int128(v.x) * axis.x + __int128(v.y) * axis.y) / x_len);
    };
    const coord_t start_x = project(start), end_x = project(end);
    const float   bound   = 0.5f / float(std::tan((std::numbers::pi - m_transitioning_angle) * 0.5));
    coord_t       start_offset = coord_t(-double(d) * bound), end_offset = coord_t(double(d) * bound);
    Point         start_mark = offset_by_fraction(mid, axis, start_offset, x_len), end_mark = offset_by_fraction(mid, axis, end_offset, x_len);
    coord_t       direction  = 1;
    if (end_x < start_x) {
        direction = -1;
        std::swap(start_mark, end_mark);
        std::swap(start_offset, end_offset);
    }
    bool add_start_mark = start_x * direction < start_offset * direction;
    bool add_end_mark   = start_x * direction < end_offset * direction;

    coord_t steps = 0;
    if (m_discretization_step > 0) {
        steps = (vector_length(end - start) + m_discretization_step / 2) / m_discretization_step;
        if (steps % 2 == 1)
            ++steps;
    }
    Points ret{ start };
    for (coord_t step = 1; step < steps; ++step) {
        const Point   here = offset_by_fraction(start, end - start, step, steps);
        const coord_t x    = project(here);
        if (add_start_mark && start_offset * direction < x * direction) {
            ret.push_back(start_mark);
            add_start_mark = false;
        }
        if (add_end_mark && end_offset * direction < x * direction) {
            ret.push_back(end_mark);
            add_end_mark = false;
        }
        ret.push_back(here);
    }
    if (add_end_mark && end_offset * direction < end_x * direction)
        ret.push_back(end_mark);
    ret.push_back(end);
    return ret;
}

} // namespace Zintra::Arachne
