// Joining loose segments whose end points nearly meet into polylines, through
// a hash grid of segment end points.
#pragma once

#include "geometry/Line.hpp"
#include "geometry/Polyline.hpp"

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace Zintra {

// End points of segments in square cells large enough that the four cells
// around the grid corner nearest to a point cover the search radius.
class EndPointGrid
{
public:
    struct Entry
    {
        const Line *segment  = nullptr;
        bool        is_start = true;

        const Point &point() const { return is_start ? segment->a : segment->b; }
        const Point &other_point() const { return is_start ? segment->b : segment->a; }
    };

    struct Found
    {
        Entry  entry;
        double distance_squared;
    };

    // The search radius is the tolerance truncated to whole units; a tolerance
    // below one unit (or negative) finds nothing.
    explicit EndPointGrid(double tolerance);

    void insert(const Entry &entry);
    // Removes the entry of this segment end; nothing when it is absent.
    void erase(const Line *segment, bool is_start);
    // The nearest entry strictly within the search radius; the first visited
    // wins among equally near ones.
    std::optional<Found> find(const Point &p) const;

    coord_t cell_size() const { return coord_t(1) << m_shift; }

private:
    struct Cell
    {
        coord_t x, y;
        bool    operator==(const Cell &) const = default;
    };
    struct CellHash
    {
        size_t operator()(const Cell &c) const { return size_t(31 * uint64_t(c.x) + uint64_t(c.y) + 85529); }
    };

    Cell cell_of(const Point &p) const { return Cell{ p.x >> m_shift, p.y >> m_shift }; }

    coord_t                                        m_radius;
    int                                            m_shift;
    std::unordered_multimap<Cell, Entry, CellHash> m_entries;
};

// Joins segments whose end points lie closer than the tolerance (units): the
// corner is placed midway between the two ends. Each polyline grows from its
// seed segment first at the end, then at the start, and keeps the seed's
// direction; segments are seeded in list order.
Polylines join_segments_into_polylines(const Lines &segments, double tolerance);

} // namespace Zintra
