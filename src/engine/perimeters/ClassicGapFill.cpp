// After an island's walls: variable-width gap fill between them and the
// areas left for infill, with and without the wall overlap.
#include "clipping/ClipperUtils.hpp"
#include "perimeters/ClassicIsland.hpp"
#include "perimeters/ThickPolylineExtrusions.hpp"

#include <algorithm>

namespace Zintra {

namespace {

void fill_gaps(PerimeterGenerator &g, const ClassicRunValues &run, ClassicIsland &island)
{
    const double min_width = 0.2 * double(run.inner_width) * 0.6;
    const double max_width = 2. * double(run.inner_spacing);
    const ExPolygons collapsed =
        offset_twice_to_expolygons(island.gaps, float(-max_width / 2.), float(max_width / 2. + 10.));
    const ExPolygons opened = offset_twice_to_expolygons(island.gaps, float(-min_width / 2.), float(min_width / 2.));
    ThickPolylines polylines;
    for (ExPolygon &area : difference_to_expolygons(opened, collapsed)) {
        area.douglas_peucker(run.resolution);
        area.medial_axis(min_width, max_width, polylines);
    }
    const double min_length = g.region_config->filter_out_gap_fill.value / mm_per_unit;
    polylines.erase(std::remove_if(polylines.begin(), polylines.end(),
                                   [min_length](const ThickPolyline &p) { return p.length() < min_length; }),
                    polylines.end());
    if (polylines.empty())
        return;
    ExtrusionEntitiesPtr gap_fill;
    append_variable_width_extrusions(polylines, ExtrusionRole::GapInfill, g.solid_fill_flow, gap_fill);
    Polygons covered;
    for (const ExtrusionEntity *entity : gap_fill)
        entity->append_width_polygons(covered, 10.f);
    island.last = difference_to_expolygons(island.last, covered);
    g.gap_fill_out->entities.insert(g.gap_fill_out->entities.end(), gap_fill.begin(), gap_fill.end());
}

} // namespace

void finish_classic_island(PerimeterGenerator &g, const ClassicRunValues &run, ClassicIsland &island)
{
    if (!island.gaps.empty())
        fill_gaps(g, run, island);

    coord_t inset = island.innermost < 0 ? 0 : island.innermost == 0 ? run.outer_spacing / 2 : run.inner_spacing / 2;
    coord_t overlap = 0, top_overlap = 0;
    if (inset >= 1) {
        const double            bond = unscaled(double(inset + run.solid_spacing / 2));
        const PrintRegionConfig &config = *g.region_config;
        const bool covered_above = g.layer_id != 0 && g.upper_islands && !g.upper_islands->empty();
        if (covered_above) {
            overlap = scaled(bond * config.infill_wall_overlap.value / 100.);
            top_overlap = scaled(bond * config.top_bottom_infill_wall_overlap.value / 100.);
        } else {
            overlap = scaled(bond * config.top_bottom_infill_wall_overlap.value / 100.);
        }
        inset -= overlap;
    }
    Polygons simplified;
    for (const ExPolygon &expolygon : island.last)
        expolygon.simplify_p(g.resolution_scaled, simplified);
    const ExPolygons not_filled = union_to_expolygons(simplified);
    const coord_t    gap = coord_t(0.6 * double(run.solid_spacing));

    ExPolygons infill = offset_twice_to_expolygons(not_filled, float(-(inset + gap / 2)), float(gap / 2));
    ExPolygons top_infill;
    if (!island.top_fills.empty()) {
        top_infill = intersection_to_expolygons(island.fill_clip,
                                                offset_to_expolygons(island.top_fills, float(run.outer_spacing / 2)));
        infill = union_to_expolygons(infill, offset_to_expolygons(top_infill, float(top_overlap)));
    }
    g.fill_surfaces_out->append_expolygons(infill, SurfaceType::internal);
    // Extra walls print before the island's own walls; without walls there is nothing to put them before.
    if (island.has_walls)
        g.add_overhang_extra_walls(infill);

    ExPolygons no_overlap = overlap < gap / 2
                                ? offset_twice_to_expolygons(not_filled, float(-(inset + gap / 2)), float(gap / 2 - overlap))
                                : offset_to_expolygons(not_filled, float(-(inset + overlap)));
    if (!island.top_fills.empty())
        no_overlap = union_to_expolygons(no_overlap, top_infill);
    std::move(no_overlap.begin(), no_overlap.end(), std::back_inserter(*g.fill_areas_out));
}

} // namespace Zintra
