#include "fill/ScanGraphTracer.hpp"

#include <cstdlib>

namespace Zintra {

namespace {

class Tracer
{
public:
    Tracer(const InsetOutlines &outlines, ScanLines &lines, Polylines &out) : m_outlines(outlines), m_lines(lines), m_out(out) {}

    void run()
    {
        for (ScanLine &line : m_lines)
            for (size_t k = 0; k + 1 < line.crossings.size(); ++k)
                if (line.crossings[k].kind == CrossingKind::OuterBottom && line.crossings[k + 1].kind == CrossingKind::OuterTop)
                    line.crossings[k].run_taken = true;
        size_t l = 0, h = 0;
        while (find_start(l, h)) {
            m_out.emplace_back();
            m_out.back().points.push_back(point(l, h));
            trace_from(l, h);
        }
    }

private:
    ScanCrossing &at(size_t l, size_t h) { return m_lines[l].crossings[h]; }
    Point point(size_t l, size_t h) const { return m_lines[l].point(h); }
    Points &points() { return m_out.back().points; }

    // Starting crossings only ever lose their eligibility, so the search resumes where it stopped.
    bool find_start(size_t &l, size_t &h)
    {
        for (; l < m_lines.size(); ++l, h = 0)
            for (auto &cs = m_lines[l].crossings; h < cs.size(); ++h) {
                if (cs[h].kind == CrossingKind::OuterBottom && !cs[h].run_taken)
                    return true;
                if (cs[h].kind == CrossingKind::OuterTop && h > 0 && !cs[h - 1].run_taken)
                    return true;
            }
        return false;
    }

    // The crossing beyond c on its own line, away from its run, is not inner.
    bool at_outer_end(size_t l, size_t h)
    {
        const auto &cs = m_lines[l].crossings;
        const size_t beyond = cs[h].is_bottom() ? h - 1 : h + 1;
        return !cs[beyond].is_inner();
    }

    bool run_free(size_t l, size_t h)
    {
        return at(l, h).is_bottom() ? !at(l, h).run_taken : !at(l, h - 1).run_taken;
    }

    void trace_from(size_t l, size_t h)
    {
        for (;;) {
            // Walk the run of the current crossing to its far end.
            auto &cs = m_lines[l].crossings;
            if (cs[h].is_top()) {
                if (cs[h].kind == CrossingKind::InnerTop)
                    cs[h].run_taken = true;
                do
                    cs[--h].run_taken = true;
                while (cs[h].kind != CrossingKind::OuterBottom);
                if (!cs[h + 1].is_inner())
                    return finish(l, h);
                ++h;
            } else {
                if (cs[h].kind == CrossingKind::InnerBottom)
                    --h;
                for (;;) {
                    cs[h].run_taken = true;
                    if (cs[h + 1].kind == CrossingKind::OuterTop)
                        break;
                    ++h;
                }
                if (!cs[h].is_inner())
                    return finish(l, h + 1);
            }
            if (follow_side_link(l, h) || follow_vertical_link(l, h))
                continue;
            return finish(l, cs[h].is_top() ? h + 1 : h - 1);
        }
    }

    bool follow_side_link(size_t &l, size_t &h)
    {
        ScanCrossing &q = at(l, h);
        const int32_t left  = q.prev_link == LinkKind::Side ? q.prev : -1;
        const int32_t right = q.next_link == LinkKind::Side ? q.next : -1;
        const bool can_left = left >= 0 && at_outer_end(l - 1, size_t(left)) && q.prev_quality == LinkQuality::Open &&
                              !at(l - 1, size_t(left)).boundary_taken && run_free(l - 1, size_t(left));
        const bool can_right = right >= 0 && at_outer_end(l + 1, size_t(right)) && q.next_quality == LinkQuality::Open &&
                               !q.boundary_taken && run_free(l + 1, size_t(right));
        if (left >= 0)
            at(l - 1, size_t(left)).boundary_taken = true;
        if (right >= 0)
            q.boundary_taken = true;
        if (!can_left && !can_right)
            return false;
        const bool go_right = can_right && (!can_left || side_link_length(m_outlines, m_lines, l - 1, size_t(left), h) >
                                                             side_link_length(m_outlines, m_lines, l, h, size_t(right)));
        const size_t tl = go_right ? l + 1 : l - 1;
        const size_t th = size_t(go_right ? right : left);
        const ScanCrossing &t = at(tl, th);
        const Polygon &contour = m_outlines.contour(q.contour);
        points().push_back(point(l, h));
        if (q.is_bottom() == go_right)
            append_contour_forward(points(), contour, q.segment, t.segment);
        else
            append_contour_backward(points(), contour, q.segment, t.segment);
        points().push_back(point(tl, th));
        l = tl;
        h = th;
        return true;
    }

    bool follow_vertical_link(size_t l, size_t &h)
    {
        auto         &cs       = m_lines[l].crossings;
        ScanCrossing &q        = cs[h];
        const bool    going_up = q.is_top();
        const LinkKind wanted  = going_up ? LinkKind::Up : LinkKind::Down;
        const bool     via_prev = q.prev_link == wanted;
        if (!via_prev && q.next_link != wanted)
            return false;
        const int32_t     o       = via_prev ? q.prev : q.next;
        const LinkQuality quality = via_prev ? q.prev_quality : q.next_quality;
        if (o < 0 || quality == LinkQuality::Blocked)
            return false;
        const size_t partner = size_t(o);
        if (going_up ? cs[partner].run_taken : cs[partner - 1].run_taken)
            return false;
        points().push_back(point(l, h));
        if (quality == LinkQuality::Open) {
            if (via_prev == going_up)
                append_contour_forward(points(), m_outlines.contour(q.contour), q.segment, cs[partner].segment);
            else
                append_contour_backward(points(), m_outlines.contour(q.contour), q.segment, cs[partner].segment);
            points().push_back(point(l, partner));
        } else {
            m_out.emplace_back();
            points().push_back(point(l, partner));
        }
        if (going_up) {
            for (size_t k = h; k < partner; ++k)
                cs[k].run_taken = true;
            cs[h].boundary_taken = cs[h + 1].boundary_taken = true;
        } else {
            for (size_t k = partner; k < h; ++k)
                cs[k].run_taken = true;
            cs[h].boundary_taken = cs[h - 1].boundary_taken = true;
        }
        h = partner;
        return true;
    }

    // Ends the current polyline at crossing (l, h); drops it when it is degenerate.
    void finish(size_t l, size_t h)
    {
        Polyline &polyline = m_out.back();
        polyline.points.push_back(point(l, h));
        polyline.remove_repeated_points();
        const Points &pts = polyline.points;
        if (pts.size() < 2 ||
            (pts.size() == 2 && std::llabs(pts[0].x - pts[1].x) <= 100 && std::llabs(pts[0].y - pts[1].y) <= 100))
            m_out.pop_back();
    }

    const InsetOutlines &m_outlines;
    ScanLines           &m_lines;
    Polylines           &m_out;
};

} // namespace

void trace_scan_graph(const InsetOutlines &outlines, ScanLines &lines, Polylines &out)
{
    Tracer(outlines, lines, out).run();
}

} // namespace Zintra
