#include "geometry/MedialAxis.hpp"

#include "clipping/ClipperUtils.hpp"
#include "geometry/VoronoiSides.hpp"

#include <boost/log/trivial.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Zintra::Geometry {

namespace {

Point vertex_point(const VoronoiVertex &v) { return Point(round_coord(v.x()), round_coord(v.y())); }

bool is_inside(const VoronoiVertex *v) { return side_of(*v) == VoronoiSide::inside; }

} // namespace

MedialAxis::MedialAxis(double min_width, double max_width, const ExPolygon &expolygon)
    : expolygon(expolygon), lines(expolygon.lines()), min_width(min_width), max_width(max_width)
{}

void MedialAxis::build(ThickPolylines &out)
{
    diagram.build(lines.begin(), lines.end(), true);
    if (diagram.state() == VoronoiDiagram::RepairState::failed) {
        // Slivers and pinholes near the resolution limit defeat the diagram:
        // close them morphologically and try once more.
        const float delta = float(2. * scaled_epsilon());
        lines = to_lines(offset_twice_to_expolygons(ExPolygons{ expolygon }, delta, -delta, ClipperLib::join_miter, 3.));
        diagram.build(lines.begin(), lines.end(), true);
        if (diagram.state() == VoronoiDiagram::RepairState::failed)
            BOOST_LOG_TRIVIAL(error) << "MedialAxis - Invalid Voronoi diagram even after morphological closing.";
    }
    classify_sides(diagram, lines);

    const auto &edges = diagram.edges();
    pair_states.assign(edges.size() / 2, EdgePairState{});
    for (size_t i = 0; i + 1 < edges.size(); i += 2) {
        const VoronoiEdge &e = edges[i];
        if (e.is_primary() && e.vertex0() != nullptr && e.vertex1() != nullptr && (is_inside(e.vertex0()) || is_inside(e.vertex1()))
            && accept_edge(e))
            pair_states[i / 2].active = true;
    }

    for (size_t i = 0; i + 1 < edges.size(); i += 2) {
        EdgePairState &state = pair_states[i / 2];
        if (!state.active)
            continue;
        state.active        = false;
        const VoronoiEdge &e = edges[i];
        ThickPolyline polyline{ vertex_point(*e.vertex0()), vertex_point(*e.vertex1()) };
        polyline.widths = { state.start_width, state.end_width };
        follow_chain(e, polyline);

        ThickPolyline backward;
        follow_chain(*e.twin(), backward);
        polyline.points.insert(polyline.points.begin(), backward.points.rbegin(), backward.points.rend());
        polyline.widths.insert(polyline.widths.begin(), backward.widths.rbegin(), backward.widths.rend());
        polyline.endpoints.first = backward.endpoints.second;
        if (polyline.points.front() == polyline.points.back())
            polyline.endpoints = { false, false };
        out.emplace_back(std::move(polyline));
    }
}

void MedialAxis::build(Polylines &out)
{
    ThickPolylines chains;
    build(chains);
    out.reserve(out.size() + chains.size());
    for (ThickPolyline &chain : chains)
        out.emplace_back(std::move(chain.points));
}

double MedialAxis::width_at(const VoronoiCell &cell, const Point &p) const
{
    const Line &segment = lines[cell.source_index()];
    if (cell.contains_segment())
        return 2. * std::sqrt(distance_to_squared(segment, p));
    return 2. * (cell_point(lines, cell) - p).to_vec2d().norm();
}

bool MedialAxis::accept_edge(const VoronoiEdge &edge)
{
    const Point        p     = vertex_point(*edge.vertex0());
    const Point        q     = vertex_point(*edge.vertex1());
    const VoronoiCell &own   = *edge.cell();
    const VoronoiCell &other = *edge.twin()->cell();
    const double       w0    = width_at(other, p);
    const double       w1    = width_at(own, q);
    const double       eps   = scaled_epsilon();

    const bool thin = w0 < eps || w1 < eps;
    if (own.contains_segment() && other.contains_segment()) {
        double alpha = std::abs(lines[other.source_index()].orientation() - lines[own.source_index()].orientation());
        if (alpha > std::numbers::pi)
            alpha = 2. * std::numbers::pi - alpha;
        // Segments more than 22.5 degrees away from facing each other head-on:
        // a long edge between them runs into a corner, not along a narrow strip.
        if (std::numbers::pi - alpha > std::numbers::pi / 8. && (thin || (q - p).to_vec2d().norm() >= min_width))
            return false;
    } else if (thin) {
        return false;
    }
    if (!((w0 >= min_width || w1 >= min_width) && (w0 <= max_width || w1 <= max_width)))
        return false;

    EdgePairState &state = state_of(edge);
    if (edge_index(edge) % 2 == 0) {
        state.start_width = w0;
        state.end_width   = w1;
    } else {
        state.start_width = w1;
        state.end_width   = w0;
    }
    return true;
}

void MedialAxis::follow_chain(const VoronoiEdge &edge, ThickPolyline &polyline)
{
    for (const VoronoiEdge *e = &edge;;) {
        const VoronoiEdge *t = e->twin();
        const VoronoiEdge *s = t->prev()->twin();
        if (s == t) {
            polyline.endpoints.second = true;
            return;
        }
        const VoronoiEdge *next  = nullptr;
        size_t             count = 0;
        for (; s != t; s = s->prev()->twin()) {
            if (state_of(*s).active) {
                if (count++ == 0)
                    next = s;
            }
        }
        if (count == 0) {
            polyline.endpoints.second = true;
            return;
        }
        if (count > 1)
            return;
        EdgePairState &state = state_of(*next);
        state.active         = false;
        polyline.points.push_back(vertex_point(*next->vertex1()));
        if (edge_index(*next) % 2 == 0) {
            polyline.widths.push_back(state.start_width);
            polyline.widths.push_back(state.end_width);
        } else {
            polyline.widths.push_back(state.end_width);
            polyline.widths.push_back(state.start_width);
        }
        e = next;
    }
}

} // namespace Zintra::Geometry
