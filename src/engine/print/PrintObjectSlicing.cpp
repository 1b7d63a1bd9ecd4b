// The slicing step of a print object: the layer chain, the volumes cut into
// the layers' regions, the XY corrections and the islands of every layer.
#include "print/Print.hpp"

#include "geometry/ShortestPath.hpp"
#include "platform/Logging.hpp"
#include "platform/Translation.hpp"
#include "print/LayerParallelLoop.hpp"
#include "print/RegionSlices.hpp"
#include "print/ObjectStepHooks.hpp"
#include "print/SliceCompensation.hpp"

#include <boost/log/trivial.hpp>

namespace Zintra {

namespace {

// Status flag of the slicing step's report.
constexpr unsigned slicing_status_flags = 2;

// The islands in a short travel order through their contours' first points.
ExPolygons in_travel_order(ExPolygons islands)
{
    Points starts;
    starts.reserve(islands.size());
    for (const ExPolygon &island : islands)
        starts.push_back(island.contour.empty() ? Point() : island.contour.points.front());
    ExPolygons out;
    out.reserve(islands.size());
    for (size_t i : order_points_for_travel(starts))
        out.push_back(std::move(islands[i]));
    return out;
}

} // namespace

const LayerPtrs &create_layer_chain(PrintObject &object, const std::vector<double> &boundaries)
{
    const double zmin = object.slicing_parameters().object_bottom;
    const size_t id0  = size_t(object.slicing_parameters().raft_layers());
    for (size_t i = 0; i + 1 < boundaries.size(); i += 2) {
        const double lo = boundaries[i], hi = boundaries[i + 1];
        object.add_layer(int(id0 + i / 2), hi - lo, hi + zmin, (lo + hi) / 2.);
    }
    return object.layers();
}

std::vector<float> layer_slice_heights(const LayerPtrs &layers)
{
    std::vector<float> out;
    out.reserve(layers.size());
    for (const Layer *layer : layers)
        out.push_back(float(layer->slice_z));
    return out;
}

Transform3d PrintObject::centred_transformation() const
{
    Transform3d out = m_trafo;
    out.translation().x() -= double(m_center_offset.x) * mm_per_unit;
    out.translation().y() -= double(m_center_offset.y) * mm_per_unit;
    return out;
}

void PrintObject::slice_into_layers()
{
    if (!set_started(posSlice))
        return;
    print()->set_status(5, translate("Slicing mesh"), slicing_status_flags);

    std::vector<double> profile;
    update_layer_height_profile(*model_object(), m_slicing_params, profile);
    print()->throw_if_canceled();

    typed_slices = false;
    clear_layers();
    create_layer_chain(*this, generate_object_layers(m_slicing_params, profile, m_config.precise_z_height.value));
    fill_layer_regions();
    print()->throw_if_canceled();

    convert_holes_to_polyholes();
    group_first_layer_by_volume(m_layers, 0);

    for_each_layer_in_parallel(*print(), m_layers.size(), [this](size_t i) {
        Layer &layer = *m_layers[i];
        layer.lslice_boxes.clear();
        layer.lslice_boxes.reserve(layer.lslices.size());
        for (const ExPolygon &island : layer.lslices)
            layer.lslice_boxes.push_back(island.contour.bounding_box());
        layer.backup_untyped_slices();
    });

    if (m_layers.empty())
        throw SlicingError(translate("No layers were detected. You might want to repair your STL file(s) or check their size or "
                                     "thickness and retry.\n"));
    set_done(posSlice);
}

void PrintObject::fill_layer_regions()
{
    BOOST_LOG_TRIVIAL(info) << "Slicing volumes..." << process_memory_info_string();
    const ThrowOnCancel throw_if_canceled = [this] { print()->throw_if_canceled(); };

    const std::vector<PrintRegion *> regions = all_print_regions();
    for (Layer *layer : m_layers) {
        layer->clear_regions();
        for (const PrintRegion *region : regions)
            layer->add_region(region);
    }

    const std::vector<float> heights = layer_slice_heights(m_layers);
    std::vector<VolumeCuts>  cuts;
    if (!heights.empty() && m_shared_regions != nullptr)
        cuts = cut_object_volumes(print()->config(), m_config, centred_transformation(), model_object()->volumes,
                                  m_shared_regions->ranges, heights, throw_if_canceled);
    volume_cuts = cuts;

    if (m_shared_regions != nullptr) {
        std::vector<std::vector<ExPolygons>> by_region =
            distribute_cuts_to_regions(*m_shared_regions, heights, cuts, true, throw_if_canceled);
        for (size_t r = 0; r < by_region.size() && r < regions.size(); ++r)
            for (size_t i = 0; i < m_layers.size(); ++i) {
                m_layers[i]->get_region(r)->slices.append_expolygons(by_region[r][i], SurfaceType::internal);
                by_region[r][i].clear();
            }
    }

    BOOST_LOG_TRIVIAL(debug) << "Slicing volumes - removing top empty layers";
    while (!m_layers.empty() && m_layers.back()->empty()) {
        delete m_layers.back();
        m_layers.pop_back();
    }
    if (!m_layers.empty())
        m_layers.back()->layer_above = nullptr;
    print()->throw_if_canceled();

    const PrintConfig &print_config = print()->config();
    const bool multi_filament = print_config.filament_diameter.values.size() >= 2;
    if (multi_filament)
        for (const ModelVolume *volume : model_object()->volumes) {
            if (volume->color_paint.empty())
                continue;
            if (m_config.xy_hole_compensation.value != 0. || m_config.xy_contour_compensation.value != 0.) {
                active_step_add_warning(PrintStateBase::WarningLevel::CRITICAL,
                                        translate("An object's XY size compensation will not be used because it is also "
                                                  "color-painted.\nXY Size compensation can not be combined with color-painting."));
                BOOST_LOG_TRIVIAL(info) << "xy compensation will not work for object " << model_object()->name << " for multi filament.";
            }
            BOOST_LOG_TRIVIAL(debug) << "Slicing volumes - MMU segmentation";
            apply_painted_segmentation();
            break;
        }
    make_overhang_printable();
    print()->throw_if_canceled();
    generate_interlocking_beams(*this);
    print()->throw_if_canceled();

    BOOST_LOG_TRIVIAL(debug) << "Slicing volumes - make_slices in parallel - begin";
    const bool painted = multi_filament && model_object()->is_mm_painted();
    SliceCompensation values;
    values.hole                 = painted ? 0.f : float(m_config.xy_hole_compensation.value / mm_per_unit);
    values.contour              = painted ? 0.f : float(m_config.xy_contour_compensation.value / mm_per_unit);
    values.elephant_foot        = m_config.raft_layers.value != 0 ? 0.f : float(m_config.elefant_foot_compensation.value / mm_per_unit);
    values.elephant_foot_layers = m_config.elefant_foot_compensation_layers.value;
    // Sized before the loop: each layer writes only its own entry.
    std::vector<ExPolygons> uncompensated;
    if (values.elephant_foot > 0.f)
        uncompensated.resize(std::min(m_layers.size(), size_t(std::max(0, values.elephant_foot_layers))));
    for_each_layer_in_parallel(*print(), m_layers.size(), [&](size_t i) {
        compensate_layer_slices(*m_layers[i], i, values, i < uncompensated.size() ? &uncompensated[i] : nullptr);
    });
    for (size_t i = 0; i < uncompensated.size(); ++i)
        m_layers[i]->lslices = in_travel_order(std::move(uncompensated[i]));
    BOOST_LOG_TRIVIAL(debug) << "Slicing volumes - make_slices in parallel - end";
}

} // namespace Zintra
