#include "perimeters/arachne/SelfTouchRepair.hpp"

#include "clipping/ClipperConversions.hpp"
#include "clipping/ClipperDrivers.hpp"
#include "geometry/Line.hpp"
#include "perimeters/arachne/IntegerVectors.hpp"

#include <algorithm>

namespace Zintra::Arachne {

Polygons even_odd_simple_union(const Polygons &polygons)
{
    ClipperLib::Clipper   clipper;
    ClipperLib::ClipPaths paths;
    clipper.set_strictly_simple(true);
    clipper.add_paths(PolygonsPathSource(polygons), ClipperLib::role_subject, true);
    clipper.execute(ClipperLib::clip_union, paths, ClipperLib::winding_even_odd, ClipperLib::winding_even_odd);
    return paths_to_polygons(paths);
}

std::unique_ptr<PolygonEdgeGrid> buildSegmentGrid(const Polygons &polygons, coord_t cell_size)
{
    size_t points = 0;
    for (const Polygon &p : polygons)
        points += p.points.size();
    auto grid = std::make_unique<PolygonEdgeGrid>(cell_size, points);
    for (size_t poly = 0; poly < polygons.size(); ++poly)
        for (size_t point = 0; point < polygons[poly].points.size(); ++point)
            grid->insert(PolygonSegmentRef(&polygons, uint32_t(poly), uint32_t(point)));
    return grid;
}

void repairSelfIntersections(coord_t epsilon, Polygons &polygons)
{
    if (epsilon < 1) {
        polygons = even_odd_simple_union(polygons);
        return;
    }
    const int64_t reach    = (epsilon + 1) / 2;
    const int64_t reach_sq = reach * reach;
    const int64_t move     = std::max<int64_t>(reach - 2, 2);
    const auto    grid     = buildSegmentGrid(polygons, scaled(2.));

    for (size_t i = 0; i < polygons.size(); ++i) {
        Points &points = polygons[i].points;
        for (size_t j = 0; j < points.size(); ++j) {
            Point &p = points[j];
            for (const PolygonSegmentRef &edge : grid->collect_nearby(p, epsilon)) {
                if (edge.poly_idx == i && (j == edge.point_idx || j == edge.next_point_idx()))
                    continue;
                const Point a = edge.from(), b = edge.to();
                Point       closest;
                distance_to_squared(Line(a, b), p, &closest);
                if (length_squared(p - closest) > reach_sq)
                    continue;
                const Point   &own_next = points[(j + 1) % points.size()];
                const Point    d        = cross(b - a, own_next - a) <= 0 ? a - b : b - a;
                const int64_t  length   = truncated_length(d);
                // A zero-length edge gives no direction to move away from.
                if (length == 0)
                    continue;
                p.x -= d.y * move / length;
                p.y += d.x * move / length;
            }
        }
    }
    polygons = even_odd_simple_union(polygons);
}

} // namespace Zintra::Arachne
