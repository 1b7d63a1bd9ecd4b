// The infill of one layer: one pattern object per fill group, filled island
// by island into the group's first region, then the regions' thin fills; and
// the bare sparse-infill lines the pipeline keeps for anchoring.
#include "clipping/ClipperUtils.hpp"
#include "fill/BoxedShapes.hpp"
#include "fill/FillBase.hpp"
#include "fill/FillGroups.hpp"
#include "print/ExtrusionEntityCollection.hpp"
#include "print/Layer.hpp"
#include "print/Print.hpp"
#include "print/PrintObject.hpp"

namespace Zintra {

namespace {

std::unique_ptr<Fill> make_group_fill(const Layer &layer, const FillGroup &group, const BoundingBox &object_box,
                                      const FillAdaptive::CubeOctree *adaptive_octree,
                                      const FillAdaptive::CubeOctree *support_octree)
{
    std::unique_ptr<Fill> fill = Fill::new_from_type(group.params.pattern);
    const PrintObject    &object = *layer.object();
    fill->bounding_box    = object_box;
    fill->layer_id        = layer.id();
    fill->z               = layer.print_z;
    fill->angle           = group.params.angle;
    fill->alternate_angle = group.params.alternate_angle;
    fill->octree          = group.params.pattern == ipSupportCubic ? support_octree : adaptive_octree;
    fill->print_config    = &object.print()->config();
    fill->object_config   = &object.config();
    return fill;
}

// The no-overlap islands near the island, intersected with it: only islands
// whose boxes meet its box, grown by the safety offset with its miter reach, can overlap it.
ExPolygons no_overlap_areas_of(const BoxedShapes<ExPolygon> &areas, const ExPolygon &island)
{
    BoundingBox box = get_bounding_box(island);
    box.offset(3. * 10. + 1.);
    const ExPolygons near = areas.near(box);
    return near.empty() ? ExPolygons() : intersection_to_expolygons(near, ExPolygons{ island }, SafetyOffset::grow_clip);
}

} // namespace

void Layer::build_fills(const FillAdaptive::CubeOctree *adaptive_octree, const FillAdaptive::CubeOctree *support_octree,
                        const FillLightning::Generator * /*lightning_generator: read by the lightning pattern*/)
{
    for (LayerRegion *region : m_regions)
        region->fills.clear();
    std::vector<FillGroup> groups = group_fill_surfaces(*this);
    const BoundingBox      box    = m_object->bounding_box();
    const PrintConfig     &print_config = m_object->print()->config();

    for (FillGroup &group : groups) {
        LayerRegion             &region = *m_regions[group.region_index];
        const PrintRegionConfig &config = region.region().config();
        const FillGroupParams   &key    = group.params;
        std::unique_ptr<Fill> fill = make_group_fill(*this, group, box, adaptive_octree, support_octree);
        fill->loop_clip_length     = scaled(config.seam_gap.get_abs_value(key.flow.nozzle_diameter));

        FillParams params;
        params.density           = key.density * 0.01f;
        params.infill_anchor     = key.infill_anchor;
        params.infill_anchor_max = key.infill_anchor_max;
        params.resolution        = print_config.resolution.value;
        params.variable_width    = key.pattern == ipConcentric || key.pattern == ipConcentricInternal;
        params.layer_height      = height;
        params.flow              = key.flow;
        params.extrusion_role    = key.extrusion_role;
        const SurfaceType type   = group.surface.surface_type;
        params.fixed_flow        = !(type == SurfaceType::top || type == SurfaceType::bottom || type == SurfaceType::bottom_bridge ||
                                     type == SurfaceType::internal_solid || type == SurfaceType::internal_bridge) &&
                                   !key.bridge;
        params.config            = &config;
        params.reversible        = key.pattern != ipGrid;
        const bool bridge_over_air = key.bridge && key.density > 99.f &&
                                     (type == SurfaceType::top || type == SurfaceType::bottom || type == SurfaceType::bottom_bridge);
        if (bridge_over_air) {
            params.density      = float(config.bridge_density.value / 100.);
            params.keep_spacing = true;
        }

        const BoxedShapes<ExPolygon> no_overlap(group.no_overlap_areas);
        for (const ExPolygon &island : group.expolygons) {
            fill->no_overlap_areas    = no_overlap_areas_of(no_overlap, island);
            fill->spacing             = key.spacing;
            group.surface.expolygon   = island;
            fill->fill_into_collection(group.surface, params, region.fills.entities);
        }
    }

    for (LayerRegion *region : m_regions)
        for (const ExtrusionEntity *entity : region->thin_fills.entities) {
            auto *collection = new ExtrusionEntityCollection();
            region->fills.entities.push_back(collection);
            collection->entities.push_back(entity->clone());
        }
}

Polylines Layer::sparse_infill_anchor_lines(const FillAdaptive::CubeOctree *adaptive_octree,
                                            const FillAdaptive::CubeOctree *support_octree,
                                            const FillLightning::Generator * /*lightning_generator*/) const
{
    std::vector<FillGroup> groups = group_fill_surfaces(*this);
    const BoundingBox      box    = m_object->bounding_box();
    const size_t first_layer_id   = m_object->layers().empty() ? 0 : m_object->layers().front()->id();
    Polylines              out;
    for (FillGroup &group : groups) {
        const FillGroupParams &key = group.params;
        if (group.surface.surface_type != SurfaceType::internal || key.pattern == ipSupportBase ||
            key.pattern == ipConcentricInternal)
            continue;
        std::unique_ptr<Fill> fill = make_group_fill(*this, group, box, adaptive_octree, support_octree);
        fill->layer_id             = m_id - first_layer_id;
        fill->alternate_angle      = true;

        FillParams params;
        params.density           = key.density * 0.01f;
        params.infill_anchor     = key.infill_anchor;
        params.infill_anchor_max = key.infill_anchor_max;
        params.resolution        = m_object->print()->config().resolution.value;
        params.layer_height      = height;
        for (const ExPolygon &island : group.expolygons) {
            fill->spacing           = key.spacing;
            group.surface.expolygon = island;
            try {
                Polylines lines = fill->fill_surface(group.surface, params);
                out.insert(out.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
            } catch (const InfillFailedException &) {
            }
        }
    }
    return out;
}

} // namespace Zintra
