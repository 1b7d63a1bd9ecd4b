#include "gcode/GCode.hpp"

#include <algorithm>

namespace Zintra {

namespace {

using Entities  = std::vector<const ExtrusionEntity *>;
using Overrides = std::vector<const PerCopyExtruders *>;

void take_for_copy(const Entities &entities, const Overrides &overrides, Entities &out, size_t copy,
                   unsigned int extruder_id, bool purging)
{
    const int purging_value = int(extruder_id);
    const int normal_value  = -int(extruder_id) - 1;
    for (size_t k = 0; k < entities.size(); ++k) {
        const PerCopyExtruders *per_copy = k < overrides.size() ? overrides[k] : nullptr;
        const bool has_value = per_copy != nullptr && copy < per_copy->size();
        const bool take = purging ? has_value && (*per_copy)[copy] == purging_value
                                  : per_copy == nullptr || (has_value && (*per_copy)[copy] == normal_value);
        if (take)
            out.push_back(entities[k]);
    }
}

} // namespace

ExtruderObjectEntry &GCode::entry_for_extruder(ExtruderEntries &entries, unsigned int extruder_id, size_t pair_index,
                                        size_t pair_count)
{
    std::vector<ExtruderObjectEntry> &list = entries[extruder_id];
    if (list.empty())
        list.resize(pair_count);
    return list.at(pair_index);
}

const std::vector<IslandRegionExtrusions> &GCode::regions_for_copy(IslandWork &island, size_t copy, unsigned int extruder_id,
                                                            bool purging)
{
    const bool overridden = std::any_of(island.regions.begin(), island.regions.end(), [](const IslandRegionExtrusions &r) {
        return !r.perimeter_copy_extruders.empty() || !r.infill_copy_extruders.empty();
    });
    island.copy_cache.clear();
    if (!overridden)
        return purging ? island.copy_cache : island.regions;
    for (const IslandRegionExtrusions &region : island.regions) {
        IslandRegionExtrusions &cached = island.copy_cache.emplace_back();
        take_for_copy(region.perimeter_entities, region.perimeter_copy_extruders, cached.perimeter_entities, copy,
                      extruder_id, purging);
        take_for_copy(region.infill_entities, region.infill_copy_extruders, cached.infill_entities, copy, extruder_id,
                      purging);
    }
    return island.copy_cache;
}

bool GCode::any_entry_prints(const std::vector<ExtruderObjectEntry> &entries)
{
    return std::any_of(entries.begin(), entries.end(), [](const ExtruderObjectEntry &e) { return !e.islands.empty(); });
}

} // namespace Zintra
