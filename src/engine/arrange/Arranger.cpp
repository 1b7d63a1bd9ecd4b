#include "arrange/Arranger.hpp"

#include <algorithm>
#include <numbers>

namespace Zintra::arrangement {

using libnest2d::Alignment;
using libnest2d::Box;
using libnest2d::Item;

void fill_config(libnest2d::placers::NfpPConfig &config, const ArrangeParams &params)
{
    config.start_alignment = params.is_seq_print ? Alignment::BOTTOM_LEFT : Alignment::TOP_RIGHT;
    config.alignment       = params.do_final_align ? Alignment::CENTER : Alignment::DONT_ALIGN;
    config.rotations.clear();
    const int turns = params.allow_rotations ? 4 : 1;
    for (int i = 0; i < turns; ++i)
        config.rotations.emplace_back(double(i) * std::numbers::pi / 4.);
    // Above 1 the start-position step would round to 0; NaN counts as 0.
    config.accuracy = params.accuracy >= 0.f ? std::min(params.accuracy, 1.f) : 0.f;
    config.parallel = params.parallel;
    for (const ArrangePolygon &region : params.excluded_regions)
        libnest2d::add_nesting_item(region, config.excluded_regions);
    for (const ArrangePolygon &region : params.nonpreferred_regions)
        libnest2d::add_nesting_item(region, config.nonpreferred_regions);
    for (Item &region : config.excluded_regions) {
        region.is_fixed = true;
        region.bin_id   = 0;
        region.set_inflation(region.inflation() - 200);
    }
}

bool item_order(const Item &a, const Item &b, const ArrangeParams &params)
{
    if (a.priority != b.priority)
        return a.priority > b.priority;
    if (a.bed_temp != b.bed_temp)
        return a.bed_temp > b.bed_temp;
    if (params.is_seq_print) {
        if (a.height != b.height)
            return a.height < b.height;
    } else {
        // Compared by first extruder only, an empty list last, so that the
        // order stays strict and weak for the sort.
        const int first_a = a.extruder_ids.empty() ? std::numeric_limits<int>::max() : a.extruder_ids.front();
        const int first_b = b.extruder_ids.empty() ? std::numeric_limits<int>::max() : b.extruder_ids.front();
        if (first_a != first_b)
            return first_a < first_b;
    }
    return a.area() > b.area();
}

double bed_objective(const Item &item, const PlateSnapshot &plate, const Point &reference, Alignment start, const Box &bed)
{
    const CandidateScore r = plate.score(item, reference, start);
    const double excess = double(std::max<coord_t>(0, r.full.width() - bed.width())) +
                          double(std::max<coord_t>(0, r.full.height() - bed.height()));
    const double value = excess * excess + r.score;
    return value > 10000000. ? 15000000. : value;
}

double bed_objective(const Item &item, const PlateSnapshot &plate, const Point &reference, Alignment start,
                     const libnest2d::Circle &bed)
{
    const CandidateScore r = plate.score(item, reference, start);
    if (item.area() / plate.bin_area() <= 0.02)
        return r.score;
    const double over = std::max(0., libnest2d::enclosing_circle(plate.pile_hull_with(item)).radius - bed.radius);
    return r.score + over * over;
}

double bed_objective(const Item &item, const PlateSnapshot &plate, const Point &reference, Alignment start,
                     const libnest2d::PolygonBed &bed)
{
    const CandidateScore r    = plate.score(item, reference, start);
    const Polygon        hull = plate.pile_hull_with(item);
    if (start == Alignment::BOTTOM_LEFT)
        return libnest2d::within(ExPolygon(hull), bed.outline) ? r.score : r.score + 10000000.;
    return r.score + (libnest2d::bed_excess(hull, bed) > 0. ? 1. : 0.);
}

double fixed_overfit(const CandidateScore &result, const Box &bed_box)
{
    const Box full = result.full.defined ? (bed_box.defined ? libnest2d::merged(result.full, bed_box) : result.full)
                                         : bed_box;
    // 128-bit areas: an infinite bed's box does not fit 64 bits.
    const double diff = double(full.area() - bed_box.area());
    return diff > 0. ? result.score + diff : result.score;
}

Point objective_reference(const Box &bed, Alignment start)
{
    if (start == Alignment::CENTER)
        return bed.center();
    return start == Alignment::TOP_RIGHT ? bed.maxc : bed.minc;
}

Point objective_reference(const libnest2d::Circle &bed, Alignment start)
{
    const double cx = double(bed.center.x), cy = double(bed.center.y), r = bed.radius;
    if (start == Alignment::CENTER)
        return Point(coord_t(cx + r) / 2 + coord_t(cx - r) / 2, coord_t(cy + r) / 2 + coord_t(cy - r) / 2);
    return Point(coord_t(cx - r), coord_t(cy - r));
}

Point objective_reference(const libnest2d::PolygonBed &bed, Alignment start)
{
    const Box box = libnest2d::bed_box(bed);
    return start == Alignment::CENTER ? box.center() : box.minc;
}

bool on_bed(const Item &item, const Box &bed)
{
    return libnest2d::inside_box(item.transformed_outline().contour, bed);
}

bool on_bed(const Item &item, const libnest2d::Circle &bed)
{
    return libnest2d::strict_inside(item.transformed_outline().contour, bed) < 0.;
}

bool on_bed(const Item &item, const libnest2d::PolygonBed &bed)
{
    return libnest2d::within(item.transformed_outline(), bed.outline);
}

} // namespace Zintra::arrangement
