// Surface classification of a print object: every region slice becomes top,
// bottom, bottom bridge or internal by comparing it with the layers above and
// below, and the fill surfaces are cut from the typed slices.
#include "print/Print.hpp"

#include "clipping/ClipperUtils.hpp"
#include "platform/Logging.hpp"
#include "print/LayerParallelLoop.hpp"

#include <boost/log/trivial.hpp>

namespace Zintra {

namespace {

// Bottoms over nothing are plain bottoms only when supports will hold them
// without a gap; otherwise they are printed as bridges.
SurfaceType unsupported_bottom_type(const PrintObjectConfig &config)
{
    bool supported = (config.enable_support.value || config.enforce_support_layers.value > 0) &&
                     config.support_top_z_distance.value == 0. &&
                     (config.support_type.value == stNormalAuto || config.support_type.value == stTreeAuto);
    if (config.support_type.value == stNormalAuto)
        supported = supported && !config.bridge_no_support.value;
    if (config.support_type.value == stTreeAuto)
        supported = supported && config.support_interface_top_layers.value >= 1 && config.max_bridge_length.value == 0. &&
                    !config.support_critical_regions_only.value;
    return supported ? SurfaceType::bottom : SurfaceType::bottom_bridge;
}

Surfaces surfaces_of_type(const ExPolygons &expolygons, SurfaceType type)
{
    Surfaces out;
    out.reserve(expolygons.size());
    for (const ExPolygon &expolygon : expolygons)
        out.emplace_back(type, expolygon);
    return out;
}

Surfaces retyped(Surfaces surfaces, SurfaceType type)
{
    for (Surface &surface : surfaces)
        surface.surface_type = type;
    return surfaces;
}

struct ClassifyContext
{
    size_t      region;
    bool        interface_shells;
    SurfaceType unsupported_bottom;
};

// Types the slices of one region of one layer; with interface shells the
// result goes to output and the layer is left as it is, since neighbours read
// its slices.
void classify_layer_region(const ClassifyContext &context, Layer &layer, Surfaces *output)
{
    LayerRegion &region = *layer.get_region(context.region);
    // An opening by a tenth of the wall width drops slivers that only stick out slightly.
    const float opening = float(scaled(double(region.flow(FlowRole::OuterWall).width))) / 10.f;
    const auto  open    = [opening](const ExPolygons &area) { return offset_twice_to_expolygons(area, -opening, opening); };

    ExPolygons slices = to_expolygons(region.slices.surfaces);
    if (region.region().config().counterbore_hole_bridging.value == chbFilled)
        slices = union_to_expolygons(slices, to_expolygons(region.fill_surfaces.surfaces));

    Surfaces top;
    if (const Layer *upper = layer.layer_above) {
        const ExPolygons exposed = context.interface_shells
                                       ? difference_to_expolygons(slices, upper->get_region(context.region)->slices.surfaces,
                                                                  SafetyOffset::grow_clip)
                                       : difference_to_expolygons(slices, upper->lslices, SafetyOffset::grow_clip);
        top = surfaces_of_type(open(exposed), SurfaceType::top);
    } else {
        top = retyped(region.slices.surfaces, SurfaceType::top);
    }

    Surfaces bottom;
    if (const Layer *lower = layer.layer_below) {
        bottom = surfaces_of_type(open(difference_to_expolygons(slices, lower->lslices, SafetyOffset::grow_clip)),
                                  context.unsupported_bottom);
        if (context.interface_shells) {
            // Resting on another region's material is still a bottom of this region.
            const Polygons over_lower = intersection_polygons(slices, lower->lslices);
            const ExPolygons on_other = difference_to_expolygons(
                over_lower, to_polygons(lower->get_region(context.region)->slices.surfaces), SafetyOffset::grow_clip);
            append_surfaces(bottom, surfaces_of_type(open(on_other), SurfaceType::bottom));
        }
    } else {
        bottom = retyped(region.slices.surfaces, SurfaceType::bottom);
    }

    // A part one layer thick is both: it stays a bottom.
    if (!top.empty() && !bottom.empty())
        top = surfaces_of_type(difference_to_expolygons(to_polygons(top), to_polygons(bottom)), SurfaceType::top);

    Surfaces   out;
    ExPolygons previous;
    if (context.interface_shells)
        previous = std::move(slices);
    else
        previous = to_expolygons(region.slices.surfaces);
    Polygons solid = to_polygons(top);
    append_polygons(solid, to_polygons(bottom));
    out = surfaces_of_type(difference_to_expolygons(previous, solid), SurfaceType::internal);
    append_surfaces(out, std::move(top));
    append_surfaces(out, std::move(bottom));
    if (output != nullptr)
        *output = std::move(out);
    else
        region.slices.surfaces = std::move(out);
}

} // namespace

void PrintObject::detect_solid_surfaces()
{
    BOOST_LOG_TRIVIAL(info) << "Detecting solid surfaces..." << process_memory_info_string();
    const std::vector<PrintRegion *> regions = all_print_regions();
    const bool   spiral           = print()->config().spiral_mode.value;
    const bool   interface_shells = !spiral && m_config.interface_shells.value;
    size_t       classified       = m_layers.size();
    if (spiral && !regions.empty())
        classified = std::min(classified, size_t(std::max(0, regions.front()->config().bottom_shell_layers.value)));
    // In spiral mode the last classified layer is the top of the solid base.
    const size_t loop_count       = spiral && classified > 1 ? classified - 1 : (spiral ? classified : m_layers.size());
    const SurfaceType unsupported = unsupported_bottom_type(m_config);

    for (size_t r = 0; r < regions.size(); ++r) {
        BOOST_LOG_TRIVIAL(debug) << "Detecting solid surfaces for region " << r << " in parallel - start";
        const ClassifyContext context{ r, interface_shells, unsupported };
        std::vector<Surfaces> side(interface_shells ? classified : 0);
        for_each_layer_in_parallel(*print(), loop_count, [&](size_t i) {
            classify_layer_region(context, *m_layers[i], interface_shells ? &side[i] : nullptr);
        });
        for (size_t i = 0; i < side.size(); ++i)
            m_layers[i]->get_region(r)->slices.surfaces = std::move(side[i]);
        if (spiral) {
            if (classified > 1)
                for (Surface &surface : m_layers[classified - 1]->get_region(r)->slices.surfaces)
                    surface.surface_type = SurfaceType::top;
            for (size_t i = classified; i < m_layers.size(); ++i)
                for (Surface &surface : m_layers[i]->get_region(r)->slices.surfaces)
                    surface.surface_type = SurfaceType::internal;
        }
        BOOST_LOG_TRIVIAL(debug) << "Detecting solid surfaces for region " << r << " - clipping in parallel - start";
        for_each_layer_in_parallel(*print(), m_layers.size(), [&](size_t i) { m_layers[i]->get_region(r)->clip_fill_surfaces(); });
        BOOST_LOG_TRIVIAL(debug) << "Detecting solid surfaces for region " << r << " - clipping in parallel - end";
    }
    typed_slices = true;
}

} // namespace Zintra
