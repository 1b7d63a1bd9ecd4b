#include "geometry/JoinSegments.hpp"

#include <bit>
#include <cmath>
#include <limits>

namespace Zintra {

namespace {

// Radii from this size on are beyond the cell rule below, and far beyond any
// real join tolerance; larger ones are searched as if they were this one.
constexpr coord_t large_radius   = coord_t(1) << 30;
constexpr coord_t largest_radius = coord_t(1) << 60;

coord_t search_radius(double tolerance)
{
    if (!(tolerance > 0.))
        return 0;
    return tolerance >= double(largest_radius) ? largest_radius : coord_t(tolerance);
}

// log2 of the cell size: about the bit width of 2r + 4, taken by halving
// shifts of 16, 8, 4 and 2 bits (each when the value needs more than half of
// them), and one more bit for what is left.
int cell_shift(coord_t radius)
{
    if (radius >= large_radius)
        return std::bit_width(uint64_t(2 * radius));
    uint64_t s = uint64_t(2 * radius + 4);
    int      k = 0;
    for (int step : { 16, 8, 4, 2 })
        if (s >= (uint64_t(1) << (step - 1))) {
            s >>= step;
            k += step;
        }
    return s > 0 ? k + 1 : k;
}

Point midpoint_truncated(const Point &a, const Point &b)
{
    return Point(coord_t((double(a.x) + double(b.x)) * 0.5), coord_t((double(a.y) + double(b.y)) * 0.5));
}

} // namespace

EndPointGrid::EndPointGrid(double tolerance) : m_radius(search_radius(tolerance)), m_shift(cell_shift(m_radius)) {}

void EndPointGrid::insert(const Entry &entry) { m_entries.emplace(cell_of(entry.point()), entry); }

void EndPointGrid::erase(const Line *segment, bool is_start)
{
    const Point &p     = is_start ? segment->a : segment->b;
    auto [begin, end]  = m_entries.equal_range(cell_of(p));
    for (auto it = begin; it != end; ++it)
        if (it->second.segment == segment && it->second.is_start == is_start) {
            m_entries.erase(it);
            return;
        }
}

std::optional<EndPointGrid::Found> EndPointGrid::find(const Point &p) const
{
    const coord_t half   = (coord_t(1) << m_shift) / 2;
    const Cell    corner = cell_of(Point(p.x + half, p.y + half));
    std::optional<Found> best;
    double               best_d = std::numeric_limits<double>::max();
    for (coord_t dy = -1; dy <= 0; ++dy)
        for (coord_t dx = -1; dx <= 0; ++dx) {
            auto [begin, end] = m_entries.equal_range(Cell{ corner.x + dx, corner.y + dy });
            for (auto it = begin; it != end; ++it) {
                const double d = distance_squared(p, it->second.point());
                if (d < best_d) {
                    best_d = d;
                    best   = Found{ it->second, d };
                }
            }
        }
    if (best && best_d < double(m_radius) * double(m_radius))
        return best;
    return std::nullopt;
}

Polylines join_segments_into_polylines(const Lines &segments, double tolerance)
{
    EndPointGrid grid(tolerance);
    for (const Line &segment : segments) {
        grid.insert({ &segment, true });
        grid.insert({ &segment, false });
    }
    const double      limit = tolerance * tolerance;
    std::vector<char> consumed(segments.size(), 0);
    Polylines         out;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (consumed[i])
            continue;
        const Line &seed = segments[i];
        consumed[i]      = 1;
        grid.erase(&seed, false);
        grid.erase(&seed, true);
        Polyline polyline{ seed.a, seed.b };
        for (int pass = 0; pass < 2; ++pass) {
            for (;;) {
                const std::optional<EndPointGrid::Found> found = grid.find(polyline.points.back());
                if (!found || !(found->distance_squared < limit))
                    break;
                const EndPointGrid::Entry &e = found->entry;
                polyline.points.back()       = midpoint_truncated(polyline.points.back(), e.point());
                polyline.points.push_back(e.other_point());
                grid.erase(e.segment, e.is_start);
                grid.erase(e.segment, !e.is_start);
                consumed[size_t(e.segment - segments.data())] = 1;
            }
            polyline.reverse();
        }
        out.push_back(std::move(polyline));
    }
    return out;
}

} // namespace Zintra
