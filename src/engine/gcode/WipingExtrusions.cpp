#include "gcode/WipingExtrusions.hpp"

#include "gcode/PrintObjectLookup.hpp"
#include "gcode/ToolOrdering.hpp"
#include "print/Print.hpp"

#include <algorithm>
#include <cstdio>

namespace Zintra {

namespace {

// Filaments that must not take purge: soluble ones and support material.
bool purge_unsuitable(const PrintConfig &config, unsigned int extruder)
{
    return extruder_flag(config.filament_soluble, extruder) || extruder_flag(config.filament_is_support, extruder);
}

// The first (or last) extruder of the layer that may take purge; -1 for none.
int32_t outer_suitable_extruder(const LayerTools &lt, const PrintConfig &config, bool from_end)
{
    auto suitable = [&config](unsigned int e) { return !purge_unsuitable(config, e); };
    if (from_end) {
        auto it = std::find_if(lt.extruder_order.rbegin(), lt.extruder_order.rend(), suitable);
        return it == lt.extruder_order.rend() ? -1 : int32_t(*it);
    }
    auto it = std::find_if(lt.extruder_order.begin(), lt.extruder_order.end(), suitable);
    return it == lt.extruder_order.end() ? -1 : int32_t(*it);
}

// Subtracts the volume of every path of the roles; true once nothing is left to purge.
bool absorb_support_paths(const ExtrusionEntity &entity, bool body, float &volume)
{
    if (const auto *collection = dynamic_cast<const ExtrusionEntityCollection *>(&entity)) {
        for (const ExtrusionEntity *member : collection->entities)
            if (absorb_support_paths(*member, body, volume))
                return true;
        return false;
    }
    const ExtrusionRole role = entity.role();
    const bool matches = body ? role == ExtrusionRole::Support || role == ExtrusionRole::SupportTransition
                              : role == ExtrusionRole::SupportInterface;
    if (!matches)
        return false;
    volume -= float(entity.total_volume());
    return volume <= 0.f;
}

template<class Visit> void for_each_collection(const ExtrusionEntityCollection &collections, Visit &&visit)
{
    for (const ExtrusionEntity *entity : collections.entities)
        if (const auto *collection = dynamic_cast<const ExtrusionEntityCollection *>(entity))
            visit(*collection);
}

} // namespace

const PerCopyExtruders *WipingExtrusions::per_copy_extruders(const ExtrusionEntityCollection &collection, const PrintObject &object,
                                                             int32_t correct_extruder, size_t num_copies)
{
    auto it = m_copy_overrides.find({ &collection, &object });
    if (it == m_copy_overrides.end())
        return nullptr;
    PerCopyExtruders &copies = it->second;
    copies.resize(num_copies, -1);
    for (int32_t &e : copies)
        if (e == -1)
            e = -correct_extruder - 1;
    return &copies;
}

int32_t WipingExtrusions::support_extruder_override(const PrintObject &object) const
{
    auto it = m_support_overrides.find(&object);
    return it == m_support_overrides.end() ? -1 : it->second;
}

int32_t WipingExtrusions::interface_extruder_override(const PrintObject &object) const
{
    auto it = m_interface_overrides.find(&object);
    return it == m_interface_overrides.end() ? -1 : it->second;
}

bool WipingExtrusions::can_absorb_purge(const ExtrusionEntityCollection &collection, const PrintConfig &print_config,
                                        const PrintObject &object, const PrintRegion &region) const
{
    if (extruder_flag(print_config.filament_soluble, m_layer_tools->collection_extruder(collection, region)))
        return false;
    if (object.config().flush_into_objects.value)
        return true;
    return object.config().flush_into_infill.value && collection.role() == ExtrusionRole::SparseInfill;
}

bool WipingExtrusions::support_can_absorb_purge(ExtrusionRole role, const PrintObject &object) const
{
    const PrintObjectConfig &config = object.config();
    if (!config.flush_into_support.value)
        return false;
    const bool body_any      = config.support_filament.value == 0;
    const bool interface_any = config.support_interface_filament.value == 0;
    switch (role) {
    case ExtrusionRole::Multiple: return body_any || interface_any;
    case ExtrusionRole::Support:
    case ExtrusionRole::SupportTransition: return body_any;
    case ExtrusionRole::SupportInterface: return interface_any;
    default: return false;
    }
}

void WipingExtrusions::set_extruder_override(const ExtrusionEntityCollection &collection, const PrintObject &object, size_t copy,
                                             int32_t extruder, size_t num_copies)
{
    m_has_overrides = true;
    PerCopyExtruders &copies = m_copy_overrides[{ &collection, &object }];
    copies.resize(std::max(num_copies, copy + 1), -1);
    if (copies[copy] != -1)
        std::printf("ERROR: Entity extruder overriden multiple times!!!\n");
    copies[copy] = extruder;
}

bool WipingExtrusions::is_overridden(const ExtrusionEntityCollection &collection, const PrintObject &object, size_t copy) const
{
    auto it = m_copy_overrides.find({ &collection, &object });
    return it != m_copy_overrides.end() && copy < it->second.size() && it->second[copy] != -1;
}

float WipingExtrusions::absorb_purge(const Print &print, unsigned int old_extruder, unsigned int new_extruder, float volume_to_purge)
{
    const PrintConfig &config = print.config();
    if (!m_has_purge_candidates || volume_to_purge <= 0.f || purge_unsuitable(config, old_extruder) ||
        purge_unsuitable(config, new_extruder))
        return std::max(0.f, volume_to_purge);

    const LayerTools &lt = *m_layer_tools;
    PrintObjectPtrs objects = print.objects();
    std::stable_sort(objects.begin(), objects.end(), [](const PrintObject *a, const PrintObject *b) {
        const bool fa = a->config().flush_into_objects.value, fb = b->config().flush_into_objects.value;
        return fa != fb ? fa : a->id() < b->id();
    });

    // Takes copy `copy` of the collection when it is free and holds material; true once all is absorbed.
    auto take = [&](const ExtrusionEntityCollection &collection, const PrintObject &object, size_t copy) {
        if (is_overridden(collection, object, copy) || collection.total_volume() <= 0.)
            return false;
        set_extruder_override(collection, object, copy, int32_t(new_extruder), object.instances().size());
        volume_to_purge -= float(collection.total_volume());
        return volume_to_purge <= 0.f;
    };

    for (const bool walls_done : { false, true })
        for (const PrintObject *object : objects) {
            const PrintObjectConfig &object_config = object->config();
            if (!walls_done && !object_config.flush_into_objects.value)
                break;
            const Layer *layer = object_layer_at(*object, lt.print_z);
            if (layer == nullptr)
                continue;
            for (size_t copy = 0; copy < object->instances().size(); ++copy) {
                for (const LayerRegion *layerm : layer->regions()) {
                    if (!object_config.flush_into_infill.value && !object_config.flush_into_objects.value &&
                        !object_config.flush_into_support.value)
                        continue;
                    const PrintRegion &region = layerm->region();
                    const bool infill_only = object_config.flush_into_infill.value && !object_config.flush_into_objects.value;
                    const bool infill_first = region.config().is_infill_first.value;
                    bool done = false;
                    if (infill_first != walls_done || infill_only)
                        for_each_collection(layerm->fills, [&](const ExtrusionEntityCollection &fill) {
                            if (done || !can_absorb_purge(fill, config, *object, region))
                                return;
                            if (infill_only && !infill_first && !lt.prints_before(lt.wall_filament(region), new_extruder))
                                return;
                            done = take(fill, *object, copy);
                        });
                    if (!done && object_config.flush_into_objects.value && infill_first == walls_done)
                        for_each_collection(layerm->perimeters, [&](const ExtrusionEntityCollection &wall) {
                            if (!done && can_absorb_purge(wall, config, *object, region))
                                done = take(wall, *object, copy);
                        });
                    if (done)
                        return 0.f;
                }
                if (!object_config.flush_into_support.value)
                    continue;
                const SupportLayer *support_layer = object_support_layer_at(*object, lt.print_z);
                if (support_layer == nullptr)
                    continue;
                const bool body_usable = object_config.support_filament.value == 0;
                const bool interface_usable = object_config.support_interface_filament.value == 0;
                if (body_usable && m_support_overrides.find(object) == m_support_overrides.end()) {
                    const int interface_filament = object_config.support_interface_filament.value;
                    if (object_config.support_interface_not_for_body.value && interface_filament != 0 &&
                        (unsigned(interface_filament - 1) == old_extruder || unsigned(interface_filament - 1) == new_extruder))
                        continue;
                    m_has_overrides = true;
                    m_support_overrides[object] = int32_t(new_extruder);
                    if (absorb_support_paths(support_layer->support_fills, true, volume_to_purge))
                        return 0.f;
                }
                if (interface_usable && m_interface_overrides.find(object) == m_interface_overrides.end()) {
                    m_has_overrides = true;
                    m_interface_overrides[object] = int32_t(new_extruder);
                    if (absorb_support_paths(support_layer->support_fills, false, volume_to_purge))
                        return 0.f;
                }
            }
        }
    return volume_to_purge;
}

void WipingExtrusions::assign_leftover_candidates(const Print &print)
{
    if (!m_has_purge_candidates)
        return;
    const LayerTools  &lt = *m_layer_tools;
    const PrintConfig &config = print.config();
    const int32_t first = outer_suitable_extruder(lt, config, false);
    const int32_t last  = outer_suitable_extruder(lt, config, true);
    for (const PrintObject *object : print.objects()) {
        const PrintObjectConfig &object_config = object->config();
        const Layer *layer = object_layer_at(*object, lt.print_z);
        if (layer == nullptr)
            continue;
        const size_t num_copies = object->instances().size();
        for (size_t copy = 0; copy < num_copies; ++copy)
            for (const LayerRegion *layerm : layer->regions()) {
                if (!object_config.flush_into_infill.value && !object_config.flush_into_objects.value)
                    continue;
                const PrintRegion &region = layerm->region();
                const bool infill_first = region.config().is_infill_first.value;
                for_each_collection(layerm->fills, [&](const ExtrusionEntityCollection &fill) {
                    if (!can_absorb_purge(fill, config, *object, region) || is_overridden(fill, *object, copy))
                        return;
                    if (infill_first)
                        set_extruder_override(fill, *object, copy, first, num_copies);
                    else if (lt.prints_before(lt.wall_filament(region), unsigned(last)) ||
                             !lt.uses_extruder(lt.sparse_infill_filament(region)))
                        set_extruder_override(fill, *object, copy, last, num_copies);
                });
                for_each_collection(layerm->perimeters, [&](const ExtrusionEntityCollection &wall) {
                    if (can_absorb_purge(wall, config, *object, region) && !is_overridden(wall, *object, copy))
                        set_extruder_override(wall, *object, copy, infill_first ? last : first, num_copies);
                });
            }
    }
}

} // namespace Zintra
