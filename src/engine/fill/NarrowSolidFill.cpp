#include "fill/NarrowSolidFill.hpp"

#include "clipping/ClipperUtils.hpp"
#include "fill/BoxedShapes.hpp"
#include "geometry/LinesDistancer.hpp"
#include "geometry/PathBoundingBox.hpp"
#include "geometry/PolygonCleanup.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace Zintra {

namespace {

// Hatch lines shorter than this are candidates for the narrow area.
constexpr double short_line_limit = 4000000.;
// Clusters larger than this many short lines (beyond their long ones) are narrow.
constexpr size_t cluster_size_margin = 5;
// Walks longer than this many nodes repeat the search with one node per segment and long count.
constexpr size_t literal_walk_budget = 200000;

struct HatchSegment
{
    Point a;
    Point b;
    bool  removed = false;

    double length() const { return double(b.y - a.y); }
    bool   overlaps(const HatchSegment &o) const
    {
        return (a.y >= o.a.y && a.y <= o.b.y) || (b.y >= o.a.y && b.y <= o.b.y) || (o.a.y >= a.y && o.a.y <= b.y) ||
               (o.b.y >= a.y && o.b.y <= b.y);
    }
};
using Column = std::vector<HatchSegment>;
using SegmentRef = std::pair<size_t, size_t>;

std::vector<Column> hatch_columns(const Polygons &shrunk, const BoundingBox &box, coord_t h)
{
    Lines edges;
    for (const Polygon &polygon : shrunk) {
        const Lines lines = polygon.lines();
        edges.insert(edges.end(), lines.begin(), lines.end());
    }
    const LinesDistancer distancer(edges);
    const int64_t        n = (box.max.x - box.min.x - 1 + h) / h;
    std::vector<Column>  columns(size_t(std::max<int64_t>(n, 0)));
    if (distancer.empty())
        return columns;
    for (size_t k = 0; k < columns.size(); ++k) {
        const coord_t x = box.min.x + coord_t(k) * h;
        const auto    crossings = distancer.all_intersections(Line(Point(x, box.min.y), Point(x, box.max.y)));
        for (size_t c = 0; c + 1 < crossings.size(); ++c) {
            const Point &p = crossings[c].point, &q = crossings[c + 1].point;
            const Point  mid((p.x + q.x) / 2, (p.y + q.y) / 2);
            if (std::llabs(q.y - p.y) > h && point_in_polygon(mid, distancer) == -1)
                columns[k].push_back({ p, q });
        }
    }
    return columns;
}

// One cluster search from a short segment: the short segments reached
// through overlapping neighbours on the right that end in a large cluster,
// or in a fresh piece that does not touch the column on the left, are removed.
class ClusterSearch
{
public:
    ClusterSearch(std::vector<Column> &columns, size_t i, size_t j) : m_columns(columns), m_seed(i, j) {}

    void run()
    {
        // The walk makes a node per arrival path, which grows exponentially on
        // braided short columns; past the budget each segment and long count is walked once.
        if (!walk(false))
            walk(true);
        for (const SegmentRef &ref : m_set)
            segment(ref).removed = true;
    }

private:
    struct Node
    {
        size_t                  column;
        size_t                  index;
        int                     longs;
        bool                    expanded = false;
        std::vector<SegmentRef> children;
    };

    HatchSegment &segment(const SegmentRef &ref) { return m_columns[ref.first][ref.second]; }

