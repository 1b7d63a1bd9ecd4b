// Reading a Voronoi diagram of segments: which input segment or segment end a
// cell stands for, the run of a segment cell's boundary between the segment's
// ends, vertex finiteness and rotation, and the replacement of a parabolic edge
// by straight pieces.
#pragma once

#include "platform/Exception.hpp"
#include "geometry/Line.hpp"
#include "perimeters/arachne/PolygonSegmentRef.hpp"

#include <boost/polygon/voronoi.hpp>

#include <concepts>
#include <cstddef>
#include <iterator>

namespace Zintra::Geometry {

using VD            = boost::polygon::voronoi_diagram<double>;
using VoronoiVertex = VD::vertex_type;
using VoronoiEdge   = VD::edge_type;
using VoronoiCell   = VD::cell_type;

// Segment records with end points a and b (Line and its kin).
template<typename S>
concept EndPointSegment = requires(const S &s) {
    { s.a } -> std::convertible_to<Point>;
    { s.b } -> std::convertible_to<Point>;
};
// Records that carry their segment as a Line member `line`.
template<typename S>
concept LineCarrier = requires(const S &s) {
    { s.line.a } -> std::convertible_to<Point>;
    { s.line.b } -> std::convertible_to<Point>;
};

template<EndPointSegment S> Point segment_start(const S &s) { return s.a; }
template<EndPointSegment S> Point segment_end(const S &s) { return s.b; }
template<LineCarrier S> Point segment_start(const S &s) { return s.line.a; }
template<LineCarrier S> Point segment_end(const S &s) { return s.line.b; }
using Arachne::segment_end;
using Arachne::segment_start;

struct SegmentCellEdges
{
    Point              begin_point;           // the segment's end point b
    Point              end_point;             // the segment's start point a
    const VoronoiEdge *first_edge = nullptr;  // leaves begin_point
    const VoronoiEdge *last_edge  = nullptr;  // arrives at end_point
};

// Throws unless the cell stands for a segment end point of a segment input
// (messages name the calling function in function_message).
void check_point_cell(const VoronoiCell &cell, const char *function_message);
void check_source_index(const VoronoiCell &cell, size_t segment_count);

template<typename It> decltype(auto) get_source_segment(const VoronoiCell &cell, It first, It last)
{
    if (!cell.contains_segment())
        throw InvalidArgument("Voronoi cell doesn't contain a source segment!");
    check_source_index(cell, size_t(std::distance(first, last)));
    return *std::next(first, cell.source_index());
}

template<typename It> Point get_source_point(const VoronoiCell &cell, It first, It last)
{
    check_point_cell(cell, "Function get_source_point() should only be called on point cells!");
    check_source_index(cell, size_t(std::distance(first, last)));
    const auto &segment = *std::next(first, cell.source_index());
    return cell.source_category() == boost::polygon::SOURCE_CATEGORY_SEGMENT_START_POINT ? segment_start(segment) : segment_end(segment);
}

// The reference whose point index names the point of a point cell.
template<typename It> Arachne::PolygonSegmentRef get_source_point_index(const VoronoiCell &cell, It first, It last)
{
    check_point_cell(cell, "Function get_source_point_index() should only be called on point cells!");
    check_source_index(cell, size_t(std::distance(first, last)));
    Arachne::PolygonSegmentRef ref = *std::next(first, cell.source_index());
    if (cell.source_category() == boost::polygon::SOURCE_CATEGORY_SEGMENT_END_POINT)
        ref.point_idx = ref.next_point_idx();
    return ref;
}

// The boundary run of a segment cell from the segment's end point b back to its start point a.
SegmentCellEdges segment_cell_edges(const VoronoiCell &cell, const Point &a, const Point &b);

template<typename It> SegmentCellEdges segment_cell_edges(const VoronoiCell &cell, It first, It last)
{
    const auto &segment = get_source_segment(cell, first, last);
    return segment_cell_edges(cell, segment_start(segment), segment_end(segment));
}

bool is_finite_vertex(const VoronoiVertex &vertex);

// The vertex rotated about the origin, keeping its incident edge and colour value.
VoronoiVertex rotated_vertex(const VoronoiVertex &vertex, double angle);

// Straight pieces along the parabolic edge from start to end between the point
// cell of source_point and the segment cell of source_segment, about
// approximate_step_size apart, with the points where the edge's slope passes
// transitioning_angle and its apex inserted where the edge crosses them.
Points discretize_parabola(const Point &source_point, const Arachne::PolygonSegmentRef &source_segment, const Point &start,
                           const Point &end, coord_t approximate_step_size, float transitioning_angle);

} // namespace Zintra::Geometry
