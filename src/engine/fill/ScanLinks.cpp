// Links of every scan crossing to its neighbours along the outlines, and the
// contour walks and run ends that the tracers use.
#include "fill/ScanLines.hpp"

#include <cmath>
#include <limits>

namespace Zintra {

namespace {

struct Candidate
{
    int32_t index    = -1;
    int64_t distance = std::numeric_limits<int32_t>::max();
    bool    vertical = false;
};

// Edge distance along a contour of m points, made non-negative.
int64_t wrapped(int64_t distance, int64_t m) { return distance < 0 ? distance + m : distance; }

void consider_side(const ScanCrossing &c, const ScanLine &other, bool towards_next, int64_t m, Candidate &best)
{
    const bool forward = c.is_bottom();
    for (size_t j = 0; j < other.crossings.size(); ++j) {
        const ScanCrossing &p = other.crossings[j];
        if (p.contour != c.contour || p.kind != c.kind)
            continue;
        const int64_t diff = int64_t(c.segment) - int64_t(p.segment);
        const int64_t d    = wrapped(forward == towards_next ? -diff : diff, m);
        if (d < best.distance)
            best = { int32_t(j), d, false };
    }
}

LinkKind vertical_kind(int32_t partner, size_t self) { return size_t(partner) < self ? LinkKind::Down : LinkKind::Up; }

bool inner_between(const ScanLine &line, size_t a, size_t b)
{
    for (size_t k = std::min(a, b) + 1; k < std::max(a, b); ++k)
        if (line.crossings[k].is_inner())
            return true;
    return false;
}

// The contour length of a link from the crossing (line l, index i) to its
// partner; the direction follows the contour for the link and crossing kind.
double link_length(const InsetOutlines &outlines, const ScanLines &lines, size_t l, size_t i, const ScanLine &partner_line,
                   size_t partner, bool is_prev)
{
    const ScanCrossing &c  = lines[l].crossings[i];
    const ScanCrossing &p  = partner_line.crossings[partner];
    const Point         pc = lines[l].point(i);
    const Point         pp = partner_line.point(partner);
    const Polygon      &contour = outlines.contour(c.contour);
    const bool from_partner = is_prev == c.is_bottom();
    return from_partner ? contour_length_between(contour, p.segment, pp, c.segment, pc)
                        : contour_length_between(contour, c.segment, pc, p.segment, pp);
}

const ScanLine &partner_line(const ScanLines &lines, size_t l, LinkKind kind, bool is_prev)
{
    if (kind != LinkKind::Side)
        return lines[l];
    return is_prev ? lines[l - 1] : lines[l + 1];
}

// The partner of the crossing's Up (or Down) link and that link's quality; -1 when none.
std::pair<int32_t, LinkQuality> vertical_link(const ScanCrossing &c, LinkKind kind)
{
    if (c.prev_link == kind)
        return { c.prev, c.prev_quality };
    if (c.next_link == kind)
        return { c.next, c.next_quality };
    return { -1, LinkQuality::Blocked };
}

} // namespace

void link_crossings_along_contours(const InsetOutlines &outlines, ScanLines &lines, const FillParams &params,
                                   coord_t max_link_length)
{
    for (size_t l = 0; l < lines.size(); ++l) {
        ScanLine &line = lines[l];
        for (size_t i = 0; i < line.crossings.size(); ++i) {
            ScanCrossing &c = line.crossings[i];
            const int64_t m = int64_t(outlines.contour(c.contour).size());
            Candidate prev, next;
            if (l > 0)
                consider_side(c, lines[l - 1], false, m, prev);
            if (l + 1 < lines.size())
                consider_side(c, lines[l + 1], true, m, next);
            const bool forward = c.is_bottom();
            for (size_t j = 0; j < line.crossings.size(); ++j) {
                const ScanCrossing &p = line.crossings[j];
                if (j == i || p.contour != c.contour || p.kind == c.kind)
                    continue;
                const int64_t diff    = int64_t(c.segment) - int64_t(p.segment);
                const int64_t to_prev = wrapped(forward ? diff : -diff, m);
                const int64_t to_next = wrapped(forward ? -diff : diff, m);
                if (to_prev < prev.distance)
                    prev = { int32_t(j), to_prev, true };
                if (to_next < next.distance)
                    next = { int32_t(j), to_next, true };
            }
            c.prev      = prev.index;
            c.next      = next.index;
            c.prev_link = prev.vertical ? vertical_kind(prev.index, i) : LinkKind::Side;
            c.next_link = next.vertical ? vertical_kind(next.index, i) : LinkKind::Side;
            if (prev.vertical && inner_between(line, i, size_t(prev.index)))
                c.prev_quality = LinkQuality::Blocked;
            if (next.vertical && inner_between(line, i, size_t(next.index)))
                c.next_quality = LinkQuality::Blocked;
            if (prev.vertical && next.vertical && (size_t(prev.index) > i) == (size_t(next.index) > i))
                c.prev_quality = c.next_quality = LinkQuality::Blocked;

            if (params.infill_anchor_max < 0.05f) {
                for (LinkQuality *q : { &c.prev_quality, &c.next_quality })
                    if (*q == LinkQuality::Open)
                        *q = LinkQuality::Overlong;
            } else if (max_link_length >= 1) {
                const double limit = double(max_link_length);
                if (c.prev >= 0 && c.prev_quality == LinkQuality::Open &&
                    link_length(outlines, lines, l, i, partner_line(lines, l, c.prev_link, true), size_t(c.prev), true) > limit)
                    c.prev_quality = LinkQuality::Overlong;
                if (c.next >= 0 && c.next_quality == LinkQuality::Open &&
                    link_length(outlines, lines, l, i, partner_line(lines, l, c.next_link, false), size_t(c.next), false) > limit)
                    c.next_quality = LinkQuality::Overlong;
            }
        }
        for (ScanCrossing &c : line.crossings) {
            if ((c.prev_link == LinkKind::Up || c.prev_link == LinkKind::Down) && c.prev_quality == LinkQuality::Blocked)
                line.crossings[size_t(c.prev)].prev_quality = LinkQuality::Blocked;
            if ((c.next_link == LinkKind::Up || c.next_link == LinkKind::Down) && c.next_quality == LinkQuality::Blocked)
                line.crossings[size_t(c.next)].next_quality = LinkQuality::Blocked;
        }
    }
}

size_t run_top(const ScanLine &line, size_t crossing)
{
    const auto &cs = line.crossings;
    size_t      c  = crossing;
    for (;;) {
        size_t k = c;
        while (k < cs.size() && cs[k].kind != CrossingKind::InnerTop)
            ++k;
        if (k == cs.size())
            return c;
        if (k + 1 < cs.size() && cs[k + 1].kind == CrossingKind::InnerBottom) {
            c = k + 1;
            continue;
        }
        const auto [partner, quality] = vertical_link(cs[k], LinkKind::Up);
        if (partner < 0 || quality != LinkQuality::Open || size_t(partner) <= k)
            return k;
        c = size_t(partner);
    }
}

size_t run_bottom(const ScanLine &line, size_t crossing)
{
    const auto &cs = line.crossings;
    size_t      c  = crossing;
    for (;;) {
        size_t k = c;
        while (k > 0 && cs[k].kind != CrossingKind::InnerBottom)
            --k;
        if (cs[k].kind != CrossingKind::InnerBottom)
            return c;
        if (k > 0 && cs[k - 1].kind == CrossingKind::InnerTop) {
            c = k - 1;
            continue;
        }
        const auto [partner, quality] = vertical_link(cs[k], LinkKind::Down);
        if (partner < 0 || quality != LinkQuality::Open || size_t(partner) >= k)
            return k;
        c = size_t(partner);
    }
}

double contour_length_between(const Polygon &contour, size_t edge_a, const Point &pa, size_t edge_b, const Point &pb)
{
    if (edge_a == edge_b)
        return std::sqrt(distance_squared(pa, pb));
    const Points &pts = contour.points;
    const size_t  m   = pts.size();
    double        length = std::sqrt(distance_squared(pa, pts[edge_a]));
    size_t        k      = edge_a;
    while (k != (edge_b + m - 1) % m) {
        const size_t next = (k + 1) % m;
        length += std::sqrt(distance_squared(pts[k], pts[next]));
        k = next;
    }
    return length + std::sqrt(distance_squared(pts[k], pb));
}

double side_link_length(const InsetOutlines &outlines, const ScanLines &lines, size_t line, size_t i, size_t j)
{
    const ScanCrossing &c       = lines[line].crossings[i];
    const ScanCrossing &p       = lines[line + 1].crossings[j];
    const Polygon      &contour = outlines.contour(c.contour);
    const Point         pc      = lines[line].point(i);
    const Point         pp      = lines[line + 1].point(j);
    return c.is_bottom() ? contour_length_between(contour, c.segment, pc, p.segment, pp)
                         : contour_length_between(contour, p.segment, pp, c.segment, pc);
}

void append_contour_forward(Points &out, const Polygon &contour, size_t edge_a, size_t edge_b)
{
    const size_t m = contour.size();
    for (size_t k = edge_a; k != edge_b; k = (k + 1) % m)
        out.push_back(contour.points[k]);
}

void append_contour_backward(Points &out, const Polygon &contour, size_t edge_a, size_t edge_b)
{
    const size_t m = contour.size();
    for (size_t k = edge_a; k != edge_b; k = (k + m - 1) % m)
        out.push_back(contour.points[(k + m - 1) % m]);
}

} // namespace Zintra
