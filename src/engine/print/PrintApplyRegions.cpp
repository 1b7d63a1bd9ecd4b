// The region phase of Print::apply: each model object's region set is kept,
// updated in place or rebuilt, and the print's flat region list follows.
#include "print/PrintApplier.hpp"

namespace Zintra {

void PrintApplier::update_group_regions(const std::vector<PrintObject *> &group, size_t filament_count)
{
    ModelObject      &model_object = *group.front()->model_object();
    ModelObjectState &record       = state(model_object);
    if (record.region_set == nullptr)
        record.hold_regions(new SharedObjectRegions());
    SharedObjectRegions &set       = *record.region_set;
    const Transform3d   &trafo     = group.front()->trafo();
    const auto invalidate_holders = [&] {
        for (PrintObject *object : group)
            if (object->shared_regions() != nullptr)
                raise(object->invalidate_all_steps());
    };
    if (record.regions_state == ModelObjectState::RegionsValid) {
        if (!differs_only_by_z_rotation_or_mirror(set.boxes_trafo, trafo)) {
            invalidate_holders();
            set.clear();
            record.regions_state = ModelObjectState::RegionsInvalid;
            m_regions_reshuffled = true;
        } else if (!verify_object_regions(model_object.volumes, m_print.m_default_region_config, filament_count, set,
                                          [&](const PrintRegionConfig &old_config, const PrintRegionConfig &new_config,
                                              const t_config_option_keys &keys) {
                                              for (PrintObject *object : group)
                                                  if (object->shared_regions() != nullptr)
                                                      raise(object->invalidate_state_by_config_options(old_config, new_config, keys));
                                          })) {
            invalidate_holders();
            record.regions_state = ModelObjectState::RegionsBoxesValid;
            m_regions_reshuffled = true;
        }
    }
    if (record.regions_state != ModelObjectState::RegionsValid) {
        const float xy_offset =
            model_object.is_mm_painted() ? 0.f : float(group.front()->config().xy_contour_compensation.value);
        build_object_regions(&set, layer_range_list(model_object.layer_config_ranges), model_object.volumes,
                             m_print.m_default_region_config, trafo, filament_count, xy_offset,
                             painting_extruders(model_object, filament_count));
    }
    for (PrintObject *object : group)
        if (object->shared_regions() == nullptr)
            object->set_shared_regions(&set);
}

void PrintApplier::update_regions(size_t filament_count)
{
    const PrintObjectPtrs &objects = m_print.m_objects;
    for (size_t begin = 0; begin < objects.size();) {
        size_t end = begin + 1;
        while (end < objects.size() && objects[end]->model_object() == objects[begin]->model_object())
            ++end;
        update_group_regions(std::vector<PrintObject *>(objects.begin() + std::ptrdiff_t(begin), objects.begin() + std::ptrdiff_t(end)),
                             filament_count);
        begin = end;
    }
    if (!m_regions_reshuffled)
        return;
    m_print.m_print_regions.clear();
    const SharedObjectRegions *previous = nullptr;
    for (const PrintObject *object : objects) {
        if (object->shared_regions() == previous)
            continue;
        previous = object->shared_regions();
        for (const std::unique_ptr<PrintRegion> &region : previous->regions) {
            region->set_print_region_id(int(m_print.m_print_regions.size()));
            m_print.m_print_regions.push_back(region.get());
        }
    }
}

} // namespace Zintra
