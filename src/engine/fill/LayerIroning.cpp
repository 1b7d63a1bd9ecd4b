// Ironing of one layer: regions with equal ironing settings form runs; each
// run's flat areas, kept half a nozzle away from the layer outline, are
// filled with tight lines of a tiny flow into the run's first region.
#include "clipping/ClipperUtils.hpp"
#include "fill/FillBase.hpp"
#include "print/ExtrusionEntityCollection.hpp"
#include "print/Layer.hpp"
#include "print/Print.hpp"
#include "print/PrintObject.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace Zintra {

namespace {

struct IroningSettings
{
    InfillPattern pattern  = ipRectilinear;
    int           extruder = 0;
    // Millimetres.
    double line_spacing = 0.;
    // The extrusion height: a share of the object's layer height.
    double height = 0.;
    double speed  = 0.;
    // Radians.
    double       angle  = 0.;
    LayerRegion *region = nullptr;

    auto order_key() const { return std::make_tuple(extruder, line_spacing, height, speed, angle); }
    bool same_run(const IroningSettings &o) const { return pattern == o.pattern && order_key() == o.order_key(); }
};

void append_polygons(Polygons &out, const ExPolygon &expolygon)
{
    out.push_back(expolygon.contour);
    out.insert(out.end(), expolygon.holes.begin(), expolygon.holes.end());
}

// The area a run irons, before it is kept away from the layer outline.
Polygons run_polygons(const std::vector<IroningSettings> &run)
{
    Polygons polys, infill;
    for (const IroningSettings &s : run) {
        const LayerRegion       &region = *s.region;
        const PrintRegionConfig &c      = region.region().config();
        const bool all_solid = c.ironing_type.value == itAllSolid;
        bool iron_all = all_solid;
        if (iron_all)
            for (const Surface &surface : region.fill_surfaces.surfaces)
                if ((surface.surface_type == SurfaceType::internal && c.sparse_infill_density.value <= 95.) ||
                    surface.surface_type == SurfaceType::internal_bridge || surface.surface_type == SurfaceType::internal_void) {
                    iron_all = false;
                    break;
                }
        for (const Surface &surface : region.slices.surfaces)
            if (iron_all || (surface.surface_type == SurfaceType::top && c.top_shell_layers.value > 0) ||
                (all_solid && surface.surface_type == SurfaceType::bottom && c.bottom_shell_layers.value > 0))
                append_polygons(polys, surface.expolygon);
        if (all_solid && !iron_all)
            for (const Surface &surface : region.fill_surfaces.surfaces)
                if (surface.surface_type == SurfaceType::internal_solid)
                    append_polygons(infill, surface.expolygon);
    }
    if (!infill.empty()) {
        polys.insert(polys.end(), infill.begin(), infill.end());
        polys = offset_polygons(polys, 10.f, ClipperLib::join_miter, 3.);
    } else if (run.size() > 1)
        polys = offset_polygons(polys, 10.f, ClipperLib::join_miter, 3.);
    return polys;
}

} // namespace

void Layer::build_ironing()
{
    const PrintObjectConfig &object_config = m_object->config();
    std::vector<IroningSettings> settings;
    for (LayerRegion *region : m_regions) {
        if (region->slices.empty())
            continue;
        const PrintRegionConfig &c = region->region().config();
        const IroningType        t = c.ironing_type.value;
        const bool qualifies = t != itNoIroning &&
                               (t == itAllSolid || (c.top_shell_layers.value > 0 &&
                                                    (t == itTopSurfaces || (t == itTopmostOnly && layer_above == nullptr))));
        if (!qualifies || c.solid_infill_filament.value == -1)
            continue;
        IroningSettings s;
        s.pattern      = c.ironing_pattern.value;
        s.extruder     = c.solid_infill_filament.value;
        s.line_spacing = c.ironing_spacing.value;
        s.height       = object_config.layer_height.value * 0.01 * c.ironing_flow.value;
        s.speed        = c.ironing_speed.value;
        s.angle        = (c.ironing_angle.value < 0. ? c.infill_direction.value : c.ironing_angle.value) * M_PI / 180.;
        s.region       = region;
        settings.push_back(s);
    }
    std::stable_sort(settings.begin(), settings.end(),
                     [](const IroningSettings &a, const IroningSettings &b) { return a.order_key() < b.order_key(); });

    FillParams params;
    params.density           = 1.f;
    params.infill_anchor     = 1000.f;
    params.infill_anchor_max = 1000.f;
    params.resolution        = 0.0125;
    params.keep_spacing      = true;
    params.monotonic         = true;
    Surface surface(SurfaceType::top, ExPolygon());

    const std::vector<double> &nozzles = m_object->print()->config().nozzle_diameter.values;
    const BoundingBox          box     = m_object->bounding_box();
    InfillPattern              current = ipRectilinear;
    std::unique_ptr<Fill>      fill;
    const auto make_fill = [&](InfillPattern pattern) {
        current          = pattern;
        fill             = Fill::new_from_type(pattern);
        fill->bounding_box = box;
        fill->layer_id     = m_id;
        fill->z            = print_z;
        fill->overlap      = 0.;
    };
    make_fill(ipRectilinear);

    for (size_t begin = 0; begin < settings.size();) {
        size_t end = begin + 1;
        while (end < settings.size() && settings[end].same_run(settings[begin]))
            ++end;
        const std::vector<IroningSettings> run(settings.begin() + begin, settings.begin() + end);
        begin = end;
        const IroningSettings &s = run.front();
        if (s.pattern != current)
            make_fill(s.pattern);
        const size_t nozzle_index = size_t(s.extruder) - 1;
        const double d = nozzle_index < nozzles.size() ? nozzles[nozzle_index] : nozzles.empty() ? 0. : nozzles.front();
        // A nozzle of no size irons nothing rather than dividing by zero.
        if (!(d > 0.))
            continue;
        const ExPolygons areas = intersection_to_expolygons(
            run_polygons(run), offset_polygons(lslices, float(-(d * 0.5) / mm_per_unit), ClipperLib::join_miter, 3.));

        fill->spacing         = s.line_spacing;
        fill->angle           = float(s.angle);
        fill->max_link_length = scaled(3. * s.line_spacing);
        const double extrusion_height = s.height * s.line_spacing / d;
        const float  width            = Flow::width_of_spacing(float(d), float(extrusion_height));
        for (const ExPolygon &area : areas) {
            surface.expolygon = area;
            Polylines lines;
            try {
                lines = fill->fill_surface(surface, params);
            } catch (const InfillFailedException &) {
                continue;
            }
            if (lines.empty())
                continue;
            auto *collection    = new ExtrusionEntityCollection();
            collection->no_sort = true;
            s.region->fills.entities.push_back(collection);
            extrusion_entities_append_paths(collection->entities, lines, ExtrusionRole::Ironing, extrusion_height * d,
                                            width, float(extrusion_height));
        }
    }
}

} // namespace Zintra
