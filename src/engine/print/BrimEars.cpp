#include "print/Brim.hpp"

#include <cmath>

namespace Zintra {

namespace {

Polygon ear_shape(coord_t radius)
{
    constexpr int sides = 24;
    Polygon       disk;
    disk.points.reserve(sides);
    for (int i = 0; i < sides; ++i) {
        const double angle = 2. * M_PI * double(i) / double(sides);
        disk.points.emplace_back(std::lround(double(radius) * std::cos(angle)), std::lround(double(radius) * std::sin(angle)));
    }
    return disk;
}

Polygon simplified_for_detection(const Polygon &contour, coord_t detection_length)
{
    if (detection_length <= 0)
        return contour;
    Points closed = contour.points;
    if (!closed.empty())
        closed.push_back(closed.front());
    Points simplified = MultiPoint::douglas_peucker(closed, double(detection_length));
    if (simplified.size() < 5)
        return contour;
    simplified.pop_back();
    return Polygon(std::move(simplified));
}

} // namespace

ExPolygons place_brim_ears(const ExPolygons &outlines, coord_t radius, coord_t detection_length, double max_angle_deg,
                           bool outer)
{
    ExPolygons ears;
    if (radius <= 0)
        return ears;
    const double turn = (180. - max_angle_deg) * M_PI / 180.;
    Points       corners;
    for (const ExPolygon &outline : outlines) {
        const Polygon contour = simplified_for_detection(outline.contour, detection_length);
        const Points  sharp   = outer ? contour.convex_points(turn) : contour.concave_points(turn);
        corners.insert(corners.end(), sharp.begin(), sharp.end());
    }
    const Polygon shape = ear_shape(radius);
    ears.reserve(corners.size());
    for (const Point &corner : corners) {
        ExPolygon ear(shape);
        ear.translate(corner);
        ears.push_back(std::move(ear));
    }
    return ears;
}

} // namespace Zintra
