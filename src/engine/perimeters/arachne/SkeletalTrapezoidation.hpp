// The variable-width wall planner of one outline: cuts the area into quads
// along the Voronoi diagram of the outline's segments, decides how many beads
// fit along the middle of the region and where the count changes, and turns
// that into wall lines of varying width per inset.
#pragma once

#include "geometry/Polygon.hpp"
#include "geometry/VoronoiDiagram.hpp"
#include "perimeters/arachne/BeadingStrategy/BeadingStrategy.hpp"
#include "perimeters/arachne/ExtrusionLine.hpp"
#include "perimeters/arachne/PolygonSegmentRef.hpp"
#include "perimeters/arachne/SkeletalTrapezoidationGraph.hpp"

#include <memory>
#include <unordered_map>
#include <vector>

namespace Zintra::Arachne {

class WalkGuard;

class SkeletalTrapezoidation
{
public:
    using Edge              = SkeletalTrapezoidationGraph::Edge;
    using Node              = SkeletalTrapezoidationGraph::Node;
    using Beading           = BeadingStrategy::Beading;
    using BeadingPropagation = SkeletalTrapezoidationJoint::BeadingPropagation;
    using TransitionMiddle  = SkeletalTrapezoidationEdge::TransitionMiddle;
    using TransitionEnd     = SkeletalTrapezoidationEdge::TransitionEnd;
    using TransitionMiddles = SkeletalTrapezoidationEdge::TransitionMiddles;
    using TransitionEnds    = SkeletalTrapezoidationEdge::TransitionEnds;

    // The strategy is borrowed and must outlive the planner.
    SkeletalTrapezoidation(const Polygons &polygons, const BeadingStrategy &strategy, double transitioning_angle,
                           coord_t discretization_step, coord_t transition_filter_distance,
                           coord_t transition_filter_deviation, coord_t propagation_distance);

    // Appends the planned wall lines to output, indexed by inset.
    void plan_walls(WallLinesPerInset &output, bool filter_outermost_central_edges);

    const SkeletalTrapezoidationGraph &graph() const { return m_graph; }

    // Beading blends: ratio 1 is all left, 0 all right.
    static Beading blend_beadings(const Beading &left, float ratio, const Beading &right);
    static Beading blend_beadings(const Beading &left, float ratio, const Beading &right, coord_t switching_radius);

private:
    using VoronoiEdge   = Geometry::VoronoiEdge;
    using VoronoiVertex = Geometry::VoronoiVertex;
    using VoronoiCell   = Geometry::VoronoiCell;

    struct CellRange
    {
        Point              start_point;
        Point              end_point;
        const VoronoiEdge *first_edge = nullptr;
        const VoronoiEdge *last_edge  = nullptr;
    };

    // Building the graph.
    void   build_graph(const Polygons &polygons);
    bool   point_cell_range(const VoronoiCell &cell, CellRange &range) const;
    bool   cell_range_convertible(const CellRange &range) const;
    void   copy_voronoi_edge(const Point &from, const Point &to, const VoronoiEdge &edge, Edge *&prev_edge,
                             const Point &start_source_point, const Point &end_source_point);
    void   copy_twin_chain_backwards(const VoronoiEdge &edge, Edge *&prev_edge, const Point &start_source_point,
                                     const Point &end_source_point);
    Node  *node_for_vertex(const VoronoiVertex *vertex, const Point &p);
    Points discretize_voronoi_edge(const VoronoiEdge &edge) const;
    Points discretize_straight_edge(const Point &start, const Point &end, const Point &left, const Point &right) const;

    // Central edges, bead counts and transition middles.
    void mark_central_edges();
    void unmark_outline_edges();
    void assign_bead_counts();
    void absorb_short_noncentral_regions();
    bool absorb_step(Edge *edge, coord_t bead_count, coord_t travelled, coord_t max_distance, WalkGuard &guard);
    void place_transitions();
    void place_transition_mids(std::vector<std::shared_ptr<TransitionMiddles>> &lists);
    void dissolve_close_transitions();
    std::vector<std::pair<Edge *, TransitionMiddles::iterator>>
         collect_dissolvable_transitions(Edge *edge, const TransitionMiddle &origin, coord_t travelled, coord_t max_distance,
                                         bool going_up, WalkGuard &guard);
    void recount_region(Edge *edge, coord_t from_count, coord_t to_count, WalkGuard &guard);
    bool absorb_transition_at_central_end(Edge *edge, coord_t travelled, coord_t max_distance, coord_t new_count,
                                          WalkGuard &guard);

    // Transition ends and extra ribs.
    void place_transition_ends(std::vector<std::shared_ptr<TransitionEnds>> &lists);
    bool place_transition_end(Edge *edge, coord_t start_pos, coord_t end_pos, coord_t half_length, float start_rest,
                              float end_rest, int32_t lower_count, std::vector<std::shared_ptr<TransitionEnds>> &lists,
                              WalkGuard &guard);
    bool leads_downward(Edge *outgoing, coord_t travelled, coord_t max_distance, int32_t lower_count, WalkGuard &guard);
    void insert_transition_ends(std::vector<std::shared_ptr<TransitionEnds>> &lists);
    void add_extra_ribs();
    // Splits the rest of a central edge (last, running from `from` to `to` in
    // the original edge) at position along it, unless the position lies at an
    // end whose node already has the count; answers the part after the split.
    Edge *split_at_position(Edge *last, Node *from, Node *to, const Point &a, const Point &ab, coord_t length,
                            coord_t position, coord_t bead_count);

    // Junctions and wall lines.
    void build_wall_lines();
    std::vector<Edge *> sorted_quad_middles();
    void propagate_up(const std::vector<Edge *> &quad_middles);
    void propagate_down(Edge *edge);
    std::shared_ptr<BeadingPropagation> node_beading(Node *node);
    std::shared_ptr<BeadingPropagation> nearest_beading(Node *node, coord_t max_distance);
    std::shared_ptr<BeadingPropagation> keep_beading(Node *node, BeadingPropagation propagation);
    void place_junctions();
    void link_junctions();
    Edge *quad_peak_edge(Edge *quad_start) const;
    void append_wall_segment(const ExtrusionJunction &from, const ExtrusionJunction &to, bool is_odd, bool force_new_line,
                             bool from_is_three_way, bool to_is_three_way);
    void add_peak_dots();

    SkeletalTrapezoidationGraph m_graph;
    const BeadingStrategy      &m_strategy;
    double                      m_transitioning_angle;
    coord_t                     m_discretization_step;
    coord_t                     m_transition_filter_distance;
    coord_t                     m_transition_filter_deviation;
    coord_t                     m_propagation_distance;

    // Valid while radii and links stay unchanged; plan_walls clears it after each pass that splits edges.
    RiseCache                                           m_rise;
    PolygonSegmentRefs                                  m_segments;
    std::unordered_map<const VoronoiEdge *, Edge *>     m_edge_map;
    std::unordered_map<const VoronoiVertex *, Node *>   m_vertex_map;

    // Owned by build_wall_lines while it runs.
    std::vector<std::shared_ptr<BeadingPropagation>> m_node_beadings;
    std::vector<std::shared_ptr<ExtrusionJunctions>> m_edge_junctions;
    WallLinesPerInset                               *m_output = nullptr;
};

} // namespace Zintra::Arachne
