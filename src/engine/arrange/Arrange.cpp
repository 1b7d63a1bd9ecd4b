#include "arrange/Arrange.hpp"
#include "arrange/Arranger.hpp"

#include <cmath>
#include <limits>

namespace Zintra::arrangement {

using libnest2d::Box;
using libnest2d::Item;

namespace {

// A box centred on c whose width, height and area stay inside 64 bits.
Box infinite_bed(const Point &c)
{
    const double  low = -9223372036854775808.;
    const coord_t mx  = coord_t((low + 2. * double(c.x)) / 4.01);
    const coord_t my  = coord_t((low + 2. * double(c.y)) / 4.01);
    return Box(Point(c.x + mx, c.y + my), Point(c.x - mx, c.y - my), false);
}

} // namespace

libnest2d::Circle circle_of_outline(const Point &centre, const Points &points)
{
    std::vector<double> distances;
    double              sum = 0.;
    for (const Point &p : points) {
        distances.push_back(std::sqrt(distance_squared(p, centre)));
        sum += distances.back();
    }
    const double mean = points.empty() ? 0. : sum / double(points.size());
    for (double d : distances)
        if (std::abs(d - mean) > 1000.)
            return { Point(0, 0), std::numeric_limits<double>::quiet_NaN() };
    return { centre, mean };
}

Bed classify_bed(const Points &bed)
{
    if (bed.empty())
        return infinite_bed(Point(0, 0));
    if (bed.size() == 1)
        return infinite_bed(bed.front());
    Box box = libnest2d::points_box(bed);
    const libnest2d::Circle circle = circle_of_outline(box.center(), bed);
    const double            area   = std::abs(Polygon::area(bed));
    if (1. - area / (double(box.width()) * double(box.height())) < 0.001)
        return box;
    if (!std::isnan(circle.radius))
        return circle;
    return libnest2d::PolygonBed{ ExPolygon(Polygon(bed)) };
}

void arrange(ArrangePolygons &items, const ArrangePolygons &excludes, const Points &bed, const ArrangeParams &params)
{
    std::vector<Item>   movable;
    std::vector<size_t> source;
    movable.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const size_t before = movable.size();
        libnest2d::add_nesting_item(items[i], movable);
        if (movable.size() > before)
            source.push_back(i);
    }
    std::vector<Item> fixed;
    fixed.reserve(excludes.size());
    for (const ArrangePolygon &obstacle : excludes)
        libnest2d::add_nesting_item(obstacle, fixed);
    for (Item &item : fixed)
        item.set_inflation(item.inflation() - 200);

    std::vector<Item *> movable_refs, fixed_refs;
    for (Item &item : movable)
        movable_refs.push_back(&item);
    for (Item &item : fixed)
        fixed_refs.push_back(&item);

    ArrangeParams run_params     = params;
    run_params.min_obj_distance  = 0;
    std::visit(
        [&](const auto &bin) {
            Arranger<std::decay_t<decltype(bin)>> arranger(bin, run_params, params.progress, params.stop_condition);
            arranger.run(movable_refs, fixed_refs);
        },
        classify_bed(bed));

    for (size_t k = 0; k < movable.size(); ++k) {
        ArrangePolygon &record = items[source[k]];
        record.translation     = movable[k].translation();
        record.rotation        = movable[k].rotation();
        record.bed_idx         = movable[k].bin_id;
        record.item_id         = movable[k].item_id;
    }
}

} // namespace Zintra::arrangement
