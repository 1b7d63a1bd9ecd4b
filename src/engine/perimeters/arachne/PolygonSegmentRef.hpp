// A segment of an outline named by its place in a polygon list: the edge from
// point i of polygon p to the point after it. The variable-width wall generator
// hands these to the Voronoi diagram instead of copying its outlines into lines.
#pragma once

#include "geometry/Polygon.hpp"

#include <cstdint>

namespace Zintra::Arachne {

struct PolygonSegmentRef
{
    const Polygons *polygons  = nullptr;
    uint32_t        poly_idx  = 0;
    uint32_t        point_idx = 0;

    PolygonSegmentRef() = default;
    PolygonSegmentRef(const Polygons *polygons, uint32_t poly_idx, uint32_t point_idx)
        : polygons(polygons), poly_idx(poly_idx), point_idx(point_idx) {}

    // Index of the point after point_idx on its polygon, wrapping to 0.
    uint32_t next_point_idx() const { return uint32_t(point_idx + 1) % uint32_t((*polygons)[poly_idx].size()); }
    // Both ends read (0, 0) without a polygon list.
    Point from() const { return polygons ? (*polygons)[poly_idx].points[point_idx] : Point(); }
    Point to() const { return polygons ? (*polygons)[poly_idx].points[next_point_idx()] : Point(); }
};

using PolygonSegmentRefs = std::vector<PolygonSegmentRef>;

// The end points as the Voronoi code reads them from any segment record.
inline Point segment_start(const PolygonSegmentRef &s) { return s.from(); }
inline Point segment_end(const PolygonSegmentRef &s) { return s.to(); }

} // namespace Zintra::Arachne
