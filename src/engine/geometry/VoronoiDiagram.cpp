#include "geometry/VoronoiDiagram.hpp"

#include <boost/log/trivial.hpp>

#include <limits>

namespace Zintra::Geometry {

namespace {

// The builder's predicates negate coordinates, so the most negative 32-bit
// value is refused too: the accepted range is symmetric.
bool fits_int32(coord_t v) { return v >= -coord_t(std::numeric_limits<int32_t>::max()) && v <= std::numeric_limits<int32_t>::max(); }
bool fits_int32(const Point &p) { return fits_int32(p.x) && fits_int32(p.y); }

const char *issue_text(VoronoiDiagram::Issue issue)
{
    using Issue = VoronoiDiagram::Issue;
    switch (issue) {
    case Issue::non_finite_vertex: return "finite Voronoi vertex with non finite vertex";
    case Issue::missing_vertex: return "missing Voronoi vertex";
    case Issue::non_planar: return "non-planar Voronoi diagram";
    case Issue::edge_crosses_input: return "Voronoi edge intersecting input segment";
    default: return "unknown Voronoi diagram issue";
    }
}

template<typename T> size_t index_of(const T *element, const std::vector<T> &list) { return size_t(element - list.data()); }

} // namespace

void VoronoiDiagram::insert_segment(boost::polygon::voronoi_builder<int32_t> &builder, const Point &a, const Point &b)
{
    // The builder takes 32-bit coordinates; narrowing would move the segment.
    if (!fits_int32(a) || !fits_int32(b))
        throw InvalidArgument("Voronoi input coordinate outside the 32-bit range");
    builder.insert_segment(int32_t(a.x), int32_t(a.y), int32_t(b.x), int32_t(b.y));
}

bool VoronoiDiagram::fits_builder(const Lines &lines)
{
    return std::all_of(lines.begin(), lines.end(), [](const Line &l) { return fits_int32(l.a) && fits_int32(l.b); });
}

void VoronoiDiagram::log_first_detection(Issue issue)
{
    const bool known = issue != Issue::unknown;
    const std::string message = std::string("Detected ") + issue_text(issue) + ", input polygons will be rotated back and forth.";
    if (known)
        BOOST_LOG_TRIVIAL(warning) << message;
    else
        BOOST_LOG_TRIVIAL(error) << message;
}

void VoronoiDiagram::log_repair_failure(Issue issue)
{
    BOOST_LOG_TRIVIAL(error) << "Detected " << issue_text(issue) << " even after the rotation of input.";
}

void VoronoiDiagram::reset_diagram()
{
    // The library's construction appends to what its diagram holds.
    builder_diagram.clear();
    own_vertices.clear();
    own_edges.clear();
    own_cells.clear();
    own_copy_in_use = false;
}

bool VoronoiDiagram::has_non_finite_vertex() const
{
    for (const VoronoiEdge &edge : edges())
        if (edge.vertex0() != nullptr && edge.vertex1() != nullptr &&
            (!is_finite_vertex(*edge.vertex0()) || !is_finite_vertex(*edge.vertex1())))
            return true;
    return false;
}

VoronoiDiagram::Issue VoronoiDiagram::check_segment_cell(const SegmentCellEdges &run, const Point &a, const Point &b) const
{
    if (run.first_edge == nullptr || run.last_edge == nullptr || run.first_edge == run.last_edge)
        return Issue::missing_vertex;
    const double ax = double(a.x), ay = double(a.y), dx = double(b.x) - ax, dy = double(b.y) - ay;
    for (const VoronoiEdge *edge = run.first_edge; edge != run.last_edge; edge = edge->next()) {
        if (edge->vertex0() == nullptr || edge->vertex1() == nullptr)
            return Issue::missing_vertex;
        const VoronoiVertex &v = *edge->vertex1();
        if ((v.y() - ay) * dx - (v.x() - ax) * dy < 0.)
            return Issue::edge_crosses_input;
    }
    return Issue::none;
}

void VoronoiDiagram::adopt_diagram(const VD &d)
{
    own_edges.clear();
    own_cells.clear();
    own_vertices.clear();

    own_edges.reserve(d.edges().size());
    for (const VoronoiEdge &e : d.edges()) {
        own_edges.emplace_back(e.is_linear(), e.is_primary());
        own_edges.back().color(e.color());
    }
    own_cells.reserve(d.cells().size());
    for (const VoronoiCell &c : d.cells()) {
        own_cells.emplace_back(c.source_index(), c.source_category());
        own_cells.back().color(c.color());
        if (c.incident_edge() != nullptr)
            own_cells.back().incident_edge(&own_edges[index_of(c.incident_edge(), d.edges())]);
    }
    own_vertices.reserve(d.vertices().size());
    for (const VoronoiVertex &v : d.vertices()) {
        own_vertices.emplace_back(v.x(), v.y());
        own_vertices.back().color(v.color());
        if (v.incident_edge() != nullptr)
            own_vertices.back().incident_edge(&own_edges[index_of(v.incident_edge(), d.edges())]);
    }
    for (size_t j = 0; j < d.edges().size(); ++j) {
        const VoronoiEdge &e   = d.edges()[j];
        VoronoiEdge       &own = own_edges[j];
        if (e.cell() != nullptr)
            own.cell(&own_cells[index_of(e.cell(), d.cells())]);
        if (e.vertex0() != nullptr)
            own.vertex0(&own_vertices[index_of(e.vertex0(), d.vertices())]);
        if (e.twin() != nullptr)
            own.twin(&own_edges[index_of(e.twin(), d.edges())]);
        if (e.next() != nullptr)
            own.next(&own_edges[index_of(e.next(), d.edges())]);
        if (e.prev() != nullptr)
            own.prev(&own_edges[index_of(e.prev(), d.edges())]);
    }
    builder_diagram.clear();
    own_copy_in_use = true;
}

void VoronoiDiagram::build_adopted(const Lines &lines)
{
    boost::polygon::voronoi_builder<int32_t> builder;
    for (const Line &line : lines)
        insert_segment(builder, line.a, line.b);
    VD diagram;
    builder.construct(&diagram);
    adopt_diagram(diagram);
}

void VoronoiDiagram::restore_rotation(const Lines &rotated, double angle, const std::function<Point(size_t, bool)> &input_point)
{
    // Colour value 2 (i + 1) marks the start point of segment i, 2 (i + 1) + 1 its end point.
    for (const VoronoiCell &cell : own_cells) {
        if (cell.incident_edge() == nullptr || !cell.contains_segment())
            continue;
        const SegmentCellEdges run = segment_cell_edges(cell, rotated.cbegin(), rotated.cend());
        if (run.first_edge == nullptr || run.last_edge == nullptr || run.first_edge == run.last_edge)
            continue;
        const size_t mark = 2 * (cell.source_index() + 1);
        if (const VoronoiVertex *v = run.last_edge->vertex1(); v->color() == 0)
            v->color(mark);
        if (const VoronoiVertex *v = run.first_edge->vertex0(); v->color() == 0)
            v->color(mark + 1);
    }
    for (VoronoiVertex &v : own_vertices) {
        const size_t mark = v.color();
        if (mark == 0) {
            v = rotated_vertex(v, -angle);
        } else {
            const Point p = input_point(mark / 2 - 1, mark % 2 == 1);
            VoronoiVertex exact(double(p.x), double(p.y));
            exact.incident_edge(v.incident_edge());
            v = exact;
        }
        v.color(0);
    }
}

} // namespace Zintra::Geometry
