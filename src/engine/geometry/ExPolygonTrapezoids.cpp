// Vertical strips of an island, the building blocks of bridge coverage.
#include "geometry/ExPolygon.hpp"

#include "clipping/ClipperUtils.hpp"

#include <algorithm>
#include <numbers>

namespace Zintra {

namespace {

Polygon strip(coord_t x1, coord_t x2, coord_t y_min, coord_t y_max)
{
    return Polygon({Point(x1, y_min), Point(x2, y_min), Point(x2, y_max), Point(x1, y_max)});
}

} // namespace

Polygons ExPolygon::vertical_trapezoids(double angle) const
{
    const double rotation = std::numbers::pi / 2. - angle;
    ExPolygon    turned = *this;
    turned.rotate(rotation);
    const Points points = collect_points(ExPolygons{turned});
    Polygons     out;
    if (points.empty())
        return out;
    coord_t y_min = points.front().y, y_max = y_min;
    std::vector<coord_t> xs;
    for (const Point &p : points) {
        y_min = std::min(y_min, p.y);
        y_max = std::max(y_max, p.y);
        xs.push_back(p.x);
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 1; i < xs.size(); ++i) {
        if (xs[i - 1] == xs[i])
            continue;
        for (Polygon &piece : intersection_polygons(Polygons{strip(xs[i - 1], xs[i], y_min, y_max)}, turned)) {
            piece.rotate(-rotation, Point(0, 0));
            out.push_back(std::move(piece));
        }
    }
    return out;
}

Polygons ExPolygon::spaced_trapezoids(coord_t spacing) const
{
    const Points points = collect_points(ExPolygons{*this});
    Polygons     out;
    if (points.empty() || spacing <= 0)
        return out;
    const BoundingBox box(points);
    std::vector<coord_t> xs;
    for (coord_t x = box.min.x; x < box.max.x - spacing / 2; x += spacing)
        xs.push_back(x);
    xs.push_back(box.max.x);
    const coord_t quarter = spacing / 4;
    for (size_t i = 1; i < xs.size(); ++i) {
        if (xs[i - 1] == xs[i])
            continue;
        Polygons pieces = intersection_polygons(Polygons{strip(xs[i - 1] + quarter, xs[i] - quarter, box.min.y, box.max.y)}, *this);
        std::move(pieces.begin(), pieces.end(), std::back_inserter(out));
    }
    return out;
}

} // namespace Zintra
