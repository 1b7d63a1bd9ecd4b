// The cut of a monotonic sweep's linked scan lines into sweep regions:
// stretches of consecutive lines with one run each, joined run to run, with
// the regions bordering each one on the left and right and what it costs to
// print a region starting at its bottom or at its top.
#pragma once

#include "fill/ScanLines.hpp"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace Zintra {

struct RunRef
{
    int32_t line   = 0;
    int32_t bottom = 0;
    int32_t top    = 0;

    bool operator==(const RunRef &) const = default;
};

struct SweepRegion
{
    RunRef left;
    RunRef right;
    // Millimetres, after removing the cheaper direction's share.
    float cost_from_bottom = 0.f;
    float cost_from_top    = 0.f;
    bool  odd_lines        = false;
    // Sorted by position in the owning list, which must not be resized once these are set.
    std::vector<SweepRegion *> left_neighbours;
    std::vector<SweepRegion *> right_neighbours;

    // The crossing a print of the region starts at (on its left line) and ends at (on its right line).
    size_t entry_crossing(bool flipped) const { return size_t(flipped ? left.top : left.bottom); }
    size_t exit_crossing(bool flipped) const { return size_t(flipped == odd_lines ? right.bottom : right.top); }
};
using SweepRegions = std::vector<SweepRegion>;

// Inserts a phony OuterTop / OuterBottom pair between two inner runs of one
// line that no vertical link joins, so that each becomes its own run.
void split_pinched_runs(ScanLines &lines);
SweepRegions build_sweep_regions(ScanLines &lines);
void connect_sweep_regions(SweepRegions &regions, const InsetOutlines &outlines, const ScanLines &lines);

using CrossingSpan = std::optional<std::pair<size_t, size_t>>;
// The (bottom, top) crossings of the runs on the neighbouring line that the
// run from crossing b to crossing t of line `line` touches.
CrossingSpan left_run_span(const ScanLines &lines, size_t b, size_t t, size_t line, size_t left_line);
CrossingSpan right_run_span(const ScanLines &lines, size_t b, size_t t, size_t line, size_t right_line);

// Millimetres of connections between the region's lines printed in that direction.
float sweep_region_cost(const SweepRegion &region, bool flipped, const InsetOutlines &outlines, const ScanLines &lines);

// The partner of a crossing's vertical link of that kind and whether it is the
// crossing's prev link; -1 when it has none that is Open.
struct VerticalLink
{
    int32_t partner  = -1;
    bool    via_prev = false;
};
VerticalLink open_vertical_link(const ScanCrossing &c, LinkKind kind);

// Walks the run of one region line from crossing c (up from a bottom kind,
// down from a top kind), following Open vertical links around the holes at
// the run's ends. on_end(k) is called at each such end crossing reached and
// on_link(k, link) when the walk follows a link from it. Returns the
// crossing where the walk stopped and the side partner on the next line
// that decides where the region continues (-1 none).
template<typename OnEnd, typename OnLink>
std::pair<size_t, int32_t> walk_region_run(const ScanLine &line, size_t c, OnEnd &&on_end, OnLink &&on_link)
{
    const auto  &cs = line.crossings;
    const bool   up = cs[c].is_bottom();
    int32_t      r  = cs[c].next_link == LinkKind::Side ? cs[c].next : -1;
    size_t       k  = c;
    for (;;) {
        if (up ? k + 1 >= cs.size() : k == 0)
            return { k, r };
        const size_t reached = up ? k + 1 : k - 1;
        if (!cs[reached].is_inner())
            return { k, r };
        k = reached;
        for (;;) {
            const ScanCrossing &q = cs[k];
            if (q.next_link == LinkKind::Side && q.next >= 0)
                r = up ? std::max(r, q.next) : q.next;
            const bool at_end = up ? q.kind == CrossingKind::InnerTop && k + 1 < cs.size() &&
                                         cs[k + 1].kind == CrossingKind::OuterTop
                                   : q.kind == CrossingKind::InnerBottom && k > 0 &&
                                         cs[k - 1].kind == CrossingKind::OuterBottom;
            if (!at_end)
                break;
            on_end(k);
            const VerticalLink link = open_vertical_link(q, up ? LinkKind::Up : LinkKind::Down);
            if (link.partner < 0 || (up ? size_t(link.partner) <= k : size_t(link.partner) >= k))
                return { k, r };
            on_link(k, link);
            k = size_t(link.partner);
        }
    }
}

} // namespace Zintra
