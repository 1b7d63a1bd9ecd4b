// The extrusions of one layer that print with another extruder than their own
// so that they swallow part of a tool change's purge, and the choice of them.
#pragma once

#include "config/ConfigOptionLists.hpp"
#include "print/ExtrusionRole.hpp"

#include <boost/container/small_vector.hpp>

#include <cstdint>
#include <map>
#include <utility>

namespace Zintra {

class ExtrusionEntityCollection;
class LayerTools;
class Print;
class PrintConfig;
class PrintObject;
class PrintRegion;

// One entry per copy of a print object: -1 prints with the usual extruder,
// a value >= 0 is the zero-based extruder that prints this copy instead.
using PerCopyExtruders = boost::container::small_vector<int32_t, 3>;

// A per-extruder switch: the extruder's entry, the first past the end, false for an empty list.
bool extruder_flag(const ConfigOptionBools &option, unsigned int extruder);

class WipingExtrusions
{
public:
    // Overrides collections of this layer with new_extruder; returns the
    // volume (mm³) still to purge on the tower.
    float absorb_purge(const Print &print, unsigned int old_extruder, unsigned int new_extruder, float volume_to_purge);
    // Hands the overridable extrusions nobody took to the first or last
    // extruder of the layer that is neither soluble nor support material.
    void assign_leftover_candidates(const Print &print);

    // The per-copy list of the pair resized to the copy count, each -1
    // rewritten to -(correct_extruder) - 1; null when the pair has no entry.
    const PerCopyExtruders *per_copy_extruders(const ExtrusionEntityCollection &collection, const PrintObject &object,
                                               int32_t correct_extruder, size_t num_copies);
    int32_t support_extruder_override(const PrintObject &object) const;
    int32_t interface_extruder_override(const PrintObject &object) const;

    bool can_absorb_purge(const ExtrusionEntityCollection &collection, const PrintConfig &print_config,
                          const PrintObject &object, const PrintRegion &region) const;
    bool support_can_absorb_purge(ExtrusionRole role, const PrintObject &object) const;

    // Records the zero-based extruder for one copy of the collection.
    void set_extruder_override(const ExtrusionEntityCollection &collection, const PrintObject &object, size_t copy,
                               int32_t extruder, size_t num_copies);
    bool is_overridden(const ExtrusionEntityCollection &collection, const PrintObject &object, size_t copy) const;

    bool has_overrides() const { return m_has_overrides; }
    bool has_purge_candidates() const { return m_has_purge_candidates; }
    void mark_purge_candidates() { m_has_purge_candidates = true; }

    // The owner hands this out only after pointing it at itself.
    void set_layer_tools(const LayerTools *layer_tools) { m_layer_tools = layer_tools; }

private:
    using CollectionKey = std::pair<const ExtrusionEntityCollection *, const PrintObject *>;

    std::map<CollectionKey, PerCopyExtruders> m_copy_overrides;
    std::map<const PrintObject *, int32_t>    m_support_overrides;
    std::map<const PrintObject *, int32_t>    m_interface_overrides;
    bool                                      m_has_purge_candidates = false;
    bool                                      m_has_overrides = false;
    const LayerTools                         *m_layer_tools = nullptr;
};

} // namespace Zintra
