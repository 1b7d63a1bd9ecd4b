// Vertical shells: tops and bottoms within the shell depth are projected onto
// every layer, and the sparse infill under or over them becomes solid, so that
// sloped walls keep their shell thickness.
#include "print/Print.hpp"

#include "clipping/ClipperUtils.hpp"
#include "platform/Logging.hpp"
#include "print/LayerParallelLoop.hpp"

#include <boost/log/trivial.hpp>

#include <limits>

namespace Zintra {

namespace {

struct VerticalShellCacheEntry
{
    Polygons top;
    Polygons bottom;
    Polygons holes;
};

using VerticalShellCache = std::vector<VerticalShellCacheEntry>;

float scaled_width(float mm) { return float(scaled(double(mm))); }

// Five percent of the solid spacing: the cached tops and bottoms overlap a little.
float cache_growth(const LayerRegion &region) { return scaled_width(region.flow(FlowRole::SolidInfill).spacing) * 0.05f; }

Polygons grown_slices(LayerRegion &region, std::initializer_list<SurfaceType> types, float growth)
{
    return offset_polygons(region.slices.filter_by_types(types), growth);
}

void fill_all_regions_entry(const Layer &layer, VerticalShellCacheEntry &entry)
{
    float wall_offset = 0.f;
    float min_spacing = std::numeric_limits<float>::max();
    for (LayerRegion *region : layer.regions()) {
        const float growth = cache_growth(*region);
        append_polygons(entry.top, grown_slices(*region, { SurfaceType::top }, growth));
        append_polygons(entry.bottom, grown_slices(*region, { SurfaceType::bottom, SurfaceType::bottom_bridge }, growth));
        unsigned extra = 0;
        for (const Surface &surface : region->slices.surfaces)
            extra = std::max<unsigned>(extra, surface.extra_perimeters);
        const unsigned walls = extra + unsigned(std::max(0, region->region().config().wall_loops.value));
        if (walls != 0) {
            const Flow  outer = region->flow(FlowRole::OuterWall);
            const float inner = scaled_width(region->flow(FlowRole::InnerWall).spacing);
            const float outer_spacing = scaled_width(outer.spacing);
            wall_offset = std::max(wall_offset, 0.5f * (scaled_width(outer.width) + outer_spacing) + (float(walls) - 1.f) * inner);
            min_spacing = std::min(min_spacing, std::min(inner, outer_spacing));
        }
        append_polygons(entry.holes, to_polygons(region->fill_expolygons));
    }
    entry.top    = union_polygons(entry.top);
    entry.bottom = union_polygons(entry.bottom);
    if (wall_offset > 0.f) {
        // The inside of the islands beyond the widest wall band.
        const float margin = 0.3f * min_spacing;
        append_polygons(entry.holes, offset_twice_polygons(layer.lslices, margin, -(wall_offset + margin)));
    }
    entry.holes = union_polygons(entry.holes);
}

void fill_region_entry(Layer &layer, size_t r, VerticalShellCacheEntry &entry)
{
    LayerRegion &region = *layer.get_region(r);
    const float  growth = cache_growth(region);
    entry.top    = grown_slices(region, { SurfaceType::top }, growth);
    entry.bottom = grown_slices(region, { SurfaceType::bottom, SurfaceType::bottom_bridge }, growth);
    if (entry.holes.empty())
        for (const LayerRegion *other : layer.regions())
            append_polygons(entry.holes, to_polygons(other->fill_expolygons));
}

void add_to_shell(Polygons &shell, const Polygons &surfaces)
{
    if (shell.empty())
        shell = surfaces;
    else if (!surfaces.empty()) {
        append_polygons(shell, Polygons(surfaces));
        shell = union_polygons(shell);
    }
}

// Adds a projected layer to the shell and narrows the holes to those of every layer visited.
void combine_entry(Polygons &shell, Polygons &holes, const Polygons &surfaces, const Polygons &entry_holes)
{
    if (!holes.empty())
        holes = entry_holes.empty() ? Polygons() : intersection_polygons(holes, entry_holes);
    add_to_shell(shell, surfaces);
}

// True when the small piece must go: it neither pokes out of the object nor
// covers a whole part of the internal area.
bool drop_small_piece(const ExPolygon &piece, float spacing, const Polygons &internal_volume, const Polygons &object_volume)
{
    const double area = piece.area();
    if (area >= double(1500000.f * spacing)) {
        if (area >= double(8000000.f * spacing))
            return false;
        if (!difference_polygons(to_polygons(piece), object_volume).empty())
            return false;
    }
    const Polygons rest = difference_polygons(internal_volume, offset_polygons(piece, spacing));
    return rest.size() >= internal_volume.size();
}

Polygons island_polygons(const Layer *layer) { return layer == nullptr ? Polygons() : to_polygons(layer->lslices); }

void make_vertical_shell(const std::vector<Layer *> &layers, size_t count, const VerticalShellCache &cache, size_t i, size_t r)
{
    Layer             &layer  = *layers[i];
    LayerRegion       &region = *layer.get_region(r);
    const auto        &config = region.region().config();
    const float        spacing = scaled_width(region.flow(FlowRole::SolidInfill).spacing) * 1.05f;
    Polygons           holes   = cache[i].holes;
    Polygons           shell;
    const float        band_growth = scaled_width(region.flow(FlowRole::OuterWall).spacing);
    // When the neighbour alone reaches the shell depth, only the rim under (or over) its walls next to this layer's surface.
    const auto add_band = [&](const Polygons &own, const Layer &neighbour) {
        add_to_shell(shell, intersection_polygons(offset_polygons(own, band_growth), to_polygons(neighbour.lslices)));
    };

    if (const int n = config.top_shell_layers.value; n > 0) {
        for (size_t j = i + 1; j < count; ++j) {
            if (j >= i + size_t(n) && config.top_shell_thickness.value - 0.0001 <= layers[j]->print_z - layer.print_z) {
                if (j == i + 1)
                    add_band(cache[i].top, *layers[j]);
                break;
            }
            combine_entry(shell, holes, cache[j].top, cache[j].holes);
        }
    }
    if (const int n = config.bottom_shell_layers.value; n > 0) {
        const double bottom_z = layer.print_z - layer.height;
        for (size_t j = i; j-- > 0;) {
            if (j + size_t(n) <= i &&
                config.bottom_shell_thickness.value - 0.0001 <= bottom_z - (layers[j]->print_z - layers[j]->height)) {
                if (j + 1 == i)
                    add_band(cache[i].bottom, *layers[j]);
                break;
            }
            combine_entry(shell, holes, cache[j].bottom, cache[j].holes);
        }
    }

    const Polygons internal = to_polygons(
        region.fill_surfaces.filter_by_types({ SurfaceType::internal, SurfaceType::internal_void, SurfaceType::internal_solid }));
    shell = intersection_polygons(shell, internal, SafetyOffset::grow_clip);
    append_polygons(shell, difference_polygons(internal, holes));
    if (shell.empty())
        return;
    append_polygons(shell, to_polygons(region.fill_surfaces.filter_by_type(SurfaceType::internal_solid)));

    // Drop parts narrower than 2a, close gaps narrower than 2b, keep a net growth of c.
    const float a = 0.325f * spacing, b = 0.6f * spacing, c = 0.2f * spacing;
    ExPolygons regular = offset_twice_to_expolygons(union_to_expolygons(shell), -a, b + a, ClipperLib::join_square);
    regular            = offset_to_expolygons(regular, -(b - c), ClipperLib::join_square);

    const Polygons object_volume =
        intersection_polygons(island_polygons(layer.layer_below), island_polygons(i + 1 < layers.size() ? layers[i + 1] : nullptr));
    const Polygons internal_volume = grow_then_shrink_polygons(internal, 100.f, 100.f);
    std::erase_if(regular, [&](const ExPolygon &piece) { return drop_small_piece(piece, spacing, internal_volume, object_volume); });
    if (regular.empty())
        return;

    ExPolygons new_solid    = intersection_to_expolygons(internal, regular);
    ExPolygons new_internal = difference_to_expolygons(region.fill_surfaces.filter_by_type(SurfaceType::internal), regular);
    ExPolygons new_void     = difference_to_expolygons(region.fill_surfaces.filter_by_type(SurfaceType::internal_void), regular);
    region.fill_surfaces.retain_types({ SurfaceType::top, SurfaceType::bottom, SurfaceType::bottom_bridge });
    region.fill_surfaces.append_expolygons(new_internal, SurfaceType::internal);
    region.fill_surfaces.append_expolygons(new_void, SurfaceType::internal_void);
    region.fill_surfaces.append_expolygons(new_solid, SurfaceType::internal_solid);
}

} // namespace

void PrintObject::discover_vertical_shells()
{
    BOOST_LOG_TRIVIAL(info) << "Discovering vertical shells..." << process_memory_info_string();
    const std::vector<PrintRegion *> regions = all_print_regions();
    size_t count = m_layers.size();
    if (print()->config().spiral_mode.value && !regions.empty())
        count = std::min(count, size_t(std::max(0, regions.front()->config().bottom_shell_layers.value)));
    const auto ensures_all = [](const PrintRegion *region) {
        return region->config().ensure_vertical_shell_thickness.value == evstAll;
    };
    const size_t grain = std::max<size_t>(1, count / 16);
    VerticalShellCache cache(count);

    // Several regions without interface shells share one cache, as if printed with one extruder.
    const bool shared_cache =
        regions.size() >= 2 && !m_config.interface_shells.value && std::any_of(regions.begin(), regions.end(), ensures_all);
    if (shared_cache) {
        BOOST_LOG_TRIVIAL(debug) << "Discovering vertical shells in parallel - start : cache top / bottom";
        for_each_layer_in_parallel(*print(), count, grain, [&](size_t i) { fill_all_regions_entry(*m_layers[i], cache[i]); });
        BOOST_LOG_TRIVIAL(debug) << "Discovering vertical shells in parallel - end : cache top / bottom";
    }
    for (size_t r = 0; r < regions.size(); ++r) {
        if (!ensures_all(regions[r]))
            continue;
        if (!shared_cache) {
            BOOST_LOG_TRIVIAL(debug) << "Discovering vertical shells for region " << r << " in parallel - start : cache top / bottom";
            for_each_layer_in_parallel(*print(), count, grain, [&](size_t i) { fill_region_entry(*m_layers[i], r, cache[i]); });
            BOOST_LOG_TRIVIAL(debug) << "Discovering vertical shells for region " << r << " in parallel - end : cache top / bottom";
        }
        BOOST_LOG_TRIVIAL(debug) << "Discovering vertical shells for region " << r
                                 << " in parallel - start : ensure vertical wall thickness";
        for_each_layer_in_parallel(*print(), count, 1, [&](size_t i) { make_vertical_shell(m_layers, count, cache, i, r); });
        BOOST_LOG_TRIVIAL(debug) << "Discovering vertical shells for region " << r << " in parallel - end";
    }
}

} // namespace Zintra
