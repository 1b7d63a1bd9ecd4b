// A layer's wall generation: regions whose wall settings are equal share one
// pass over their merged slices, and the infill areas are shared out after.
#include "clipping/ClipperUtils.hpp"
#include <boost/log/trivial.hpp>
#include "print/Layer.hpp"

#include <map>

namespace Zintra {

namespace {

bool equal_wall_settings(const PrintRegionConfig &a, const PrintRegionConfig &b)
{
    static const char *const compared[] = {
        "wall_filament", "wall_loops", "inner_wall_speed", "outer_wall_speed", "small_perimeter_speed",
        "gap_infill_speed", "filter_out_gap_fill", "detect_overhang_wall", "overhang_reverse",
        "overhang_reverse_threshold", "wall_direction", "detect_thin_wall", "infill_wall_overlap",
        "top_bottom_infill_wall_overlap", "seam_slope_type", "seam_slope_conditional", "scarf_angle_threshold",
        "scarf_overhang_threshold", "scarf_joint_speed", "scarf_joint_flow_ratio", "seam_slope_start_height",
        "seam_slope_entire_loop", "seam_slope_min_length", "seam_slope_steps", "seam_slope_inner_walls"};
    for (const char *key : compared)
        if (!(*a.find_option(key) == *b.find_option(key)))
            return false;
    // Widths compare as written: "0.45" and "100%" differ even when they mean the same line.
    for (const char *key : {"inner_wall_line_width", "outer_wall_line_width"})
        if (a.find_option(key)->serialize() != b.find_option(key)->serialize())
            return false;
    return true;
}

void clear_tool_paths(LayerRegion &region)
{
    region.perimeters.clear();
    region.fills.clear();
    region.thin_fills.clear();
}

// The members' slices united per extra wall count, so touching pieces become one island.
SurfaceCollection merged_slices(const LayerRegionPtrs &group)
{
    std::map<uint16_t, std::vector<const Surface *>> by_extra_walls;
    for (const LayerRegion *region : group)
        for (const Surface &surface : region->slices.surfaces)
            by_extra_walls[surface.extra_perimeters].push_back(&surface);
    SurfaceCollection merged;
    for (const auto &[extra_walls, surfaces] : by_extra_walls) {
        ExPolygons areas;
        for (const Surface *surface : surfaces)
            areas.push_back(surface->expolygon);
        surfaces_append(merged.surfaces, offset_to_expolygons(areas, 10.f), *surfaces.front());
    }
    return merged;
}

} // namespace

void Layer::make_perimeters()
{
    BOOST_LOG_TRIVIAL(trace) << "Generating perimeters for layer " << id();
    std::vector<bool> done(m_regions.size(), false);
    for (size_t i = 0; i < m_regions.size(); ++i) {
        LayerRegion &region = *m_regions[i];
        if (region.slices.empty()) {
            clear_tool_paths(region);
            continue;
        }
        if (done[i])
            continue;
        BOOST_LOG_TRIVIAL(trace) << "Generating perimeters for layer " << id() << ", region " << i;
        done[i] = true;
        LayerRegionPtrs group{&region};
        for (size_t j = i + 1; j < m_regions.size(); ++j) {
            LayerRegion &other = *m_regions[j];
            if (done[j] || other.slices.empty() ||
                !equal_wall_settings(region.region().config(), other.region().config()))
                continue;
            clear_tool_paths(other);
            group.push_back(&other);
            done[j] = true;
        }
        if (group.size() == 1) {
            region.fill_surfaces.clear();
            // The pass appends: a second run must not keep the areas of the first.
            region.fill_no_overlap_expolygons.clear();
            region.make_perimeters(region.slices, group, region.fill_surfaces, region.fill_no_overlap_expolygons);
            region.fill_expolygons = to_expolygons(region.fill_surfaces.surfaces);
            continue;
        }
        LayerRegion *generating = group.front();
        for (LayerRegion *member : group)
            if (member->region().config().sparse_infill_density.value >
                generating->region().config().sparse_infill_density.value)
                generating = member;
        const SurfaceCollection slices = merged_slices(group);
        SurfaceCollection       fill_surfaces;
        ExPolygons              fill_no_overlap;
        generating->make_perimeters(slices, group, fill_surfaces, fill_no_overlap);
        if (fill_surfaces.empty())
            continue;
        for (LayerRegion *member : group) {
            member->fill_expolygons = intersection_to_expolygons(fill_surfaces.surfaces, member->slices.surfaces);
            member->fill_surfaces.clear();
            ExPolygons filled = member->fill_expolygons;
            surfaces_append(member->fill_surfaces.surfaces, std::move(filled), fill_surfaces.surfaces.front());
            member->fill_no_overlap_expolygons = intersection_to_expolygons(member->slices.surfaces, fill_no_overlap);
        }
    }
    BOOST_LOG_TRIVIAL(trace) << "Generating perimeters for layer " << id() << " - Done";
}

} // namespace Zintra
