// The variable-width wall pass: walls planned per surface, optionally a
// single wall over top areas, ordered, turned into extrusions, and the area
// inside them handed to the infill.
#include "perimeters/PerimeterGenerator.hpp"

#include "clipping/BoxPreclip.hpp"
#include "clipping/ClipperUtils.hpp"
#include "perimeters/SteepOverhang.hpp"
#include "perimeters/WallLineExtrusions.hpp"
#include "perimeters/WallLineOrder.hpp"
#include "perimeters/arachne/WallToolPaths.hpp"

#include <algorithm>

namespace Zintra {

namespace {

double to_units(double mm) { return mm / mm_per_unit; }

struct VariableWidthRunValues
{
    coord_t inner_width;
    coord_t inner_spacing;
    coord_t outer_width;
    coord_t outer_spacing;
    float   mean_spacing;
    double  solid_spacing;
    double  tolerance;
};

VariableWidthRunValues run_values(const PerimeterGenerator &g)
{
    VariableWidthRunValues v;
    v.inner_width = coord_t(to_units(g.inner_wall_flow.width));
    v.inner_spacing = coord_t(to_units(g.inner_wall_flow.spacing));
    v.outer_width = coord_t(to_units(g.outer_wall_flow.width));
    v.outer_spacing = coord_t(to_units(g.outer_wall_flow.spacing));
    v.mean_spacing = float(to_units((g.outer_wall_flow.spacing + g.inner_wall_flow.spacing) * 0.5));
    v.solid_spacing = to_units(g.solid_fill_flow.spacing);
    v.tolerance = g.print_config->enable_arc_fitting.value && !g.any_fuzzy_skin ? g.resolution_scaled * 0.2
                                                                                : g.resolution_scaled;
    return v;
}

int inner_wall_count(const PerimeterGenerator &g, const Surface &surface)
{
    const PrintRegionConfig &config = *g.region_config;
    int inner = config.wall_loops.value + int(surface.extra_perimeters) - 1;
    if (config.alternate_extra_wall.value && g.layer_id % 2 == 1 && !g.spiral_layer &&
        int(config.sparse_infill_density.value) > 0)
        ++inner;
    if (g.layer_id == g.object_config->raft_layers.value && config.only_one_wall_first_layer.value)
        inner = 0;
    if (!g.upper_islands && inner > 0 && config.only_one_wall_top.value)
        inner = 0;
    return inner;
}

struct PlannedWalls
{
    Arachne::WallLinesPerInset lines;
    ExPolygons                 inside_area;
};

PlannedWalls plan_walls(const Polygons &outline, coord_t outer_width, coord_t inner_width, int wall_count,
                        coord_t outer_inset, double layer_height, const Arachne::WallPlannerSettings &params)
{
    Arachne::WallToolPaths planner(outline, outer_width, inner_width, size_t(std::max(wall_count, 0)), outer_inset,
                                   layer_height, params);
    PlannedWalls planned;
    planned.lines = planner.getWallLines();
    planned.inside_area = union_to_expolygons(planner.getInnerOutline());
    return planned;
}

ExPolygons clipped_islands(const ExPolygons &islands, const BoundingBox &box)
{
    return union_to_expolygons(clip_polygons_by_bbox(islands, box, false));
}

} // namespace

void PerimeterGenerator::make_variable_width_walls()
{
    start_pass();
    const VariableWidthRunValues v = run_values(*this);
    const PrintRegionConfig     &config = *region_config;

    Surfaces surfaces = slices->surfaces;
    bridge_unsupported_areas(surfaces, v.inner_spacing, v.outer_width);

    const bool first_object_layer = layer_id == object_config->raft_layers.value;
    const auto sequence = config.wall_sequence.value;
    for (const Surface &surface : surfaces) {
        int inner_walls = inner_wall_count(*this, surface);

        coord_t shrink, outer_inset;
        if (config.precise_outer_wall.value && sequence == wsInnerOuter) {
            shrink = v.outer_width - v.outer_spacing;
            outer_inset = v.outer_spacing / 2 - v.outer_width / 2;
        } else {
            shrink = coord_t(double(v.outer_width - v.outer_spacing) * 0.5);
            outer_inset = 0;
        }
        const ExPolygons outline_area = offset_to_expolygons(surface.expolygon.simplify_p(v.tolerance), -float(shrink));
        const Polygons   outline = to_polygons(outline_area);

        Arachne::WallPlannerSettings params = Arachne::wall_planner_settings_for_layer(
            size_t(std::max(layer_id, 0)), *object_config, *print_config);
        params.first_or_top_layer = first_object_layer || !upper_islands;

        int remaining = -1;
        if (config.only_one_wall_top.value) {
            if (upper_islands)
                remaining = inner_walls - 1;
            inner_walls = 0;
        }
        PlannedWalls walls =
            plan_walls(outline, v.outer_spacing, v.inner_spacing, inner_walls + 1, outer_inset, layer_height, params);
        ExPolygons top;
        if (remaining >= 0) {
            BoundingBox box = get_bounding_box(walls.inside_area);
            box.offset(100.);
            top = difference_to_expolygons(walls.inside_area, clipped_islands(*upper_islands, box));
            if (top.empty()) {
                walls = plan_walls(outline, v.outer_spacing, v.inner_spacing, remaining + 2, outer_inset,
                                   layer_height, params);
            } else {
                if (lower_islands) {
                    const ExPolygons bridge = difference_to_expolygons(top, clipped_islands(*lower_islands, box));
                    top = difference_to_expolygons(
                        top, offset_polygons(bridge, float(std::max(v.outer_spacing, v.inner_width))));
                }
                const float min_top = float(to_units(config.min_width_top_surface.get_abs_value(
                    unscaled(double(v.inner_width)))));
                const float grow = std::max(0.25f * min_top, 10.f + 0.25f * float(v.outer_spacing));
                top = offset_twice_to_expolygons(top, -grow, 0.85f * float(v.inner_width) + grow);
                const ExPolygons not_top = difference_to_expolygons(walls.inside_area, top);
                top = intersection_to_expolygons(top, walls.inside_area);
                PlannedWalls inner = plan_walls(to_polygons(not_top), v.inner_spacing, v.inner_spacing,
                                                remaining + 1, 0, layer_height, params);
                if (!walls.lines.empty())
                    for (Arachne::ExtrusionLines &level : inner.lines)
                        for (Arachne::ExtrusionLine &line : level)
                            ++line.inset_index;
                std::move(inner.lines.begin(), inner.lines.end(), std::back_inserter(walls.lines));
                walls.inside_area = union_to_expolygons(top, inner.inside_area);
            }
        }

        const bool outer_to_inner =
            layer_id == 0 ? sequence == wsOuterInner : (sequence == wsOuterInner || sequence == wsInnerOuterInner);
        OrderedExtrusionLines ordered = order_wall_lines(walls.lines, outer_to_inner);
        if (sequence == wsInnerOuterInner && layer_id > 0 && ordered.size() >= 3) {
            const double outer_threshold =
                double(coord_t(double(v.outer_width / 2 + v.outer_spacing + v.inner_width / 2) * 1.1));
            const double inner_threshold = double(coord_t(double(v.inner_width + v.inner_spacing) * 1.1));
            ordered = reorder_for_inner_outer_inner(std::move(ordered), outer_threshold, inner_threshold);
        }

        bool reverse_outlines = config.wall_direction.value != wdAuto;
        bool reverse_holes = reverse_outlines;
        ExtrusionEntityCollection entities = lines_to_extrusions(*this, ordered, reverse_outlines, reverse_holes);
        const bool has_walls = !entities.empty();
        if (has_walls) {
            if (config.wall_direction.value != wdCounterClockwise)
                reverse_steep_overhang_loops(entities, reverse_outlines, reverse_holes,
                                             config.wall_direction.value == wdAuto &&
                                                 config.overhang_reverse_internal_only.value);
            walls_out->entities.push_back(new ExtrusionEntityCollection(std::move(entities)));
        }

        const double check_spacing = walls.lines.size() == 1 ? double(v.mean_spacing) : double(v.inner_spacing);
        if (offset_to_expolygons(walls.inside_area, float(-0.5 * check_spacing)).empty())
            walls.inside_area.clear();

        const coord_t last_spacing = walls.lines.empty()      ? 0
                                     : walls.lines.size() == 1 ? v.outer_spacing
                                                               : v.inner_spacing;
        const coord_t solid_overlap =
            coord_t(double(last_spacing) * config.top_bottom_infill_wall_overlap.value / 100.);
        const coord_t infill_overlap =
            upper_islands && !first_object_layer
                ? coord_t(double(last_spacing) * config.infill_wall_overlap.value / 100.)
                : solid_overlap;

        Polygons simplified;
        for (const ExPolygon &expolygon : walls.inside_area)
            expolygon.simplify_p(resolution_scaled, simplified);
        const ExPolygons unfilled = union_to_expolygons(simplified);
        const coord_t    min_spacing = coord_t(v.solid_spacing * 0.6);
        ExPolygons infill = offset_twice_to_expolygons(unfilled, -float(min_spacing / 2),
                                                       float(infill_overlap + min_spacing / 2));
        if (!top.empty())
            infill = union_to_expolygons(infill, offset_to_expolygons(top, float(solid_overlap)));
        fill_surfaces_out->append_expolygons(infill, SurfaceType::internal);
        // Extra walls go before this surface's walls; without walls there is nothing to put them before.
        if (has_walls)
            add_overhang_extra_walls(infill);

        ExPolygons no_overlap = offset_twice_to_expolygons(unfilled, -float(min_spacing) / 2.f, float(min_spacing) / 2.f);
        if (!top.empty())
            no_overlap = union_to_expolygons(no_overlap, top);
        std::move(no_overlap.begin(), no_overlap.end(), std::back_inserter(*fill_areas_out));
    }
}

} // namespace Zintra