    bool walk(bool once_per_state)
    {
        m_set = { m_seed };
        const HatchSegment &seed = segment(m_seed);
        bool touches_prev = false;
        if (m_seed.first > 0)
            for (const HatchSegment &prev : m_columns[m_seed.first - 1])
                touches_prev |= !prev.removed && prev.overlaps(seed);
        std::set<std::tuple<size_t, size_t, int>> walked;
        std::vector<Node> stack{ Node{ m_seed.first, m_seed.second, 0, false, {} } };
        size_t pushed = 1;
        while (!stack.empty()) {
            Node &x = stack.back();
            const HatchSegment &xs = segment({ x.column, x.index });
            if (!x.expanded) {
                x.expanded = true;
                if (x.column + 1 >= m_columns.size())
                    continue;
                const bool short_ok = xs.length() <= short_line_limit && x.longs < 2;
                const size_t column = x.column;
                const int    longs  = x.longs;
                std::vector<Node> next;
                Column &right = m_columns[column + 1];
                for (size_t l = 0; l < right.size(); ++l) {
                    const HatchSegment &y = right[l];
                    if (y.removed || !y.overlaps(xs) || !(y.length() < short_line_limit || short_ok))
                        continue;
                    const int y_longs = longs + (y.length() >= short_line_limit ? 1 : 0);
                    x.children.emplace_back(column + 1, l);
                    m_set.emplace(column + 1, l);
                    if (once_per_state && !walked.emplace(column + 1, l, y_longs).second)
                        continue;
                    next.push_back(Node{ column + 1, l, y_longs, false, {} });
                }
                pushed += next.size();
                if (!once_per_state && pushed > literal_walk_budget)
                    return false;
                for (Node &node : next)
                    stack.push_back(std::move(node));
                continue;
            }
            const SegmentRef ref(x.column, x.index);
            bool stays = false;
            if (xs.length() < short_line_limit)
                stays = m_set.size() - size_t(x.longs) > cluster_size_margin || (x.children.empty() && !touches_prev);
            if (!stays)
                stays = std::any_of(x.children.begin(), x.children.end(), [this](const SegmentRef &c) { return m_set.count(c) > 0; });
            if (!stays)
                m_set.erase(ref);
            stack.pop_back();
        }
        return true;
    }

    std::vector<Column>  &m_columns;
    SegmentRef            m_seed;
    std::set<SegmentRef>  m_set;
};

void remove_short_clusters(std::vector<Column> &columns)
{
    for (size_t i = 0; i < columns.size(); ++i)
        for (size_t j = 0; j < columns[i].size(); ++j)
            if (!columns[i][j].removed && columns[i][j].length() < short_line_limit)
                ClusterSearch(columns, i, j).run();
}

// The outlines around runs of overlapping segments of neighbouring columns.
Polygons outline_columns(const std::vector<Column> &columns, coord_t h)
{
    const coord_t h2 = h / 2;
    const double  step_squared = 4. * double(h) * double(h);
    struct Chain
    {
        Points lower;
        Points upper;
    };
    Polygons           out;
    std::vector<Chain> open;
    const auto emit = [&out](Chain &chain) {
        Polygon polygon(std::move(chain.lower));
        polygon.points.insert(polygon.points.end(), chain.upper.rbegin(), chain.upper.rend());
        out.push_back(std::move(polygon));
    };
    const auto step_to = [&](Points &side, const Point &to) {
        const Point from = side.back();
        if (distance_squared(from, to) >= step_squared) {
            side.emplace_back(from.x + h2, from.y);
            side.emplace_back(to.x - h2, to.y);
        }
        side.push_back(to);
    };
    for (const Column &column : columns) {
        std::vector<bool>  used(column.size(), false);
        std::vector<Chain> still_open;
        for (Chain &chain : open) {
            const Point n = chain.lower.back(), t = chain.upper.back();
            auto it = std::upper_bound(column.begin(), column.end(), n.y,
                                       [](coord_t y, const HatchSegment &s) { return y < s.b.y; });
            for (; it != column.end() && it->a.y <= t.y && used[size_t(it - column.begin())]; ++it)
                ;
            if (it != column.end() && it->a.y <= t.y) {
                step_to(chain.lower, it->a);
                step_to(chain.upper, it->b);
                used[size_t(it - column.begin())] = true;
                still_open.push_back(std::move(chain));
            } else {
                chain.lower.emplace_back(n.x + h2, n.y);
                chain.upper.emplace_back(t.x + h2, t.y);
                emit(chain);
            }
        }
        open = std::move(still_open);
        for (size_t s = 0; s < column.size(); ++s)
            if (!used[s])
                open.push_back(Chain{ { Point(column[s].a.x - h2, column[s].a.y), column[s].a },
                                      { Point(column[s].b.x - h2, column[s].b.y), column[s].b } });
    }
    for (Chain &chain : open)
        emit(chain);
    return out;
}

} // namespace

