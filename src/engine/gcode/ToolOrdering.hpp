// The plan of tools of a plate or of one object: per print height, which
// extruders print and in which order, where the wipe tower and the skirt get a
// layer, which custom G-code event applies, and which extrusions absorb purge.
#pragma once

#include "gcode/WipingExtrusions.hpp"
#include "model/CustomGcodeInfo.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <map>
#include <utility>
#include <vector>

namespace Zintra {

class Print;
class PrintConfig;
class PrintObject;
class PrintRegion;
class ExtrusionEntityCollection;

class LayerTools
{
public:
    explicit LayerTools(double print_z = 0.) : print_z(print_z) {}

    // Millimetres, the top of the layer.
    double print_z = 0.;
    bool   object_printed  = false;
    bool   support_printed = false;
    // One-based while collected (0 = any extruder); zero-based and in printing order once ordered.
    std::vector<unsigned int> extruder_order;
    // One-based filament of the plate's tool switch in force here; 0 for none.
    unsigned int forced_filament = 0;
    bool         skirt_printed   = false;
    bool         tower_printed   = false;
    size_t       tower_toolchanges = 0;
    // Distance to the previous tower layer.
    double tower_layer_height = 0.;
    // The event of the plate's custom G-code plan for this layer; keeps the plan alive.
    std::shared_ptr<const CustomGcodeItem> custom_event;

    bool operator<(const LayerTools &rhs) const { return print_z < rhs.print_z; }
    bool operator==(const LayerTools &rhs) const { return print_z == rhs.print_z; }

    // Zero-based: the forced filament when set, else the region's, minus one.
    unsigned int wall_filament(const PrintRegion &region) const;
    unsigned int sparse_infill_filament(const PrintRegion &region) const;
    unsigned int solid_infill_filament(const PrintRegion &region) const;
    // The zero-based extruder that prints the collection in the region.
    unsigned int collection_extruder(const ExtrusionEntityCollection &collection, const PrintRegion &region) const;
    // a comes before b in the layer's order.
    bool prints_before(unsigned int a, unsigned int b) const;
    bool uses_extruder(unsigned int extruder) const;

    WipingExtrusions &wiping_extrusions()
    {
        m_wiping_extrusions.set_layer_tools(this);
        return m_wiping_extrusions;
    }
    const WipingExtrusions &wiping_extrusions() const
    {
        const_cast<WipingExtrusions &>(m_wiping_extrusions).set_layer_tools(this);
        return m_wiping_extrusions;
    }

private:
    WipingExtrusions m_wiping_extrusions;
};

class ToolOrdering
{
public:
    static constexpr unsigned int none = unsigned(-1);

    ToolOrdering() = default;
    // The plan of every object of the print; first_extruder zero-based or none.
    ToolOrdering(const Print &print, unsigned int first_extruder, bool prime_all_extruders = false);
    // The plan of one object printed on its own.
    ToolOrdering(PrintObject &object, unsigned int first_extruder, bool prime_all_extruders = false);

    // Attaches the current plate's per-height custom G-code events.
    void attach_height_events(const Print &print);

    // The layer tools nearest to print_z; throws InvalidArgument on an empty plan.
    LayerTools       &layer_tools_at(double print_z);
    const LayerTools &layer_tools_at(double print_z) const;

    unsigned int first_used_extruder() const { return m_first_used_extruder; }
    unsigned int last_used_extruder() const { return m_last_used_extruder; }
    const std::vector<unsigned int> &used_extruders() const { return m_used_extruders; }

    std::vector<LayerTools>       &layer_tools() { return m_layer_tools; }
    const std::vector<LayerTools> &layer_tools() const { return m_layer_tools; }
    bool empty() const { return m_layer_tools.empty(); }
    LayerTools &front() { return m_layer_tools.front(); }
    const LayerTools &front() const { return m_layer_tools.front(); }
    LayerTools &back() { return m_layer_tools.back(); }
    const LayerTools &back() const { return m_layer_tools.back(); }
    bool uvl_printer() const { return m_uvl_printer; }
    // A first extruder is known and the tower has a layer at the first height.
    bool has_wipe_tower() const
    {
        return !m_layer_tools.empty() && m_first_used_extruder != none && m_layer_tools.front().tower_printed;
    }

private:
    void initialize_layers(std::vector<double> &zs);
    void collect_extruders(PrintObject &object, const std::vector<std::pair<double, unsigned int>> &tool_switches);
    void reorder_extruders(const std::vector<unsigned int> &first_layer_order);
    void reorder_extruders(unsigned int last_extruder);
    void reorder_by_flush_cost();
    void fill_wipe_tower_partitions(double object_bottom_z, double max_layer_height);
    void collect_extruder_statistics(bool prime_all_extruders);
    void mark_skirt_layers(double max_layer_height);
    // The print settings that order and place the plan, for either kind of plan.
    const PrintConfig *ordering_config() const;

    std::vector<LayerTools> m_layer_tools;
    unsigned int            m_first_used_extruder = none;
    unsigned int            m_last_used_extruder  = none;
    std::vector<unsigned int> m_used_extruders;
    // Solved orders by the sorted extruder set followed by the current extruder (-1 for none).
    std::map<std::vector<int64_t>, std::vector<unsigned int>> m_order_cache;
    const PrintConfig *m_print_config = nullptr;
    const PrintObject *m_print_object = nullptr;
    bool               m_uvl_printer  = false;
    std::shared_ptr<const CustomGcodeInfo> m_height_events;
};

} // namespace Zintra
