// The centre lines of the narrow parts of an island: open paths midway between
// facing walls, taken from the inside part of the Voronoi diagram of the
// island's segments, each point carrying the local width of the region and
// each end flagged when it is a free end of the skeleton.
#pragma once

#include "geometry/ExPolygon.hpp"
#include "geometry/Polyline.hpp"
#include "geometry/VoronoiDiagram.hpp"

#include <vector>

namespace Zintra::Geometry {

class MedialAxis
{
public:
    // One per twin pair of diagram edges (edges 2k and 2k + 1 share record k);
    // widths are in the orientation of the pair's even edge.
    struct EdgePairState
    {
        bool   active      = false;
        double start_width = 0.;
        double end_width   = 0.;
    };

    // The island is read, never changed, and must outlive the object.
    MedialAxis(double min_width, double max_width, const ExPolygon &expolygon);

    // Appends one thick polyline per unbranched chain of the skeleton.
    void build(ThickPolylines &out);
    // The same chains without widths or end flags.
    void build(Polylines &out);

    // Whether the edge belongs to the medial axis; on success the pair's widths are stored.
    bool accept_edge(const VoronoiEdge &edge);
    // Grows the polyline from the end vertex of edge along the single active
    // continuation, setting its finish flag where the chain ends freely.
    void follow_chain(const VoronoiEdge &edge, ThickPolyline &polyline);

    const Lines                      &segments() const { return lines; }
    const VoronoiDiagram             &voronoi() const { return diagram; }
    const std::vector<EdgePairState> &states() const { return pair_states; }

private:
    size_t edge_index(const VoronoiEdge &edge) const { return size_t(&edge - diagram.edges().data()); }
    EdgePairState &state_of(const VoronoiEdge &edge) { return pair_states[edge_index(edge) / 2]; }
    // Twice the distance from p to what the cell stands for: its segment or its point.
    double width_at(const VoronoiCell &cell, const Point &p) const;

    const ExPolygon           &expolygon;
    Lines                      lines;
    double                     min_width;
    double                     max_width;
    VoronoiDiagram             diagram;
    std::vector<EdgePairState> pair_states;
};

} // namespace Zintra::Geometry
