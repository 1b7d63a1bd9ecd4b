#include "geometry/VoronoiSides.hpp"

#include <bit>
#include <cstring>

namespace Zintra::Geometry {

namespace {

// Doubles mapped to integers that are ordered like the doubles (reversed) and
// one apart for neighbouring values; +0 and -0 meet.
uint64_t ulp_key(double v)
{
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    constexpr uint64_t sign = uint64_t(1) << 63;
    return (bits & sign) ? bits : sign - bits;
}

bool ulps_close(double a, double b)
{
    const uint64_t ka = ulp_key(a), kb = ulp_key(b);
    return (ka > kb ? ka - kb : kb - ka) <= 128;
}

VoronoiSide merge(VoronoiSide old_side, VoronoiSide new_side)
{
    if (old_side == VoronoiSide::contour)
        return VoronoiSide::contour;
    if (old_side == VoronoiSide::unknown || old_side == new_side)
        return new_side;
    return VoronoiSide::contour;
}

void merge_into(const VoronoiCell &cell, VoronoiSide side) { set_side(cell, merge(side_of(cell), side)); }

VoronoiSide inside_or_outside(VoronoiSide side) { return side == VoronoiSide::outside ? VoronoiSide::outside : VoronoiSide::inside; }

void mark_vertices_on_input(const VoronoiDiagram &diagram, const Lines &lines)
{
    for (const VoronoiEdge &edge : diagram.edges())
        if (const VoronoiVertex *vs = edge.vertex0(); vs != nullptr && vertex_on_source(lines, *edge.cell(), *vs))
            set_side(*vs, VoronoiSide::contour);
}

void mark_secondary_edge_ends(const VoronoiDiagram &diagram, const Lines &lines)
{
    for (const VoronoiEdge &edge : diagram.edges()) {
        const VoronoiVertex *vs = edge.vertex0();
        if (edge.is_primary() || vs == nullptr)
            continue;
        const VoronoiCell   &point_cell = edge.cell()->contains_point() ? *edge.cell() : *edge.twin()->cell();
        const VoronoiVertex *ve         = edge.vertex1();
        if (ve == nullptr || point_coincides(cell_point(lines, point_cell), *vs))
            set_side(*vs, VoronoiSide::contour);
        else
            set_side(*ve, VoronoiSide::contour);
    }
}

void label_from_segments(const VoronoiDiagram &diagram, const Lines &lines)
{
    for (const VoronoiEdge &edge : diagram.edges()) {
        const VoronoiEdge   &twin = *edge.twin();
        const VoronoiVertex *vs = edge.vertex0(), *ve = edge.vertex1();
        if (ve == nullptr) {
            set_side(edge, VoronoiSide::outside);
            const VoronoiSide far_side = edge.is_primary() ? VoronoiSide::outside : VoronoiSide::contour;
            set_side(twin, far_side);
            if (vs != nullptr)
                set_side(*vs, far_side);
            const bool         edge_cell_is_point = edge.cell()->contains_point();
            const VoronoiCell &x = edge_cell_is_point ? *edge.cell() : *twin.cell();
            const VoronoiCell &y = edge_cell_is_point ? *twin.cell() : *edge.cell();
            merge_into(x, VoronoiSide::outside);
            merge_into(y, y.contains_point() ? VoronoiSide::outside : VoronoiSide::contour);
            continue;
        }
        if (vs == nullptr)
            continue;
        const VoronoiCell *segment_cell = edge.cell()->contains_segment() ? edge.cell()
            : twin.cell()->contains_segment()                             ? twin.cell()
                                                                          : nullptr;
        if (segment_cell == nullptr)
            continue;
        const VoronoiCell &other = segment_cell == edge.cell() ? *twin.cell() : *edge.cell();
        if (side_of(*ve) == VoronoiSide::contour) {
            set_side(edge, VoronoiSide::contour);
            continue;
        }
        const Line  &segment = lines[segment_cell->source_index()];
        const Point  ab      = segment.b - segment.a;
        const double cross   = (ve->x() - double(segment.a.x)) * double(ab.y) - (ve->y() - double(segment.a.y)) * double(ab.x);
        const VoronoiSide side = cross > 0. ? VoronoiSide::outside : VoronoiSide::inside;
        const bool        on   = side_of(*vs) == VoronoiSide::contour;
        const VoronoiSide near = on ? VoronoiSide::contour : side;
        set_side(*ve, side);
        set_side(edge, side);
        set_side(*vs, near);
        set_side(twin, near);
        merge_into(*segment_cell, near);
        merge_into(other, on && other.contains_segment() ? VoronoiSide::contour : side);
    }
}

void propagate(const VoronoiDiagram &diagram)
{
    std::vector<const VoronoiCell *> stack;
    auto push_if_differs = [&stack](const VoronoiCell &cell, VoronoiSide before, VoronoiSide side) {
        if (before != side) {
            set_side(cell, merge(before, side));
            stack.push_back(&cell);
        }
    };
    for (const VoronoiEdge &edge : diagram.edges()) {
        if (side_of(edge) != VoronoiSide::unknown)
            continue;
        const VoronoiEdge &twin = *edge.twin();
        VoronoiSide c = side_of(*edge.cell());
        if (c == VoronoiSide::unknown)
            c = side_of(*twin.cell());
        if (c == VoronoiSide::unknown) {
            const VoronoiSide vs_side = edge.vertex0() ? side_of(*edge.vertex0()) : VoronoiSide::unknown;
            if (vs_side == VoronoiSide::unknown)
                continue;
            c = vs_side == VoronoiSide::outside ? VoronoiSide::outside : VoronoiSide::inside;
        }
        const VoronoiSide label = inside_or_outside(c);
        set_side(edge, label);
        set_side(twin, label);
        if (edge.vertex0() != nullptr)
            set_side(*edge.vertex0(), label);
        if (edge.vertex1() != nullptr)
            set_side(*edge.vertex1(), label);
        const VoronoiSide twin_cell_before = side_of(*twin.cell());
        push_if_differs(*edge.cell(), side_of(*edge.cell()), c);
        push_if_differs(*twin.cell(), twin_cell_before, c);
    }
    while (!stack.empty()) {
        const VoronoiCell &cell = *stack.back();
        stack.pop_back();
        const VoronoiSide d = side_of(cell);
        const VoronoiEdge *start = cell.incident_edge();
        if (start == nullptr)
            continue;
        const VoronoiEdge *edge = start;
        do {
            if (side_of(*edge) == VoronoiSide::unknown) {
                set_side(*edge, inside_or_outside(d));
                set_side(*edge->twin(), inside_or_outside(d));
                const VoronoiCell &neighbour = *edge->twin()->cell();
                push_if_differs(neighbour, side_of(neighbour), d);
            }
            edge = edge->next();
        } while (edge != start);
    }
}

} // namespace

bool point_coincides(const Point &point, const VoronoiVertex &vertex)
{
    return ulps_close(double(point.x), vertex.x()) && ulps_close(double(point.y), vertex.y());
}

Point cell_point(const Lines &lines, const VoronoiCell &cell)
{
    const Line &segment = lines[cell.source_index()];
    return cell.source_category() == boost::polygon::SOURCE_CATEGORY_SEGMENT_START_POINT ? segment.a : segment.b;
}

bool vertex_on_source(const Lines &lines, const VoronoiCell &cell, const VoronoiVertex &vertex)
{
    if (cell.contains_point())
        return point_coincides(cell_point(lines, cell), vertex);
    const Line &segment = lines[cell.source_index()];
    return point_coincides(segment.a, vertex) || point_coincides(segment.b, vertex);
}

void reset_sides(VoronoiDiagram &diagram)
{
    for (const VoronoiVertex &v : diagram.vertices())
        set_side(v, VoronoiSide::unknown);
    for (const VoronoiEdge &e : diagram.edges())
        set_side(e, VoronoiSide::unknown);
    for (const VoronoiCell &c : diagram.cells())
        set_side(c, VoronoiSide::unknown);
}

void classify_sides(VoronoiDiagram &diagram, const Lines &lines)
{
    reset_sides(diagram);
    mark_vertices_on_input(diagram, lines);
    mark_secondary_edge_ends(diagram, lines);
    label_from_segments(diagram, lines);
    propagate(diagram);
}

} // namespace Zintra::Geometry
