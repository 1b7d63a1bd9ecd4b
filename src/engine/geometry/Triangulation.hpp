// Triangulation of outlines into triangles of indices into their own point
// list, by a constrained Delaunay triangulation with the outline edges as
// constraints, keeping the faces inside the outlines (left of every edge).
#pragma once

#include "geometry/ExPolygon.hpp"

#include <compare>
#include <cstdint>
#include <vector>

namespace Zintra {

// A directed outline edge from point first to the point after it on its ring.
struct IndexEdge
{
    uint32_t first  = 0;
    uint32_t second = 0;

    auto operator<=>(const IndexEdge &) const = default;
};
using IndexEdges = std::vector<IndexEdge>;

// One counter-clockwise triangle of point indices per face inside the outlines.
// edges must be sorted. Equal points share one vertex; corners that the
// triangulation adds where constraints cross have no index, and their faces are
// left out.
std::vector<Vec3i> triangulate_constrained(const Points &points, const IndexEdges &edges);

std::vector<Vec3i> triangulate_outline(const Polygon &polygon);
std::vector<Vec3i> triangulate_outline(const Polygons &polygons);
std::vector<Vec3i> triangulate_outline(const ExPolygon &expolygon);
// Indices refer to collect_points(expolygons); of a repeated point the last
// occurrence is named.
std::vector<Vec3i> triangulate_outline(const ExPolygons &expolygons);
// points: collect_points(expolygons), passed in by the caller.
std::vector<Vec3i> triangulate_outline(const ExPolygons &expolygons, const Points &points);
// Triangulates the distinct points of points through index_map (see
// merge_duplicate_indices); indices in the result refer to the distinct points.
std::vector<Vec3i> triangulate_outline(const ExPolygons &expolygons, const Points &points, const std::vector<uint32_t> &index_map);

// Dense indices of distinct points in order of first occurrence; duplicates is
// the sorted list of points occurring more than once (collect_duplicate_points).
std::vector<uint32_t> merge_duplicate_indices(const Points &points, const Points &duplicates);

} // namespace Zintra
