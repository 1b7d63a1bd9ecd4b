#include "arrange/ArrangeSpacing.hpp"
#include "arrange/BedShrink.hpp"
#include "arrange/NestShapes.hpp"
#include "config/Config.hpp"
#include "config/ConfigOption.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Zintra {

namespace {

int int_option(const ConfigBase &config, const char *key)
{
    const ConfigOption *option = config.find_option(key);
    return option == nullptr ? 0 : option->getInt();
}

// Millimetres to scaled units, truncating toward zero.
coord_t scaled_mm(double mm) { return coord_t(mm / mm_per_unit); }
// The same with the division in single precision, as the shrink is stored.
coord_t scaled_mm_single(float mm) { return coord_t(mm / float(mm_per_unit)); }

} // namespace

bool config_has_skirt(const ConfigBase &config)
{
    return (int_option(config, "skirt_height") > 0 && int_option(config, "skirt_loops") > 0) ||
           int_option(config, "draft_shield") != 0;
}

float config_skirt_distance(const ConfigBase &config)
{
    const ConfigOption *distance = config.find_option("skirt_distance");
    return config_has_skirt(config) && distance != nullptr ? float(distance->getFloat()) : 0.f;
}

namespace arrangement {

void ArrangeParams::update_distance_from_config(const ConfigBase &config, const ArrangePolygons &)
{
    const float skirt   = config_skirt_distance(config);
    brim_skirt_distance = skirt;
    bed_shrink_x += skirt;
    bed_shrink_y += skirt;
    if (is_seq_print) {
        bed_shrink_x -= 0.5f * clearance_radius;
        bed_shrink_y -= 0.5f * clearance_radius;
    }
}

void update_selected_items_inflation(ArrangePolygons &selected, const ConfigBase &config, ArrangeParams &params)
{
    const libnest2d::Box bed = libnest2d::points_box(shrunk_bed_points(config, params));
    if (params.is_seq_print) {
        const float clearance = params.objects_below_nozzle ? std::max(2.f * params.object_margin, 2.f) : params.clearance_radius;
        params.min_obj_distance = std::max(params.min_obj_distance, scaled_mm(double(clearance) + 0.001));
    }
    double widest_brim = 0.;
    bool   any_tree    = false;
    for (const ArrangePolygon &item : selected) {
        widest_brim = std::max(widest_brim, item.extra_clearance);
        any_tree    = any_tree || item.uses_tree_supports;
    }
    for (ArrangePolygon &item : selected) {
        if (params.min_obj_distance != 0)
            item.inflation = params.min_obj_distance / 2;
        else if (any_tree)
            item.inflation = scaled_mm(0.5 * widest_brim);
        else
            item.inflation = scaled_mm(item.extra_clearance);
        const libnest2d::Box box = libnest2d::points_box(item.poly.contour.points);
        const coord_t        w   = bed.width() - box.width();
        const coord_t        h   = bed.height() - box.height();
        if (w - 5 > 0 && h - 5 > 0)
            item.inflation = std::min(item.inflation, (std::min(w, h) - 5) / 2);
    }
}

void update_items_inflation(ArrangePolygons &unselected, const ConfigBase &, const ArrangeParams &params)
{
    float gap = 1.f;
    if (params.is_seq_print) {
        gap = std::max(0.5f * params.clearance_radius + params.bed_shrink_x + 1.f, 1.f);
        const Point shift(scaled_mm_single(params.bed_shrink_x), scaled_mm_single(params.bed_shrink_y));
        for (ArrangePolygon &item : unselected)
            if (item.is_virtual)
                item.translation += shift;
    }
    for (ArrangePolygon &item : unselected) {
        if (item.is_virtual)
            item.inflation = item.is_extrusion_cali_region ? 0 : scaled_mm(gap);
        else
            item.inflation = params.min_obj_distance != 0 ? params.min_obj_distance / 2 : scaled_mm(item.extra_clearance);
    }
}

void align_items_to_y_axis(ArrangePolygons &selected, const ConfigBase &, const ArrangeParams &params)
{
    if (!params.align_to_y_axis)
        return;
    for (ArrangePolygon &item : selected) {
        Polygon contour = item.poly.contour;
        contour.rotate(std::cos(item.rotation), std::sin(item.rotation));
        contour.translate(item.translation);
        // Area moments of the placed contour.
        double a00 = 0., a10 = 0., a01 = 0., a20 = 0., a11 = 0., a02 = 0.;
        const Points &pts = contour.points;
        for (size_t i = 0; i < pts.size(); ++i) {
            const Point &prev = pts[i == 0 ? pts.size() - 1 : i - 1];
            const double x = double(pts[i].x), y = double(pts[i].y), xp = double(prev.x), yp = double(prev.y);
            const double c = xp * y - x * yp;
            a00 += c;
            a10 += c * (x + xp);
            a01 += c * (y + yp);
            a20 += c * (xp * (x + xp) + x * x);
            a11 += c * (x * (y + yp + y) + xp * (y + yp + yp));
            a02 += c * (yp * (y + yp) + y * y);
        }
        if (std::abs(a00) <= 0.0001)
            continue;
        const double sign = a00 > 0. ? 1. : -1.;
        const double k2 = sign / 2., k6 = sign / 6., k12 = sign / 12., k24 = sign / 24.;
        const double m00  = a00 * k2;
        const double cx   = a10 * k6 / m00;
        const double cy   = a01 * k6 / m00;
        const double mu20 = a20 * k12 / m00 - cx * cx;
        const double mu02 = a02 * k12 / m00 - cy * cy;
        const double mu11 = a11 * k24 / m00 - cx * cy;
        // Skip items that are not elongated enough for the turn to matter.
        double ratio = 0.;
        bool   tested = true;
        if (std::abs(mu20) > std::abs(mu02))
            ratio = mu02 / mu20;
        else if (std::abs(mu02) > 0.)
            ratio = mu20 / mu02;
        else
            tested = false;
        if (tested && std::abs(ratio) > 0.66)
            continue;
        double angle = std::numbers::pi / 2. - 0.5 * std::atan2(2. * mu11, mu20 - mu02);
        if (std::abs(std::abs(angle) - std::numbers::pi) < 0.01)
            angle = 0.;
        item.rotation += angle;
    }
}

} // namespace arrangement
} // namespace Zintra
