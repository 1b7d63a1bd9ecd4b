// The fill-surface preparation, infill and ironing steps of a print object,
// and the object-wide pass over the external surfaces of every region.
#include "print/Print.hpp"

#include "platform/Logging.hpp"
#include "platform/Translation.hpp"
#include "print/LayerParallelLoop.hpp"

#include <boost/log/trivial.hpp>

namespace Zintra {

void PrintObject::generate_infill_regions()
{
    if (!set_started(posInfillRegions))
        return;
    print()->set_status(25, translate("Generating infill regions"));
    // A run cut short after classification left typed slices behind.
    if (typed_slices) {
        for (Layer *layer : m_layers) {
            layer->restore_untyped_slices();
            print()->throw_if_canceled();
        }
        typed_slices = false;
    }
    detect_solid_surfaces();
    print()->throw_if_canceled();

    BOOST_LOG_TRIVIAL(info) << "Preparing fill surfaces..." << process_memory_info_string();
    for (Layer *layer : m_layers)
        for (LayerRegion *region : layer->regions()) {
            region->adjust_fill_surface_types();
            print()->throw_if_canceled();
        }
    discover_vertical_shells();
    print()->throw_if_canceled();
    discover_horizontal_shells();
    print()->throw_if_canceled();
    process_external_surfaces();
    print()->throw_if_canceled();
    bridge_over_infill();
    print()->throw_if_canceled();
    combine_sparse_infill_layers();
    print()->throw_if_canceled();
    set_done(posInfillRegions);
}

void PrintObject::generate_infill_toolpaths()
{
    generate_infill_regions();
    if (!set_started(posInfillPaths))
        return;
    print()->set_status(35, translate("Generating infill toolpath"));
    BOOST_LOG_TRIVIAL(debug) << "Filling layers in parallel - start";
    // The adaptive and support octrees and the lightning generator are not built yet.
    for_each_layer_in_parallel(*print(), m_layers.size(), [this](size_t i) { m_layers[i]->build_fills(nullptr, nullptr, nullptr); });
    BOOST_LOG_TRIVIAL(debug) << "Filling layers in parallel - end";
    set_done(posInfillPaths);
}

void PrintObject::ironing()
{
    if (!set_started(posIroningPaths))
        return;
    BOOST_LOG_TRIVIAL(debug) << "Ironing in parallel - start";
    for_each_layer_in_parallel(*print(), m_layers.size(), [this](size_t i) { m_layers[i]->build_ironing(); });
    BOOST_LOG_TRIVIAL(debug) << "Ironing in parallel - end";
    set_done(posIroningPaths);
}

void PrintObject::process_external_surfaces()
{
    BOOST_LOG_TRIVIAL(info) << "Processing external surfaces..." << process_memory_info_string();
    const size_t region_count = all_print_regions().size();
    for (size_t r = 0; r < region_count; ++r) {
        BOOST_LOG_TRIVIAL(debug) << "Processing external surfaces for region " << r << " in parallel - start";
        for_each_layer_in_parallel(*print(), m_layers.size(), [this, r](size_t i) {
            m_layers[i]->get_region(r)->process_external_surfaces(i == 0 ? nullptr : m_layers[i - 1], nullptr);
        });
        BOOST_LOG_TRIVIAL(debug) << "Processing external surfaces for region " << r << " in parallel - end";
    }
}

} // namespace Zintra
