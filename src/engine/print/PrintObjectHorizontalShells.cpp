// Horizontal shells: the tops, bottoms and bridges of a region are carried
// into the layers below (tops) or above (bottoms) up to the configured shell
// count or thickness, turning the sparse infill there solid.
#include "print/Print.hpp"

#include "clipping/ClipperUtils.hpp"

#include <boost/log/trivial.hpp>

namespace Zintra {

namespace {

double bottom_z(const Layer &layer) { return layer.print_z - layer.height; }

// The neighbour's fill surfaces with `solid` added as solid infill.
void make_neighbour_solid(LayerRegion &neighbour, const Polygons &solid)
{
    Surfaces old = std::move(neighbour.fill_surfaces.surfaces);
    neighbour.fill_surfaces.clear();
    SurfaceCollection old_collection(std::move(old));

    Polygons new_solid_polygons = solid;
    append_polygons(new_solid_polygons, to_polygons(old_collection.filter_by_type(SurfaceType::internal_solid)));
    ExPolygons new_solid    = union_to_expolygons(new_solid_polygons);
    ExPolygons new_internal = difference_to_expolygons(old_collection.filter_by_type(SurfaceType::internal), to_polygons(new_solid),
                                                       SafetyOffset::grow_clip);
    Polygons taken = to_polygons(new_solid);
    append_polygons(taken, to_polygons(new_internal));
    neighbour.fill_surfaces.append_expolygons(new_solid, SurfaceType::internal_solid);
    neighbour.fill_surfaces.append_expolygons(new_internal, SurfaceType::internal);

    // External surfaces keep their values, grouped by them.
    SurfacesPtr external = old_collection.filter_by_types({ SurfaceType::top, SurfaceType::bottom, SurfaceType::bottom_bridge });
    std::vector<bool> done(external.size(), false);
    for (size_t i = 0; i < external.size(); ++i) {
        if (done[i])
            continue;
        const Surface &first = *external[i];
        SurfacesPtr    group;
        for (size_t j = i; j < external.size(); ++j)
            if (!done[j] && external[j]->surface_type == first.surface_type && external[j]->thickness == first.thickness &&
                external[j]->thickness_layers == first.thickness_layers && external[j]->bridge_angle == first.bridge_angle) {
                group.push_back(external[j]);
                done[j] = true;
            }
        for (ExPolygon &expolygon : difference_to_expolygons(group, taken))
            neighbour.fill_surfaces.surfaces.emplace_back(first, expolygon);
    }
}

// The part of area narrower than about twice the distance.
Polygons too_narrow_part(const Polygons &area, float distance)
{
    return difference_polygons(area, shrink_then_grow_polygons(area, distance, distance + 10.f, ClipperLib::join_miter, 5.));
}

void propagate_shell(const LayerPtrs &layers, size_t r, size_t i, SurfaceType type, int count)
{
    Layer             &layer  = *layers[i];
    LayerRegion       &region = *layer.get_region(r);
    const auto        &config = region.region().config();
    Polygons solid = to_polygons(region.slices.filter_by_type(type));
    append_polygons(solid, to_polygons(region.fill_surfaces.filter_by_type(type)));
    if (solid.empty())
        return;

    const bool   top      = type == SurfaceType::top;
    const double density  = config.sparse_infill_density.value;
    const auto   ensure   = config.ensure_vertical_shell_thickness.value;
    const bool   moderate = ensure == evstModerate && density > 0.;
    const auto   within   = [&](size_t n) {
        if (top)
            return i - n < size_t(count) || layer.print_z - layers[n]->print_z < config.top_shell_thickness.value - 0.0001;
        return n - i < size_t(count) || bottom_z(*layers[n]) - bottom_z(layer) < config.bottom_shell_thickness.value - 0.0001;
    };
    for (size_t step = 1;; ++step) {
        if (top ? step > i : i + step >= layers.size())
            break;
        const size_t n = top ? i - step : i + step;
        if (!within(n))
            break;
        LayerRegion   &neighbour = *layers[n]->get_region(r);
        const Polygons internal =
            to_polygons(neighbour.fill_surfaces.filter_by_types({ SurfaceType::internal, SurfaceType::internal_solid }));
        Polygons fresh = intersection_polygons(solid, internal, SafetyOffset::grow_clip);
        if (fresh.empty()) {
            if (moderate)
                continue;
            break;
        }
        if (!moderate) {
            // Shells too thin to print are dropped, more eagerly without sparse infill to rest on.
            const float factor = density == 0. ? 1.f : (ensure == evstNone ? 0.5f : 0.2f);
            const float limit  = factor * float(scaled(double(neighbour.flow(FlowRole::OuterWall).width)));
            const Polygons narrow = too_narrow_part(fresh, limit);
            if (!narrow.empty()) {
                fresh = difference_polygons(fresh, narrow);
                solid = fresh;
            }
        }
        // Narrow shells are widened so that solid infill can be laid there.
        const float widening = float(scaled(double(region.flow(FlowRole::SolidInfill).width))) * (ensure == evstNone ? 1.f : 3.f);
        const Polygons narrow = too_narrow_part(fresh, widening);
        if (!narrow.empty()) {
            const Polygons room = to_polygons(neighbour.fill_surfaces.filter_by_types(
                { SurfaceType::internal, SurfaceType::internal_solid, SurfaceType::internal_void, SurfaceType::perimeter }));
            append_polygons(fresh, intersection_polygons(offset_polygons(narrow, widening), room));
        }
        make_neighbour_solid(neighbour, fresh);
    }
}

} // namespace

void PrintObject::discover_horizontal_shells()
{
    BOOST_LOG_TRIVIAL(trace) << "discover_horizontal_shells()";
    const std::vector<PrintRegion *> regions = all_print_regions();
    for (size_t r = 0; r < regions.size(); ++r) {
        const PrintRegionConfig &config = regions[r]->config();
        if (config.ensure_vertical_shell_thickness.value == evstAll)
            continue;
        for (size_t i = 0; i < m_layers.size(); ++i) {
            print()->throw_if_canceled();
            for (const auto &[type, count] : { std::pair{ SurfaceType::top, config.top_shell_layers.value },
                                               std::pair{ SurfaceType::bottom, config.bottom_shell_layers.value },
                                               std::pair{ SurfaceType::bottom_bridge, config.bottom_shell_layers.value } }) {
                print()->throw_if_canceled();
                if (count > 0)
                    propagate_shell(m_layers, r, i, type, count);
            }
        }
    }
}

} // namespace Zintra
