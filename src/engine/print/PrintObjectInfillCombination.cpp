// Infill combination: sparse infill printed every few layers as one thicker
// extrusion; the lower layers of a group leave that area void.
#include "print/InfillCombination.hpp"

#include "print/Print.hpp"

#include "clipping/ClipperUtils.hpp"

namespace Zintra {

namespace {

double nozzle_of_extruder(const PrintConfig &config, int extruder)
{
    const std::vector<double> &nozzles = config.nozzle_diameter.values;
    if (nozzles.empty())
        return 0.;
    const size_t index = extruder >= 1 && size_t(extruder) <= nozzles.size() ? size_t(extruder - 1) : 0;
    return nozzles[index];
}

ExPolygons expolygons_of_type(LayerRegion &region, SurfaceType type)
{
    ExPolygons out;
    for (const Surface *surface : region.fill_surfaces.filter_by_type(type))
        out.push_back(surface->expolygon);
    return out;
}

bool pattern_needs_wide_clearance(InfillPattern pattern)
{
    return pattern == ipRectilinear || pattern == ipGrid || pattern == ipLine || pattern == ipHoneycomb || pattern == ipMonotonic;
}

} // namespace

std::vector<size_t> infill_combination_counts(const LayerPtrs &layers, double height_limit, const PrintBase &print)
{
    std::vector<size_t> counts(layers.size(), 0);
    double current = 0.;
    size_t count   = 0;
    for (size_t j = 0; j < layers.size(); ++j) {
        print.throw_if_canceled();
        if (layers[j]->id() == 0)
            continue;
        // Write the closed group at the layer before, never before the first counted layer.
        if (current + layers[j]->height >= height_limit + 0.0001 && count > 0) {
            counts[j - 1] = count;
            current       = 0.;
            count         = 0;
        }
        ++count;
        current += layers[j]->height;
    }
    if (!layers.empty())
        counts.back() = count;
    return counts;
}

void PrintObject::combine_sparse_infill_layers()
{
    const std::vector<PrintRegion *> regions = all_print_regions();
    for (size_t r = 0; r < regions.size(); ++r) {
        const PrintRegionConfig &config = regions[r]->config();
        if (!config.infill_combination.value || config.sparse_infill_density.value == 0.)
            continue;
        const bool        solid   = std::abs(config.sparse_infill_density.value - 100.) < 0.0001;
        const SurfaceType type    = solid ? SurfaceType::internal_solid : SurfaceType::internal;
        const InfillPattern pattern = solid ? config.internal_solid_infill_pattern.value : config.sparse_infill_pattern.value;

        const double nozzle = std::min(nozzle_of_extruder(print()->config(), config.solid_infill_filament.value),
                                       nozzle_of_extruder(print()->config(), config.sparse_infill_filament.value));
        const double max_height = config.infill_combination_max_layer_height.get_abs_value(nozzle);
        const double limit      = max_height > 0. ? std::min(nozzle, max_height) : nozzle;
        const std::vector<size_t> counts = infill_combination_counts(m_layers, limit, *print());

        for (size_t j = 0; j < m_layers.size(); ++j) {
            print()->throw_if_canceled();
            const size_t n = counts[j];
            if (n <= 1)
                continue;
            const size_t lowest = j + 1 - n;
            LayerRegion &base   = *m_layers[lowest]->get_region(r);
            ExPolygons   common = expolygons_of_type(base, type);
            for (size_t k = lowest + 1; k <= j && !common.empty(); ++k)
                common = intersection_to_expolygons(common, expolygons_of_type(*m_layers[k]->get_region(r), type));
            if (const double min_area = base.solid_spacing_squared(); min_area > 0.)
                std::erase_if(common, [min_area](const ExPolygon &e) { return e.area() <= min_area; });
            if (common.empty())
                continue;

            LayerRegion &upper = *m_layers[j]->get_region(r);
            const float clearance = 0.5f * float(scaled(double(upper.flow(FlowRole::InnerWall).width))) +
                                    (pattern_needs_wide_clearance(pattern) ? 1.5f : 0.5f) *
                                        float(scaled(double(upper.flow(FlowRole::SolidInfill).width)));
            const Polygons cleared = offset_polygons(common, clearance);
            double thickness = 0.;
            for (size_t k = lowest; k <= j; ++k)
                thickness += m_layers[k]->height;
            for (size_t k = lowest; k <= j; ++k) {
                LayerRegion   &region = *m_layers[k]->get_region(r);
                const Polygons own    = to_polygons(region.fill_surfaces.filter_by_type(type));
                region.fill_surfaces.remove_types({ type });
                region.fill_surfaces.append_expolygons(difference_to_expolygons(own, cleared), type);
                if (k == j) {
                    for (const ExPolygon &expolygon : common) {
                        Surface combined(type, expolygon);
                        combined.thickness        = thickness;
                        combined.thickness_layers = uint16_t(n);
                        region.fill_surfaces.surfaces.push_back(std::move(combined));
                    }
                } else {
                    region.fill_surfaces.append_expolygons(intersection_to_expolygons(own, cleared), SurfaceType::internal_void);
                }
            }
        }
    }
}

} // namespace Zintra
