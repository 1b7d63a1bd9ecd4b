#include "perimeters/PerimeterGenerator.hpp"

#include "clipping/ClipperUtils.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

namespace Zintra {

bool FuzzySkinSettings::applies_to_wall(int layer_id, int loop_index, bool is_outline) const
{
    if (type == fstNone || (!first_layer && layer_id <= 0))
        return false;
    if (loop_index != 0 && type != fstAllWalls)
        return false;
    return type == fstAll || type == fstAllWalls || is_outline;
}

size_t FuzzySkinSettingsHash::operator()(const FuzzySkinSettings &s) const
{
    size_t seed = std::hash<int>()(int(s.type));
    for (size_t value : {std::hash<coord_t>()(s.thickness), std::hash<coord_t>()(s.point_distance),
                         std::hash<bool>()(s.first_layer)})
        seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
    return seed;
}

double uniform_random()
{
    thread_local std::mt19937 generator(std::random_device{}());
    // Rounding can make the canonical draw reach 1; keep the interval half-open.
    const double value = std::generate_canonical<double, 53>(generator);
    return value < 1. ? value : std::nextafter(1., 0.);
}

PerimeterGenerator::PerimeterGenerator(const SurfaceCollection *slices, const LayerRegionPtrs *compatible_regions,
                                       double layer_height, const Flow &flow, const PrintRegionConfig *region_config,
                                       const PrintObjectConfig *object_config, const PrintConfig *print_config,
                                       bool spiral_vase, ExtrusionEntityCollection *loops,
                                       ExtrusionEntityCollection *gap_fill, SurfaceCollection *fill_surfaces,
                                       ExPolygons *fill_no_overlap)
    : slices(slices), sibling_regions(compatible_regions), layer_height(layer_height), inner_wall_flow(flow),
      outer_wall_flow(flow), overhang_wall_flow(flow), solid_fill_flow(flow), region_config(region_config),
      object_config(object_config), print_config(print_config), walls_out(loops), gap_fill_out(gap_fill),
      fill_surfaces_out(fill_surfaces), fill_areas_out(fill_no_overlap), fuzzy_skin_areas(8),
      spiral_layer(spiral_vase),
      resolution_scaled(std::max(print_config->resolution.value, 1e-4) / mm_per_unit)
{
    fuzzy_skin_areas.max_load_factor(1.f);
}

void PerimeterGenerator::group_fuzzy_skin_areas()
{
    fuzzy_skin_areas.clear();
    any_fuzzy_skin = false;
    any_fuzzy_holes = false;
    if (!sibling_regions)
        return;
    std::vector<std::pair<FuzzySkinSettings, std::vector<const Surface *>>> groups;
    for (const LayerRegion *region : *sibling_regions) {
        const PrintRegionConfig &config = region->region().config();
        const FuzzySkinSettings  key{config.fuzzy_skin.value, scaled(config.fuzzy_skin_thickness.value),
                                    scaled(config.fuzzy_skin_point_distance.value), config.fuzzy_skin_first_layer.value};
        auto group = std::find_if(groups.begin(), groups.end(), [&key](const auto &g) { return g.first == key; });
        if (group == groups.end())
            group = groups.insert(groups.end(), {key, {}});
        for (const Surface &surface : region->slices.surfaces)
            group->second.push_back(&surface);
        if (key.type != fstNone) {
            any_fuzzy_skin = true;
            if (key.type != fstExternal)
                any_fuzzy_holes = true;
        }
    }
    if (groups.size() == 1) {
        fuzzy_skin_areas.emplace(groups.front().first, ExPolygons{});
        return;
    }
    for (const auto &[key, surfaces] : groups) {
        ExPolygons areas;
        for (const Surface *surface : surfaces)
            areas.push_back(surface->expolygon);
        fuzzy_skin_areas.emplace(key, offset_to_expolygons(areas, 10.f));
    }
}

double PerimeterGenerator::wall_nozzle_diameter() const
{
    const auto  &nozzles = print_config->nozzle_diameter.values;
    const int    index = region_config->wall_filament.value - 1;
    if (nozzles.empty())
        return 0.;
    return index >= 0 && size_t(index) < nozzles.size() ? nozzles[size_t(index)] : nozzles.front();
}

void PerimeterGenerator::start_pass()
{
    group_fuzzy_skin_areas();
    inner_wall_volume_per_mm = inner_wall_flow.mm3_per_mm();
    outer_wall_volume_per_mm = outer_wall_flow.mm3_per_mm();
    overhang_wall_volume_per_mm = overhang_wall_flow.mm3_per_mm();
    lower_islands_grown.clear();
    if (lower_islands && region_config->detect_overhang_wall.value)
        lower_islands_grown = offset_polygons(*lower_islands, float(scaled(0.5 * wall_nozzle_diameter())));
}

PerimeterGenerator::OverhangBands PerimeterGenerator::make_overhang_bands(double width) const
{
    if (!lower_islands || lower_islands->empty())
        return {Polygons{}, Polygons{}};
    const double nozzle = wall_nozzle_diameter();
    const double inner = -width / 2. + (nozzle / 2. + width / 2.) / 10.;
    return {offset_polygons(*lower_islands, float(inner / mm_per_unit)),
            offset_polygons(*lower_islands, float(nozzle / 2. / mm_per_unit))};
}

PerimeterGenerator::OverhangRange PerimeterGenerator::overhang_band_range(double width) const
{
    const double nozzle = wall_nozzle_diameter();
    const double inner = -width / 2. + (nozzle / 2. + width / 2.) / 10.;
    return {0., (nozzle / 2. - inner) / mm_per_unit};
}

} // namespace Zintra
