// With one wall on top surfaces: the parts of an island that nothing covers
// from above and that are not bridged keep only the outer wall.
#include "clipping/BoxPreclip.hpp"
#include "clipping/ClipperUtils.hpp"
#include "perimeters/PerimeterGenerator.hpp"

#include <algorithm>

namespace Zintra {

void PerimeterGenerator::separate_top_surfaces(const ExPolygons &orig, ExPolygons &top_fills, ExPolygons &keeps_walls,
                                               ExPolygons &fill_clip) const
{
    constexpr auto safety = SafetyOffset::grow_clip;
    const double   w_p = double(scaled(inner_wall_flow.width)), s_p = double(scaled(inner_wall_flow.spacing));
    const double   w_e = double(scaled(outer_wall_flow.width)), s_e = double(scaled(outer_wall_flow.spacing));
    const double   nozzle = wall_nozzle_diameter();
    const int      loops = region_config->wall_loops.value;

    double top_offset = 0.;
    if (loops != 0) {
        const double full = 0.9 * (w_e + s_p * (loops - 1));
        const double inner = loops > 1 ? s_p * (loops - 1) : 0.;
        top_offset = full > 0.9 * inner ? full - 0.9 * inner : 0.;
    }
    BoundingBox box = get_bounding_box(orig);
    box.offset(100.);
    const double min_top_width =
        std::max(region_config->min_width_top_surface.get_abs_value(inner_wall_flow.width) / mm_per_unit, s_e / 2. + 10.);
    const Polygons upper = upper_islands ? offset_polygons(clip_polygons_by_bbox(*upper_islands, box, false), float(min_top_width))
                                         : Polygons{};
    const ExPolygons inner_clip = offset_to_expolygons(orig, float(-s_e));

    ExPolygons bridge_checker;
    if (lower_islands) {
        const ExPolygons unsupported = difference_to_expolygons(orig, clip_polygons_by_bbox(*lower_islands, box, false), safety);
        const double     grow = 1.5 * std::max(w_p, s_e) + std::min(nozzle / 0.4, 1.) / mm_per_unit + s_p / 2.;
        bridge_checker = offset_to_expolygons(unsupported, float(grow));
    }
    ExPolygons top = difference_to_expolygons(difference_to_expolygons(orig, bridge_checker, safety), upper, safety);
    const ExPolygons gap_part = difference_to_expolygons(top, inner_clip);
    ExPolygons keeps = difference_to_expolygons(
        orig, offset_polygons(top, float(top_offset + min_top_width - s_e / 2.)), safety);
    top = difference_to_expolygons(inner_clip, keeps, safety);
    top_fills = union_to_expolygons(top_fills, top);

    const ConfigOptionFloatOrPercent &infill_width = region_config->sparse_infill_line_width;
    double infill = infill_width.get_abs_value(nozzle);
    if (infill == 0.)
        infill = Flow::auto_extrusion_width(FlowRole::SparseInfill, float(nozzle));
    fill_clip = offset_to_expolygons(orig, float(s_e / 2. - infill / 2. / mm_per_unit));

    keeps = intersection_to_expolygons(keeps, orig);
    keeps_walls = region_config->gap_infill_speed.value > 0. ? union_to_expolygons(keeps, gap_part) : std::move(keeps);
}

} // namespace Zintra
