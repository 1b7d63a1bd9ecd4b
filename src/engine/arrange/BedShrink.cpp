#include "arrange/BedShrink.hpp"
#include "arrange/NestShapes.hpp"
#include "config/PrintBedOutline.hpp"

namespace Zintra::arrangement {

void shrink_axis(Points &points, coord_t amount, Axis axis)
{
    if (points.empty())
        return;
    const libnest2d::Box box = libnest2d::points_box(points);
    const Point          centre((box.minc.x + box.maxc.x) / 2, (box.minc.y + box.maxc.y) / 2);
    for (Point &p : points) {
        coord_t &v = axis == Axis::X ? p.x : p.y;
        const coord_t c = axis == Axis::X ? centre.x : centre.y;
        v = c - v < 0 ? v - amount : v + amount;
    }
}

Points shrunk_bed_points(const ConfigBase &config, const ArrangeParams &params)
{
    Points points = bed_outline_points(config);
    // Single precision, as the shrink is stored.
    shrink_axis(points, coord_t(params.bed_shrink_x / float(mm_per_unit)), Axis::X);
    shrink_axis(points, coord_t(params.bed_shrink_y / float(mm_per_unit)), Axis::Y);
    return points;
}

} // namespace Zintra::arrangement
