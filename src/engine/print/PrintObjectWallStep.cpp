// The wall step and the curled-extrusion estimate of a print object.
#include "print/Print.hpp"

#include "platform/Logging.hpp"
#include "platform/Translation.hpp"
#include "print/CurlEstimateParams.hpp"
#include "print/LayerParallelLoop.hpp"
#include "print/ObjectStepHooks.hpp"

#include <boost/log/trivial.hpp>

namespace Zintra {

void PrintObject::make_perimeters()
{
    slice_into_layers();
    if (!set_started(posWalls))
        return;
    print()->set_status(15, translate("Generating walls"));
    BOOST_LOG_TRIVIAL(info) << "Generating walls..." << process_memory_info_string();

    // Walls made again after fill-surface preparation start from the untyped slices.
    if (typed_slices) {
        for (Layer *layer : m_layers) {
            layer->restore_untyped_slices();
            print()->throw_if_canceled();
        }
        typed_slices = false;
    }
    BOOST_LOG_TRIVIAL(debug) << "Generating perimeters in parallel - start";
    for_each_layer_in_parallel(*print(), m_layers.size(), [this](size_t i) { m_layers[i]->make_perimeters(); });
    BOOST_LOG_TRIVIAL(debug) << "Generating perimeters in parallel - end";
    set_done(posWalls);
}

void PrintObject::estimate_curled_extrusions()
{
    if (!set_started(posCurlEstimate))
        return;
    const PrintRegionPtrs &regions = print()->print_regions();
    if (std::none_of(regions.begin(), regions.end(), [](const PrintRegion *r) { return r->config().enable_overhang_speed.value; }))
        return;
    const SupportSpotsGenerator::CurlEstimateParams params(
        print()->config().filament_type.values, float(print()->default_object_config().inner_wall_acceleration.value),
        m_config.raft_layers.value, int32_t(m_config.brim_type.value), float(m_config.brim_width.value));
    estimate_curling_regions(m_layers, params);
    print()->throw_if_canceled();
}

} // namespace Zintra
