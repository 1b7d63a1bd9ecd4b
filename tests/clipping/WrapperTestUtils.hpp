// Helpers of the wrapper tests: squares as polygons and islands, and results
// brought to a canonical form (rings rotated to their smallest point, lists
// sorted) so that they compare up to ring rotation and order.
#pragma once

#include "ClipTestUtils.hpp"
#include "geometry/ExPolygon.hpp"
#include "geometry/Polyline.hpp"

namespace Zintra::testing {

inline Polygon square(coord_t x0, coord_t y0, coord_t side) { return Polygon(ClipperLib::testing::rect(x0, y0, x0 + side, y0 + side)); }

inline Polygon reversed(Polygon p)
{
    p.reverse();
    return p;
}

// A counter-clockwise square with a clockwise square hole.
inline ExPolygon ring(coord_t x0, coord_t y0, coord_t side, coord_t margin)
{
    return ExPolygon(square(x0, y0, side), { reversed(square(x0 + margin, y0 + margin, side - 2 * margin)) });
}

inline ClipperLib::ClipPaths paths_of(const Polygons &polygons)
{
    ClipperLib::ClipPaths out;
    for (const Polygon &p : polygons)
        out.push_back(p.points);
    return out;
}

inline ClipperLib::ClipPaths canonical(const Polygons &polygons) { return ClipperLib::testing::canonical(paths_of(polygons)); }

// Each island as its canonical contour followed by its canonical holes.
inline std::vector<ClipperLib::ClipPaths> canonical(const ExPolygons &expolygons)
{
    std::vector<ClipperLib::ClipPaths> out;
    for (const ExPolygon &e : expolygons) {
        ClipperLib::ClipPaths item = ClipperLib::testing::canonical({ e.contour.points });
        for (ClipperLib::ClipPath &h : canonical(e.holes))
            item.push_back(std::move(h));
        out.push_back(std::move(item));
    }
    std::sort(out.begin(), out.end());
    return out;
}

inline double total_area(const Polygons &polygons)
{
    double a = 0;
    for (const Polygon &p : polygons)
        a += p.area();
    return a;
}

inline double total_area(const ExPolygons &expolygons)
{
    double a = 0;
    for (const ExPolygon &e : expolygons)
        a += e.area();
    return a;
}

} // namespace Zintra::testing
