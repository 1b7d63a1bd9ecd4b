#include "config/PrintBedOutline.hpp"

#include "clipping/ClipperUtils.hpp"
#include "config/ConfigOptionLists.hpp"
#include "config/PrintConfig.hpp"

namespace Zintra {

Points to_scaled_points(const Pointfs &points_mm)
{
    Points points;
    points.reserve(points_mm.size());
    for (const Vec2d &p : points_mm)
        points.emplace_back(scaled(p.x()), scaled(p.y()));
    return points;
}

Points bed_outline_points(const ConfigBase &config)
{
    if (const auto *area = dynamic_cast<const ConfigOptionPoints *>(config.find_option("printable_area")))
        return to_scaled_points(area->values);
    if (const auto *center = dynamic_cast<const ConfigOptionPoint *>(config.find_option("center")))
        return to_scaled_points({center->value});
    return {};
}

Points bed_outline_points(const PrintConfig &config) { return to_scaled_points(config.printable_area.values); }

Points bed_outline_points(const SLAPrinterConfig &config) { return to_scaled_points(config.printable_area.values); }

Polygon printable_bed_polygon(const PrintConfig &config)
{
    Polygon bed(bed_outline_points(config));
    const Points excluded_points = to_scaled_points(config.bed_exclude_area.values);
    Polygons excluded;
    for (size_t i = 0; i + 4 <= excluded_points.size(); i += 4)
        excluded.emplace_back(Points(excluded_points.begin() + i, excluded_points.begin() + i + 4));
    Polygons remaining = difference_polygons(Polygons{bed}, excluded);
    return remaining.empty() ? bed : remaining.front();
}

double minimum_object_gap(const ConfigBase &config)
{
    constexpr double default_gap = 6.;
    const ConfigOption *technology = config.find_option("printer_technology");
    if (technology != nullptr && technology->getInt() == ptSLA)
        return default_gap;
    const ConfigOption *radius   = config.find_option("extruder_clearance_radius");
    const ConfigOption *sequence = config.find_option("print_sequence");
    if (radius == nullptr || sequence == nullptr)
        return 0.;
    return sequence->getInt() == psByObject && radius->getFloat() > default_gap ? radius->getFloat() : default_gap;
}

} // namespace Zintra
