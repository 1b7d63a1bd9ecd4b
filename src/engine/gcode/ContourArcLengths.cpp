#include "gcode/ContourArcLengths.hpp"

#include <cmath>

namespace Zintra {

void contour_arc_lengths(const Polygon &polygon, std::vector<float> &out)
{
    const Points &points = polygon.points;
    out.assign(1, 0.f);
    if (points.empty())
        return;
    out.reserve(points.size() + 1);
    for (size_t i = 0; i < points.size(); ++i) {
        const Point &a = points[i];
        const Point &b = points[(i + 1) % points.size()];
        const double dx = double(b.x - a.x), dy = double(b.y - a.y);
        out.push_back(out.back() + float(std::sqrt(dx * dx + dy * dy)));
    }
}

} // namespace Zintra
