// One point of one path in a list of paths, named by its indices: here a
// junction of a wall line (outline polygons use PolygonSegmentRef). Points are
// read through the index when used, so moving a point moves what it names.
#pragma once

#include "perimeters/arachne/ExtrusionLine.hpp"

#include <cstdint>

namespace Zintra::Arachne {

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

    bool operator==(const PathsPointIndex &) const = default;
};

} // namespace Zintra::Arachne
