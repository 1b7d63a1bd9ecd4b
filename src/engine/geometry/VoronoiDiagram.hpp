// The Voronoi diagram of line segments, built by Boost.Polygon and guarded
// against the defects of floating-point construction: a built diagram is
// checked, and a defective one is rebuilt on rotated input and rotated back,
// the segment end points put back exactly.
#pragma once

#include "geometry/VoronoiUtils.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace Zintra::Geometry {

class VoronoiDiagram
{
public:
    enum class Issue : int32_t {
        none,
        non_finite_vertex,
        missing_vertex,
        non_planar,
        edge_crosses_input,
        unknown,
    };

    enum class RepairState : int32_t {
        not_needed,
        repaired,
        failed,
        unknown,
    };

    using vertex_container_type = std::vector<VoronoiVertex>;
    using edge_container_type   = std::vector<VoronoiEdge>;
    using cell_container_type   = std::vector<VoronoiCell>;

    VoronoiDiagram() = default;
    virtual ~VoronoiDiagram() = default;
    // Edges, cells and vertices point into the object's own storage.
    VoronoiDiagram(const VoronoiDiagram &)            = delete;
    VoronoiDiagram &operator=(const VoronoiDiagram &) = delete;
    VoronoiDiagram(VoronoiDiagram &&)                 = delete;
    VoronoiDiagram &operator=(VoronoiDiagram &&)      = delete;

    // Builds the diagram of the segments [first, last); the source index of a
    // cell is its segment's position in the range. With try_repair the result
    // is checked and, when defective, rebuilt on rotated input. Throws
    // InvalidArgument, leaving the object as it was, when a coordinate does not
    // fit in 32 bits.
    template<typename It> void build(It first, It last, bool try_repair)
    {
        boost::polygon::voronoi_builder<int32_t> builder;
        for (It it = first; it != last; ++it)
            insert_segment(builder, segment_start(*it), segment_end(*it));
        reset_diagram();
        builder.construct(&builder_diagram);
        if (!try_repair) {
            m_state = RepairState::unknown;
            m_issue = Issue::unknown;
            return;
        }
        m_issue = detect_issue(first, last);
        if (m_issue == Issue::none) {
            m_state = RepairState::not_needed;
            return;
        }
        log_first_detection(m_issue);
        m_issue = repair_by_rotation(first, last);
        if (m_issue == Issue::none) {
            m_state = RepairState::repaired;
        } else {
            log_repair_failure(m_issue);
            m_state = RepairState::failed;
        }
    }

    const vertex_container_type &vertices() const { return own_copy_in_use ? own_vertices : builder_diagram.vertices(); }
    const edge_container_type   &edges() const { return own_copy_in_use ? own_edges : builder_diagram.edges(); }
    const cell_container_type   &cells() const { return own_copy_in_use ? own_cells : builder_diagram.cells(); }

    Issue       issue() const { return m_issue; }
    RepairState state() const { return m_state; }
    bool        is_own_copy_in_use() const { return own_copy_in_use; }

    // The check of the diagram in use against the range that built it.
    template<typename It> Issue detect_issue(It first, It last) const
    {
        return has_non_finite_vertex() ? Issue::non_finite_vertex : check_segment_cells(first, last);
    }

    // Every segment cell must be bounded by vertices at its segment's ends, and
    // no vertex of its boundary may lie right of the segment.
    template<typename It> Issue check_segment_cells(It first, It last) const
    {
        for (const VoronoiCell &cell : cells()) {
            if (cell.incident_edge() == nullptr || !cell.contains_segment())
                continue;
            const SegmentCellEdges run = segment_cell_edges(cell, first, last);
            const auto &segment        = get_source_segment(cell, first, last);
            if (const Issue issue = check_segment_cell(run, segment_start(segment), segment_end(segment)); issue != Issue::none)
                return issue;
        }
        return Issue::none;
    }

    bool has_non_finite_vertex() const;

    // Rebuilds at each repair angle in turn until one diagram passes the check.
    template<typename It> Issue repair_by_rotation(It first, It last)
    {
        Issue issue = m_issue;
        for (const double angle : repair_angles) {
            issue = rebuild_rotated(first, last, angle);
            if (issue == Issue::none)
                break;
        }
        return issue;
    }

    // One repair attempt: the input rotated by angle is built and checked,
    // then the diagram is rotated back with the segment end points restored
    // exactly. Input that would leave the 32-bit range when rotated is not
    // attempted: the stored issue is returned and the diagram stays as it is.
    template<typename It> Issue rebuild_rotated(It first, It last, double angle)
    {
        const double c = std::cos(angle), s = std::sin(angle);
        Lines rotated;
        rotated.reserve(size_t(std::distance(first, last)));
        for (It it = first; it != last; ++it)
            rotated.emplace_back(segment_start(*it).rotated(c, s), segment_end(*it).rotated(c, s));
        if (!fits_builder(rotated))
            return m_issue;
        build_adopted(rotated);
        const Issue result = detect_issue(rotated.cbegin(), rotated.cend());
        restore_rotation(rotated, angle, [first](size_t idx, bool end_point) {
            const auto &segment = *std::next(first, idx);
            return end_point ? segment_end(segment) : segment_start(segment);
        });
        return result;
    }

    // Copies a library diagram into the own store and makes it the diagram in use.
    void adopt_diagram(const VD &diagram);

    static constexpr double repair_angles[] = { 0.5235987755982988, 0.6283185307179586, 0.4487989505128276,
                                                0.28559933214452665 };

private:
    static void insert_segment(boost::polygon::voronoi_builder<int32_t> &builder, const Point &a, const Point &b);
    static bool fits_builder(const Lines &lines);
    static void log_first_detection(Issue issue);
    static void log_repair_failure(Issue issue);

    void  reset_diagram();
    Issue check_segment_cell(const SegmentCellEdges &run, const Point &a, const Point &b) const;
    void  build_adopted(const Lines &lines);
    // Marks the vertices at segment ends of the rotated diagram, then rotates
    // the others back by angle and moves the marked ones onto input_point.
    void restore_rotation(const Lines &rotated, double angle, const std::function<Point(size_t, bool)> &input_point);

    VD                    builder_diagram;
    vertex_container_type own_vertices;
    edge_container_type   own_edges;
    cell_container_type   own_cells;
    bool                  own_copy_in_use = false;
    RepairState           m_state         = RepairState::unknown;
    Issue                 m_issue         = Issue::unknown;
};

} // namespace Zintra::Geometry
