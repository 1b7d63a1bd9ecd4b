// One point of one path in a list of paths, named by its indices: a polygon
// point of an outline, or a junction of a wall line. Points are read through
// the index when used, so moving a point moves what the index names.
#pragma once

#include "geometry/Polygon.hpp"
#include "perimeters/arachne/ExtrusionLine.hpp"

#include <cstdint>

namespace Zintra::Arachne {

inline const Point &path_point(const Polygon &path, size_t i) { return path.points[i]; }
inline const Point &path_point(const ExtrusionLine &path, size_t i) { return path.junctions[i].position; }

template<class Paths> struct PathsPointIndex
{
    const Paths *paths     = nullptr;
    uint32_t     poly_idx  = 0;
    uint32_t     point_idx = 0;

    PathsPointIndex() = default;
    PathsPointIndex(const Paths *paths, uint32_t poly_idx, uint32_t point_idx)
        : paths(paths), poly_idx(poly_idx), point_idx(point_idx) {}

    const auto &path() const { return (*paths)[poly_idx]; }
    const Point &point() const { return path_point(path(), point_idx); }
    // The point after this one on a closed path, wrapping to the first.
    const Point &next_point() const { return path_point(path(), (point_idx + 1) % path().size()); }

    bool operator==(const PathsPointIndex &) const = default;
};

} // namespace Zintra::Arachne
