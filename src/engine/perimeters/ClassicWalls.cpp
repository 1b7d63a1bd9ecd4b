// Constant-width walls: each island peeled inward in shells, thin walls and
// narrow outer loops found, loops nested into a tree and put in print order.
#include "clipping/ClipperUtils.hpp"
#include "geometry/ShortestPath.hpp"
#include "perimeters/ClassicIsland.hpp"
#include "perimeters/ClassicWallTraversal.hpp"
#include "perimeters/SteepOverhang.hpp"

#include <algorithm>

namespace Zintra {

namespace {

ClassicRunValues run_values(const PerimeterGenerator &g)
{
    const PrintRegionConfig &config = *g.region_config;
    ClassicRunValues         run;
    run.inner_width = scaled(g.inner_wall_flow.width);
    run.inner_spacing = scaled(g.inner_wall_flow.spacing);
    run.outer_width = scaled(g.outer_wall_flow.width);
    run.outer_spacing = scaled(g.outer_wall_flow.spacing);
    run.outer_to_inner_spacing =
        config.precise_outer_wall.value && config.wall_sequence.value == wsInnerOuter
            ? scaled((double(g.outer_wall_flow.width) + double(g.inner_wall_flow.width)) / 2.)
            : (run.outer_spacing + run.inner_spacing) / 2;
    run.solid_spacing = scaled(g.solid_fill_flow.spacing);
    run.min_spacing = 0.6 * double(run.inner_spacing);
    run.ext_min_spacing = 0.6 * double(run.outer_spacing);
    run.narrow_min_spacing = 0.78 * double(run.outer_spacing);
    run.has_gap_fill = config.gap_infill_speed.value > 0.;
    run.resolution = g.print_config->enable_arc_fitting.value && !g.any_fuzzy_skin ? 0.2 * g.resolution_scaled
                                                                                     : g.resolution_scaled;
    return run;
}

bool has_upper_islands(const PerimeterGenerator &g) { return g.upper_islands && !g.upper_islands->empty(); }

int innermost_loop_index(const PerimeterGenerator &g, const Surface &surface)
{
    const PrintRegionConfig &config = *g.region_config;
    int n = config.wall_loops.value + int(surface.extra_perimeters) - 1;
    if (config.alternate_extra_wall.value && g.layer_id % 2 == 1 && !g.spiral_layer &&
        int(config.sparse_infill_density.value) >= 1)
        ++n;
    if (g.layer_id == g.object_config->raft_layers.value && config.only_one_wall_first_layer.value)
        n = 0;
    else if (n > 0 && config.only_one_wall_top.value && !has_upper_islands(g))
        n = 0;
    return n;
}

// Keeps the part with the largest outline: a spiral layer has one wall only.
void keep_largest(ExPolygons &expolygons)
{
    const auto largest = std::max_element(expolygons.begin(), expolygons.end(), [](const ExPolygon &l, const ExPolygon &r) {
        return std::abs(l.contour.area()) < std::abs(r.contour.area());
    });
    ExPolygon kept = std::move(*largest);
    expolygons.assign(1, std::move(kept));
}

void store_loops(const ExPolygons &offsets, unsigned depth, bool narrow, ClassicWallLoops &contours,
                 ClassicWallLoops &holes)
{
    for (const ExPolygon &expolygon : offsets) {
        contours.emplace_back(expolygon.contour, depth, true, narrow);
        for (const Polygon &hole : expolygon.holes)
            holes.emplace_back(hole, depth, false, narrow);
    }
}

ClassicWallLoop *first_containing(ClassicWallLoops &list, const Point &p)
{
    for (ClassicWallLoop &candidate : list)
        if (candidate.polygon.contains(p, true))
            return &candidate;
    return nullptr;
}

// Moves each loop of the list into the parent found for it; the rest stays.
template<typename FindParent> void adopt(ClassicWallLoops &list, FindParent &&find_parent)
{
    ClassicWallLoops kept;
    for (ClassicWallLoop &loop : list) {
        if (ClassicWallLoop *parent = find_parent(loop.polygon.first_point()))
            parent->children.push_back(std::move(loop));
        else
            kept.push_back(std::move(loop));
    }
    list = std::move(kept);
}

// Holes go into the first hole loop farther in that holds them, else into the
// innermost contour loop around them; contours into the next loop outward.
void nest_loops(std::vector<ClassicWallLoops> &contours, std::vector<ClassicWallLoops> &holes)
{
    const size_t levels = contours.size();
    for (size_t d = 0; d < levels; ++d)
        adopt(holes[d], [&](const Point &p) -> ClassicWallLoop * {
            for (size_t t = d + 1; t < levels; ++t)
                if (ClassicWallLoop *parent = first_containing(holes[t], p))
                    return parent;
            for (size_t t = levels; t-- > 0;)
                if (ClassicWallLoop *parent = first_containing(contours[t], p))
                    return parent;
            return nullptr;
        });
    for (size_t d = levels; d-- > 1;)
        adopt(contours[d], [&](const Point &p) -> ClassicWallLoop * {
            for (size_t t = d; t-- > 0;)
                if (ClassicWallLoop *parent = first_containing(contours[t], p))
                    return parent;
            return nullptr;
        });
}

// Inner-outer-inner order: per island the walls from the second inner one
// inward first, then the outer wall and the first inner wall.
void regroup_by_inset(ExtrusionEntitiesPtr &entities)
{
    ExtrusionEntitiesPtr reordered, held;
    bool                 held_any = false;
    for (ExtrusionEntity *entity : entities) {
        if (entity->inset_idx == 0) {
            if (held_any) {
                reordered.insert(reordered.end(), held.begin(), held.end());
                held.clear();
            }
            reordered.push_back(entity);
        } else if (entity->inset_idx == 1) {
            reordered.push_back(entity);
        } else {
            held.push_back(entity);
            held_any = true;
        }
    }
    reordered.insert(reordered.end(), held.begin(), held.end());
    entities = std::move(reordered);

    const size_t size = entities.size();
    for (size_t p = 0; p < size;) {
        size_t outer = size, first_inner = size, second_inner = size, last = size - 1;
        for (size_t k = p; k < size; ++k) {
            const int index = entities[k]->inset_idx;
            if (index == 0 && outer != size && first_inner != size && second_inner != size) {
                last = k - 1;
                break;
            }
            if (index == 0 && outer == size)
                outer = k;
            else if (index == 1 && outer != size && first_inner == size)
                first_inner = k;
            else if (index == 2 && first_inner != size && second_inner == size)
                second_inner = k;
        }
        if (outer == size || first_inner == size || second_inner == size)
            return;
        ExtrusionEntitiesPtr group;
        for (size_t k = last + 1; k-- > second_inner;)
            group.push_back(entities[k]);
        group.insert(group.end(), entities.begin() + std::ptrdiff_t(p), entities.begin() + std::ptrdiff_t(second_inner));
        std::copy(group.begin(), group.end(), entities.begin() + std::ptrdiff_t(p));
        p = last + 1;
    }
}

// The shells of one island: its loops by depth, thin walls and the gaps
// between shells; `island.innermost` ends as the last shell made.
void make_shells(const PerimeterGenerator &g, const ClassicRunValues &run, const Surface &surface, ClassicIsland &island, std::vector<ClassicWallLoops> &contours,
                 std::vector<ClassicWallLoops> &holes, ThickPolylines &thin_walls)
{
    const PrintRegionConfig &config = *g.region_config;
    const double             w_e = double(run.outer_width);
    int                     &n = island.innermost;
    for (int i = 0;; ++i) {
        ExPolygons offsets, narrow_offsets;
        if (i == 0 && config.detect_thin_wall.value) {
            offsets = offset_twice_to_expolygons(island.last, float(-(w_e / 2. + run.ext_min_spacing / 2. - 1.)),
                                                 float(run.ext_min_spacing / 2. - 1.));
            const double     min_width = double(scaled(g.outer_wall_flow.nozzle_diameter / 3.));
            const ExPolygons outside = difference_to_expolygons(
                island.last, offset_polygons(offsets, float(w_e / 2. + 10.)));
            for (const ExPolygon &thin : offset_twice_to_expolygons(outside, float(-min_width / 2.), float(min_width / 2.)))
                thin.medial_axis(min_width, w_e + double(run.outer_to_inner_spacing), thin_walls);
        } else if (i == 0) {
            const double narrow_area_limit = (w_e + run.narrow_min_spacing) * (10. / mm_per_unit);
            for (const ExPolygon &expolygon : island.last) {
                const bool vanishes = offset_twice_to_expolygons(ExPolygons{expolygon},
                                                                 float(-(w_e / 2. + run.narrow_min_spacing / 2.)),
                                                                 float(run.narrow_min_spacing / 2.))
                                          .empty();
                ExPolygons loop = vanishes && expolygon.area() < narrow_area_limit
                                      ? offset_to_expolygons(expolygon, float(-double(scaled(g.narrow_outer_wall_flow.width)) / 2.))
                                      : offset_to_expolygons(expolygon, float(-w_e / 2.));
                ExPolygons &target = vanishes && expolygon.area() < narrow_area_limit ? narrow_offsets : offsets;
                std::move(loop.begin(), loop.end(), std::back_inserter(target));
            }
        } else {
            const double distance = i == 1 ? double(run.outer_to_inner_spacing) : double(run.inner_spacing);
            offsets = offset_twice_to_expolygons(island.last, float(-(distance + run.min_spacing / 2. - 1.)),
                                                 float(run.min_spacing / 2. - 1.));
            if (run.has_gap_fill) {
                ExPolygons gaps = difference_to_expolygons(offset_polygons(island.last, float(-distance / 2.)),
                                                           offset_polygons(offsets, float(distance / 2. + 10.)));
                std::move(gaps.begin(), gaps.end(), std::back_inserter(island.gaps));
            }
        }
        if (g.spiral_layer && (offsets.size() > 1 || narrow_offsets.size() > 1)) {
            if (!offsets.empty()) {
                keep_largest(offsets);
                narrow_offsets.clear();
            } else {
                keep_largest(narrow_offsets);
            }
        }
        if (offsets.empty() && narrow_offsets.empty()) {
            n = i - 1;
            island.last.clear();
            break;
        }
        if (i > n)
            break;
        store_loops(offsets, unsigned(i), false, contours[size_t(i)], holes[size_t(i)]);
        if (i == 0)
            store_loops(narrow_offsets, 0, true, contours[0], holes[0]);
        island.last = std::move(offsets);
        if (i == 0 && n != 0 && config.only_one_wall_top.value && surface.surface_type != SurfaceType::bottom_bridge &&
            surface.surface_type != SurfaceType::internal_bridge && has_upper_islands(g))
            g.separate_top_surfaces(island.last, island.top_fills, island.last, island.fill_clip);
        if (i == n && !(run.has_gap_fill && config.sparse_infill_density.value != 0.))
            break;
    }
}

} // namespace

void PerimeterGenerator::make_classic_walls()
{
    start_pass();
    const ClassicRunValues run = run_values(*this);

    narrow_outer_wall_flow = outer_wall_flow.with_width(
        float(unscaled(double(run.outer_width) - 0.11 * double(run.outer_spacing))));
    narrow_outer_wall_mm3_per_mm = narrow_outer_wall_flow.mm3_per_mm();
    inner_wall_overhang_bands = make_overhang_bands(inner_wall_flow.width);
    inner_wall_overhang_range = overhang_band_range(inner_wall_flow.width);
    if (run.outer_width == run.inner_width) {
        outer_wall_overhang_bands = inner_wall_overhang_bands;
        outer_wall_overhang_range = inner_wall_overhang_range;
    } else {
        outer_wall_overhang_bands = make_overhang_bands(outer_wall_flow.width);
        outer_wall_overhang_range = overhang_band_range(outer_wall_flow.width);
    }
    narrow_outer_wall_overhang_bands = make_overhang_bands(narrow_outer_wall_flow.width);
    narrow_outer_wall_overhang_range = overhang_band_range(narrow_outer_wall_flow.width);

    Surfaces surfaces = slices->surfaces;
    bridge_unsupported_areas(surfaces, run.inner_spacing, run.outer_width);
    ExPolygons outlines;
    outlines.reserve(surfaces.size());
    for (const Surface &surface : surfaces)
        outlines.push_back(surface.expolygon);

    const PrintRegionConfig &config = *region_config;
    for (size_t index : order_islands_for_travel(outlines)) {
        const Surface &surface = surfaces[index];
        ClassicIsland  island;
        island.innermost = innermost_loop_index(*this, surface);
        island.last = union_to_expolygons(surface.expolygon.simplify_p(run.resolution));
        if (island.innermost >= 0) {
            const size_t                  levels = size_t(island.innermost) + 1;
            std::vector<ClassicWallLoops> contours(levels), holes(levels);
            ThickPolylines                thin_walls;
            make_shells(*this, run, surface, island, contours, holes, thin_walls);
            contours.resize(size_t(std::max(island.innermost, 0)) + 1);
            holes.resize(contours.size());
            nest_loops(contours, holes);

            const bool fixed_direction = config.wall_direction.value != wdAuto;
            bool       steep_outline = fixed_direction, steep_hole = fixed_direction;
            ExtrusionEntityCollection entities =
                traverse_classic_wall_loops(*this, contours[0], thin_walls, steep_outline, steep_hole);
            if (config.wall_direction.value != wdCounterClockwise)
                reverse_steep_overhang_loops(entities, steep_outline, steep_hole,
                                             config.wall_direction.value == wdAuto &&
                                                 config.overhang_reverse_internal_only.value);
            const bool outer_only_brim = layer_id == 0 && object_config->brim_type.value == btOuterOnly &&
                                         object_config->brim_width.value > 0.;
            if (config.wall_sequence.value == wsOuterInner || outer_only_brim) {
                entities.reverse();
            } else if (config.wall_sequence.value == wsInnerOuterInner && layer_id > 0) {
                entities.reverse();
                if (entities.entities.size() >= 3)
                    regroup_by_inset(entities.entities);
            }
            if (!entities.empty()) {
                walls_out->entities.push_back(new ExtrusionEntityCollection(std::move(entities)));
                island.has_walls = true;
            }
        }
        finish_classic_island(*this, run, island);
    }
}

} // namespace Zintra
