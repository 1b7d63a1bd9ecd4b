#include "perimeters/arachne/LineStitcher.hpp"

#include "perimeters/arachne/CellGrids.hpp"
#include "perimeters/arachne/IntegerVectors.hpp"
#include "perimeters/arachne/PathsPointIndex.hpp"

#include <algorithm>
#include <limits>
#include <optional>

namespace Zintra::Arachne {

namespace {

using LineEnd = PathsPointIndex<ExtrusionLines>;

struct LineEndLocator
{
    const Point &operator()(const LineEnd &e) const { return e.point(); }
};

using LineEndGrid = PointCellGrid<LineEnd, LineEndLocator>;

struct Attachment
{
    LineEnd end;
    bool    closing = false;
};

// Grows the chain at its last junction until nothing fits; true when it closed.
bool grow_chain(ExtrusionLine &chain, bool &should_close, bool reverse_direction,
                const LineEndGrid &grid, std::vector<bool> &processed, int64_t max_distance, int64_t snap_distance)
{
    const int64_t closing_preference = scaled(0.01);
    int64_t       chain_length       = chain.length();
    while (true) {
        const Point               from = chain.junctions.back().position;
        std::optional<Attachment> best;
        int64_t                   best_distance = std::numeric_limits<int64_t>::max();
        grid.visit_nearby(from, max_distance, [&](const LineEnd &end) {
            const ExtrusionLine &line = end.path();
            const Point         &q    = end.point();
            int64_t              dist = truncated_distance(q, from);
            if (dist > max_distance)
                return true;
            const bool closing = length_squared(q - chain.junctions.front().position) < snap_distance * snap_distance;
            if (closing) {
                if (dist + chain_length < 3 * max_distance || chain.size() <= 2)
                    return true;
                dist += should_close ? -closing_preference : closing_preference;
            } else if (processed[end.poly_idx])
                return true;
            const bool reverses = (end.point_idx != 0) != reverse_direction;
            if (reverses && !can_reverse(line))
                return true;
            if (!can_join(line, chain))
                return true;
            if (dist < best_distance) {
                best          = Attachment{ end, closing };
                best_distance = dist;
            }
            return dist >= snap_distance;
        });
        if (!best)
            return false;
        if (best->closing)
            return true;

        const ExtrusionLine &line       = best->end.path();
        const Point         &q          = best->end.point();
        const bool           skip_first = truncated_distance(chain.junctions.back().position, q) < snap_distance;
        const size_t         before     = chain.size();
        if (best->end.point_idx != 0)
            chain.junctions.insert(chain.junctions.end(), line.junctions.rbegin() + (skip_first ? 1 : 0),
                                   line.junctions.rend());
        else
            chain.junctions.insert(chain.junctions.end(), line.junctions.begin() + (skip_first ? 1 : 0),
                                   line.junctions.end());
        for (size_t k = before; k < chain.size(); ++k)
            chain_length += truncated_distance(chain.junctions[k - 1].position, chain.junctions[k].position);
        should_close = should_close && !line.is_odd;
        processed[best->end.poly_idx] = true;
    }
}

} // namespace

void LineStitcher::stitchLines(const ExtrusionLines &lines, ExtrusionLines &open_lines, ExtrusionLines &closed_lines,
                               int64_t max_stitch_distance, int64_t snap_distance)
{
    if (lines.empty())
        return;
    LineEndGrid grid(max_stitch_distance, 2 * lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].empty()) {
            grid.insert(LineEnd(&lines, uint32_t(i), 0));
            grid.insert(LineEnd(&lines, uint32_t(i), uint32_t(lines[i].size() - 1)));
        }

    std::vector<bool> processed(lines.size(), false);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (processed[i])
            continue;
        processed[i] = true;
        // A line without junctions has no ends to stitch; it passes on as it is.
        if (lines[i].empty()) {
            open_lines.push_back(lines[i]);
            continue;
        }
        bool          should_close = lines[i].is_odd;
        ExtrusionLine chain        = lines[i];
        bool          closed       = grow_chain(chain, should_close, false, grid, processed, max_stitch_distance,
                                                snap_distance);
        if (!closed) {
            std::reverse(chain.junctions.begin(), chain.junctions.end());
            closed = grow_chain(chain, should_close, true, grid, processed, max_stitch_distance, snap_distance);
            // Either way the chain runs backwards now; an even line keeps its input direction.
            if (closed || !lines[i].is_odd)
                std::reverse(chain.junctions.begin(), chain.junctions.end());
        }
        (closed ? closed_lines : open_lines).push_back(std::move(chain));
    }
}

} // namespace Zintra::Arachne
