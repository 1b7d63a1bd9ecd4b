#include "fill/FillGroups.hpp"

#include "clipping/ClipperUtils.hpp"
#include "fill/FillBase.hpp"
#include "fill/NarrowSolidFill.hpp"
#include "print/Layer.hpp"
#include "print/Print.hpp"
#include "print/PrintObject.hpp"

#include <cmath>
#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

namespace Zintra {

bool FillGroupParams::operator<(const FillGroupParams &rhs) const
{
    const auto key = [](const FillGroupParams &p) {
        return std::make_tuple(-p.bridge_angle, p.extruder, unsigned(p.pattern), p.spacing, p.angle, p.alternate_angle,
                               p.density, p.infill_anchor, p.infill_anchor_max, p.flow.width, p.flow.height,
                               p.flow.nozzle_diameter, p.bridge, uint8_t(p.extrusion_role), p.sparse_infill_speed,
                               p.top_surface_speed, p.internal_solid_infill_speed);
    };
    return key(*this) < key(rhs);
}

namespace {

bool is_solid(SurfaceType type)
{
    return type == SurfaceType::top || type == SurfaceType::bottom || type == SurfaceType::bottom_bridge ||
           type == SurfaceType::internal_solid || type == SurfaceType::internal_bridge;
}

// The region's line for the role at a height, with first-layer widths on the first layer.
Flow region_flow(const Layer &layer, const LayerRegion &region, FlowRole role, double height)
{
    return region.region().flow(*layer.object(), role, height, layer.id() == 0);
}

// A bridge line: a round bead of the nozzle scaled by the bridge flow ratio
// when thick, else the role's line at the layer height with its section scaled by that ratio.
Flow region_bridge_flow(const Layer &layer, const LayerRegion &region, FlowRole role, bool thick)
{
    const double ratio = region.region().config().bridge_flow.value;
    if (thick) {
        const std::vector<double> &nozzles = layer.object()->print()->config().nozzle_diameter.values;
        const size_t index    = size_t(region.region().extruder(role)) - 1;
        const float  nozzle   = float(index < nozzles.size() ? nozzles[index] : nozzles.empty() ? 0. : nozzles.front());
        const float  diameter = float(std::sqrt(ratio)) * nozzle;
        return Flow(diameter, diameter, Flow::bridge_extrusion_spacing(diameter), nozzle, true);
    }
    const Flow line = region_flow(layer, region, role, layer.height);
    return line.with_cross_section(float(line.mm3_per_mm() * ratio));
}

float degrees_to_radians(double degrees) { return float(degrees * M_PI / 180.); }

// The key of one surface, or none when the surface is not filled.
std::optional<FillGroupParams> surface_key(const Layer &layer, const LayerRegion &region, const Surface &surface)
{
    const SurfaceType        t = surface.surface_type;
    const PrintRegionConfig &c = region.region().config();
    const PrintObjectConfig &o = layer.object()->config();
    if (t == SurfaceType::internal_void)
        return std::nullopt;
    const bool     solid = is_solid(t);
    const FlowRole role  = t == SurfaceType::top ? FlowRole::TopSolidInfill : solid ? FlowRole::SolidInfill : FlowRole::SparseInfill;
    const bool is_bridge = layer.id() != 0 && (t == SurfaceType::bottom_bridge || t == SurfaceType::internal_bridge);

    FillGroupParams key;
    key.extruder = region.region().extruder(role);
    key.pattern  = c.sparse_infill_pattern.value;
    key.density  = float(c.sparse_infill_density.value);
    const InfillPattern top = c.top_surface_pattern.value;
    if (t == SurfaceType::top)
        key.pattern = top;
    else if (t == SurfaceType::bottom || (t == SurfaceType::bottom_bridge && !is_bridge))
        key.pattern = c.bottom_surface_pattern.value;
    else if (t == SurfaceType::internal_solid)
        key.pattern = c.internal_solid_infill_pattern.value;
    else if (t == SurfaceType::bottom_bridge || t == SurfaceType::internal_bridge)
        key.pattern = top == ipMonotonic || top == ipMonotonicLine ? ipMonotonic : ipRectilinear;
    if (solid)
        key.density = 100.f;
    else if (key.density <= 0.f)
        return std::nullopt;

    if (is_bridge)
        key.extrusion_role = t == SurfaceType::internal_bridge ? ExtrusionRole::InternalBridge : ExtrusionRole::Bridge;
    else
        key.extrusion_role = t == SurfaceType::top                                              ? ExtrusionRole::TopSurface
                             : t == SurfaceType::bottom || t == SurfaceType::bottom_bridge     ? ExtrusionRole::BottomSurface
                             : t == SurfaceType::internal_solid || t == SurfaceType::internal_bridge ? ExtrusionRole::InternalSolidInfill
                                                                                                : ExtrusionRole::SparseInfill;
    if (key.extrusion_role == ExtrusionRole::SparseInfill) {
        key.angle           = degrees_to_radians(c.infill_direction.value);
        key.alternate_angle = key.pattern == ipRectilinear || key.pattern == ipLine;
    } else {
        key.angle           = degrees_to_radians(c.solid_infill_direction.value);
        key.alternate_angle = c.rotate_solid_infill_direction.value;
    }
    key.bridge_angle = float(surface.bridge_angle);
    key.bridge       = is_bridge || Fill::pattern_uses_bridge_flow(key.pattern);
    if (key.bridge) {
        const bool thick = t == SurfaceType::bottom_bridge     ? o.thick_bridges.value
                           : t == SurfaceType::internal_bridge ? o.thick_internal_bridges.value
                                                               : false;
        key.flow = region_bridge_flow(layer, region, role, thick);
    } else {
        key.flow = region_flow(layer, region, role, surface.thickness == -1. ? layer.height : surface.thickness);
        if (key.extrusion_role == ExtrusionRole::SparseInfill)
            key.sparse_infill_speed = float(c.sparse_infill_speed.value);
        else if (key.extrusion_role == ExtrusionRole::TopSurface)
            key.top_surface_speed = float(c.top_surface_speed.value);
        else if (key.extrusion_role == ExtrusionRole::InternalSolidInfill)
            key.internal_solid_infill_speed = float(c.internal_solid_infill_speed.value);
    }
    if (solid || is_bridge)
        key.spacing = key.flow.spacing;
    else {
        const Flow sparse = region.region().flow(*layer.object(), FlowRole::SparseInfill, o.layer_height.value, false);
        key.spacing       = sparse.spacing;
        const auto anchor = [&sparse](const ConfigOptionFloatOrPercent &option) {
            return float(option.percent ? option.value * 0.01 * sparse.spacing : option.value);
        };
        key.infill_anchor_max = anchor(c.infill_anchor_max);
        key.infill_anchor     = std::min(anchor(c.infill_anchor), key.infill_anchor_max);
    }
    return key;
}

// Later groups lose what earlier ones (bridges first) already fill.
void clip_groups_against_each_other(std::vector<FillGroup> &groups)
{
    Polygons taken;
    for (size_t i = 0; i < groups.size(); ++i) {
        FillGroup &group = groups[i];
        if (group.expolygons.empty())
            continue;
        if (taken.empty() && group.expolygons.size() == 1) {
            if (i + 1 != groups.size())
                taken = to_polygons(group.expolygons);
            continue;
        }
        Polygons polygons = to_polygons(group.expolygons);
        group.expolygons  = taken.empty() ? offset_to_expolygons(polygons, 10.f, ClipperLib::join_miter, 3.)
                                          : difference_to_expolygons(polygons, taken, SafetyOffset::grow_clip);
        taken.insert(taken.end(), std::make_move_iterator(polygons.begin()), std::make_move_iterator(polygons.end()));
    }
}

// Narrow internal solid areas get the internal concentric fill: the whole
// group, or a new group at the end for the narrow part.
void split_narrow_solid_groups(const Layer &layer, std::vector<FillGroup> &groups)
{
    const size_t existing = groups.size();
    for (size_t i = 0; i < existing; ++i) {
        if (groups[i].surface.surface_type != SurfaceType::internal_solid)
            continue;
        auto [rest, narrow] = split_narrow_solid_fill(layer.id(), groups[i]);
        if (narrow.empty())
            continue;
        if (rest.empty()) {
            groups[i].params.pattern = ipConcentricInternal;
            continue;
        }
        FillGroup split(groups[i].params);
        split.params.pattern       = ipConcentricInternal;
        split.region_index         = groups[i].region_index;
        split.surface.surface_type = SurfaceType::internal_solid;
        split.surface.thickness    = groups[i].surface.thickness;
        split.no_overlap_areas     = groups[i].no_overlap_areas;
        split.expolygons           = std::move(narrow);
        groups[i].expolygons       = std::move(rest);
        groups.push_back(std::move(split));
    }
}

} // namespace

std::vector<FillGroup> group_fill_surfaces(const Layer &layer)
{
    // Each surface's key is computed and looked up once; a surface keeps its set entry.
    using KeySet = std::map<FillGroupParams, size_t>;
    KeySet                                                        key_set;
    std::vector<std::vector<std::optional<KeySet::iterator>>> surface_keys(layer.region_count());
    for (size_t r = 0; r < layer.region_count(); ++r) {
        const LayerRegion &region = *layer.get_region(r);
        for (const Surface &surface : region.fill_surfaces.surfaces) {
            std::optional<FillGroupParams> key = surface_key(layer, region, surface);
            surface_keys[r].push_back(key ? std::optional(key_set.emplace(*key, 0).first) : std::nullopt);
        }
    }
    std::vector<FillGroup> groups;
    groups.reserve(key_set.size());
    for (auto &[key, index] : key_set) {
        index = groups.size();
        groups.emplace_back(key).params.index = index;
    }

    std::vector<std::vector<size_t>> contributors(groups.size());
    for (size_t r = 0; r < layer.region_count(); ++r) {
        const LayerRegion &region = *layer.get_region(r);
        for (size_t s = 0; s < region.fill_surfaces.size(); ++s) {
            if (!surface_keys[r][s])
                continue;
            const Surface &surface = region.fill_surfaces.surfaces[s];
            const size_t   g       = (*surface_keys[r][s])->second;
            FillGroup     &group   = groups[g];
            group.expolygons.push_back(surface.expolygon);
            if (group.region_index == FillGroup::no_region) {
                group.region_index     = r;
                group.surface          = surface;
                group.no_overlap_areas = region.fill_no_overlap_expolygons;
                contributors[g].push_back(r);
            } else if (std::find(contributors[g].begin(), contributors[g].end(), r) == contributors[g].end()) {
                group.no_overlap_areas = union_to_expolygons(group.no_overlap_areas, region.fill_no_overlap_expolygons);
                contributors[g].push_back(r);
            }
        }
    }
    clip_groups_against_each_other(groups);
    if (layer.object()->config().detect_narrow_internal_solid_infill.value)
        split_narrow_solid_groups(layer, groups);
    return groups;
}

} // namespace Zintra
