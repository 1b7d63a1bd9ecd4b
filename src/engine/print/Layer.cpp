#include "print/Layer.hpp"

#include "clipping/ClipperUtils.hpp"
#include "geometry/ShortestPath.hpp"
#include "print/ExtrusionLoop.hpp"
#include "print/Print.hpp"

namespace Zintra {

namespace {

// A region that prints something: shells, infill or walls.
bool region_prints(const PrintRegionConfig &config)
{
    return config.bottom_shell_layers.value > 0 || config.top_shell_layers.value > 0 ||
           config.sparse_infill_density.value > 0. || config.wall_loops.value > 0;
}

Surfaces untyped_surfaces(const ExPolygons &expolygons)
{
    Surfaces out;
    out.reserve(expolygons.size());
    for (const ExPolygon &expolygon : expolygons)
        out.emplace_back(SurfaceType::internal, expolygon);
    return out;
}

} // namespace

Layer::~Layer() { clear_regions(); }

bool Layer::has_extrusions() const
{
    return std::any_of(m_regions.begin(), m_regions.end(),
                       [](const LayerRegion *r) { return !r->perimeters.empty() || !r->fills.empty(); });
}

LayerRegion *Layer::add_region(const PrintRegion *print_region)
{
    m_regions.push_back(new LayerRegion(this, print_region));
    return m_regions.back();
}

void Layer::clear_regions()
{
    for (LayerRegion *region : m_regions)
        delete region;
    m_regions.clear();
}

bool Layer::empty() const
{
    return std::all_of(m_regions.begin(), m_regions.end(), [](const LayerRegion *r) { return r == nullptr || r->slices.empty(); });
}

void Layer::make_slices()
{
    ExPolygons islands;
    if (m_regions.size() == 1) {
        islands = to_expolygons(m_regions.front()->slices.surfaces);
    } else {
        Polygons outlines;
        for (const LayerRegion *region : m_regions)
            for (const Surface &surface : region->slices.surfaces) {
                outlines.push_back(surface.expolygon.contour);
                outlines.insert(outlines.end(), surface.expolygon.holes.begin(), surface.expolygon.holes.end());
            }
        // Growing a little unites regions that touch.
        islands = offset_to_expolygons(outlines, 10.f, ClipperLib::join_miter, 3.);
    }
    Points starts;
    starts.reserve(islands.size());
    for (const ExPolygon &island : islands)
        starts.push_back(island.contour.empty() ? Point() : island.contour.points.front());
    ExPolygons ordered;
    ordered.reserve(islands.size());
    for (size_t i : order_points_for_travel(starts))
        ordered.push_back(std::move(islands[i]));
    lslices = std::move(ordered);
}

ExPolygons Layer::merged(float offset_scaled) const
{
    // A zero offset still goes through a tiny one, so that touching regions unite.
    const bool undo = offset_scaled == 0.f;
    if (undo)
        offset_scaled = 0.0001f;
    Polygons grown;
    for (const LayerRegion *region : m_regions)
        if (region_prints(region->region().config()))
            append_polygons(grown, offset_polygons(region->slices.surfaces, offset_scaled, ClipperLib::join_miter, 3.));
    ExPolygons out = union_to_expolygons(grown, ClipperLib::winding_non_zero);
    if (undo)
        out = offset_to_expolygons(out, -offset_scaled, ClipperLib::join_miter, 3.);
    return out;
}

void Layer::backup_untyped_slices()
{
    for (LayerRegion *region : m_regions)
        region->raw_slices = to_expolygons(region->slices.surfaces);
}

void Layer::restore_untyped_slices()
{
    for (LayerRegion *region : m_regions)
        region->slices.surfaces = untyped_surfaces(region->raw_slices);
}

void Layer::restore_untyped_slices_for_fill() { restore_untyped_slices(); }

void SupportLayer::simplify_support_entity_collection(ExtrusionEntityCollection *collection) const
{
    const PrintConfig &config = object()->print()->config();
    const bool   by_points = !config.enable_arc_fitting.value || config.spiral_mode.value;
    const double tolerance = by_points ? config.resolution.value / mm_per_unit : 0.1 / mm_per_unit;
    const auto simplify = [&](ExtrusionPath &path) {
        if (by_points)
            path.simplify(tolerance);
        else
            path.simplify_by_fitting_arc(tolerance);
    };
    for (ExtrusionEntity *entity : collection->entities) {
        if (auto *nested = dynamic_cast<ExtrusionEntityCollection *>(entity))
            simplify_support_entity_collection(nested);
        else if (auto *path = dynamic_cast<ExtrusionPath *>(entity))
            simplify(*path);
        else if (auto *chain = dynamic_cast<ExtrusionPathChain *>(entity))
            for (ExtrusionPath &p : chain->paths)
                simplify(p);
        else
            throw InvalidArgument("Invalid extrusion entity supplied to simplify_support_entity_collection()");
    }
}

void surfaces_append(Surfaces &dst, ExPolygons &&src, const Surface &surface_template)
{
    dst.reserve(dst.size() + src.size());
    for (ExPolygon &expolygon : src)
        dst.emplace_back(surface_template, std::move(expolygon));
    src.clear();
}

ExPolygons to_expolygons(const Surfaces &surfaces)
{
    ExPolygons out;
    out.reserve(surfaces.size());
    for (const Surface &surface : surfaces)
        out.push_back(surface.expolygon);
    return out;
}

BoundingBox get_bounding_box(const LayerRegion &region) { return get_bounding_box(region.slices.surfaces); }

BoundingBox get_bounding_box(const LayerRegionPtrs &regions)
{
    BoundingBox box;
    for (const LayerRegion *region : regions)
        box.merge(get_bounding_box(*region));
    return box;
}

} // namespace Zintra