std::pair<ExPolygons, ExPolygons> split_narrow_solid_fill(size_t layer_id, const FillGroup &group)
{
    const InfillPattern pattern = group.params.pattern;
    if (pattern != ipRectilinear && pattern != ipMonotonic && pattern != ipMonotonicLine && pattern != ipAlignedRectilinear)
        return {};
    const coord_t h = scaled(group.params.spacing);
    // No hatch lines without a spacing.
    if (h <= 0)
        return {};
    double direction = double(group.params.angle + 1.5707964f);
    if (pattern != ipAlignedRectilinear && (layer_id / std::max<size_t>(group.surface.thickness_layers, 1)) % 2 == 1)
        direction += double(1.5707964f);
    const double theta = M_PI - direction;
    const double c = std::cos(theta), s = std::sin(theta);

    Polygons wide;
    for (const ExPolygon &island : group.expolygons) {
        Polygons polygons = to_polygons(island);
        for (Polygon &polygon : polygons)
            polygon.rotate(c, s);
        const BoundingBox box    = get_bounding_box(polygons);
        const Polygons    shrunk = offset_polygons(polygons, -float(h) / 2.f, ClipperLib::join_miter, 3.);
        std::vector<Column> columns = hatch_columns(shrunk, box, h);
        remove_short_clusters(columns);
        const coord_t grow = round_coord(0.5 * double(h));
        for (Column &column : columns) {
            std::erase_if(column, [](const HatchSegment &seg) { return seg.removed; });
            std::sort(column.begin(), column.end(), [](const HatchSegment &l, const HatchSegment &r) { return l.b.y < r.b.y; });
            for (HatchSegment &seg : column) {
                seg.a.y -= grow;
                seg.b.y += grow;
            }
        }
        Polygons outlines = outline_columns(columns, h);
        // Runs of equal heights add a point per column; dropping them leaves the same outline.
        remove_collinear_points(outlines);
        for (Polygon &polygon : outlines)
            polygon.rotate(std::cos(-theta), std::sin(-theta));
        wide.insert(wide.end(), std::make_move_iterator(outlines.begin()), std::make_move_iterator(outlines.end()));
    }

    ExPolygons wide_area = offset_to_expolygons(wide, 10.f, ClipperLib::join_miter, 3.);
    ExPolygons narrow    = difference_to_expolygons(group.expolygons, wide_area);
    // Slivers thinner than a line that touch the wide area belong to it. Most
    // slivers share an edge with it: a vertex on its outline settles that.
    // Otherwise a sliver is tested against the outlines near it only (a
    // contour far away has its holes far away too).
    BoxedShapes<Polygon> wide_outlines(to_polygons(wide_area));
    const LinesDistancer wide_edges(to_lines(wide_area));
    const auto on_wide_outline = [&wide_edges](const ExPolygon &piece) {
        return std::any_of(piece.contour.points.begin(), piece.contour.points.end(), [&wide_edges](const Point &p) {
            return wide_edges.closest_segment(p.to_vec2d()).squared_distance <= 4.;
        });
    };
    for (size_t i = 0; i < narrow.size();) {
        // A piece whose box is thinner than a line vanishes in the shrink anyway.
        const BoundingBox piece_box = get_bounding_box(narrow[i]);
        const bool        thin      = std::min(piece_box.size().x, piece_box.size().y) < h ||
                         offset_to_expolygons(narrow[i], -0.5f * float(h), ClipperLib::join_miter, 3.).empty();
        bool touches = false;
        if (thin && !(touches = on_wide_outline(narrow[i]))) {
            const ExPolygons  grown = offset_to_expolygons(narrow[i], 0.3f * float(h), ClipperLib::join_miter, 3.);
            const BoundingBox box   = get_bounding_box(grown);
            touches = !intersection_to_expolygons(grown, clip_polygons_by_bbox(wide_outlines.near(box), box)).empty();
        }
        if (!touches) {
            ++i;
            continue;
        }
        for (const Polygon &polygon : to_polygons(narrow[i]))
            wide_outlines.add(polygon);
        wide_area.push_back(std::move(narrow[i]));
        narrow.erase(narrow.begin() + ptrdiff_t(i));
    }
    if (narrow.empty())
        return {};
    ExPolygons rest = intersection_to_expolygons(offset_to_expolygons(wide_area, 0.1f * float(h), ClipperLib::join_miter, 3.),
                                                 group.expolygons);
    return { std::move(rest), std::move(narrow) };
}

} // namespace Zintra
