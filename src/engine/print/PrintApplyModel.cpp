// Keeping the print's copy of the scene in line with the caller's model, and
// the print objects in line with that copy: matched by ids, each difference
// invalidating only what depends on it.
#include "print/PrintApplier.hpp"

#include "geometry/TransformBuilders.hpp"
#include "model/ModelPainting.hpp"

#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <algorithm>
#include <cmath>

namespace Zintra {

namespace {

constexpr double range_epsilon = 0.0001;
constexpr int    tool_change_item = 2;

bool value_less(double a, double b)
{
    if (std::isnan(a))
        return false;
    return std::isnan(b) || a < b;
}

void copy_volume_settings(ModelObject &held, const ModelObject &given, ModelVolumeType type)
{
    size_t i = 0, j = 0;
    for (;;) {
        while (j < given.volumes.size() && given.volumes[j]->type() != type)
            ++j;
        while (i < held.volumes.size() && held.volumes[i]->type() != type)
            ++i;
        if (i == held.volumes.size() || j == given.volumes.size())
            return;
        ModelVolume       &mine   = *held.volumes[i++];
        const ModelVolume &theirs = *given.volumes[j++];
        mine.name = theirs.name;
        if (mine.config.timestamp() != theirs.config.timestamp())
            mine.config.assign_config(theirs.config);
        mine.support_paint = theirs.support_paint;
        mine.seam_paint    = theirs.seam_paint;
        mine.color_paint   = theirs.color_paint;
    }
}

void update_support_volumes(ModelObject &held, const ModelObject &given)
{
    std::vector<std::pair<ModelVolume *, bool>> old;
    for (ModelVolume *volume : held.volumes)
        old.emplace_back(volume, false);
    std::sort(old.begin(), old.end(), [](const auto &a, const auto &b) { return a.first->id() < b.first->id(); });
    held.volumes.clear();
    for (const ModelVolume *volume : given.volumes) {
        const auto it = std::lower_bound(old.begin(), old.end(), volume->id(), [](const auto &a, ObjectID id) { return a.first->id() < id; });
        if (it != old.end() && it->first->id() == volume->id()) {
            it->second = true;
            if (volume->is_support_blocker() || volume->is_support_enforcer()) {
                it->first->set_type(volume->type());
                it->first->set_transformation(volume->get_transformation());
            }
            held.volumes.push_back(it->first);
        } else
            held.volumes.push_back(new ModelVolume(&held, *volume));
    }
    for (const auto &[volume, used] : old)
        if (!used)
            delete volume;
    held.invalidate_bounding_boxes();
}

void copy_instances(ModelObject &held, const ModelObject &given, PrintApplier &applier, Print &print)
{
    const bool same_ids = held.instances.size() == given.instances.size() &&
                          std::equal(held.instances.begin(), held.instances.end(), given.instances.begin(),
                                     [](const ModelInstance *a, const ModelInstance *b) { return a->id() == b->id(); });
    if (!same_ids) {
        applier.raise(print.invalidate_step(psGCodeExport));
        held.clear_instances();
        held.instances.reserve(given.instances.size());
        for (const ModelInstance *instance : given.instances) {
            auto *copy = new ModelInstance(*instance);
            copy->set_object(&held);
            held.instances.push_back(copy);
        }
        return;
    }
    bool differ = false;
    for (size_t i = 0; i < held.instances.size(); ++i) {
        const ModelInstance &a = *held.instances[i];
        const ModelInstance &b = *given.instances[i];
        differ |= a.print_volume_state != b.print_volume_state || a.printable != b.printable ||
                  !transforms_approx_equal(a.get_matrix(), b.get_matrix());
    }
    if (!differ)
        return;
    held.invalidate_bounding_boxes();
    for (size_t i = 0; i < held.instances.size(); ++i) {
        held.instances[i]->set_transformation(given.instances[i]->get_transformation());
        held.instances[i]->print_volume_state = given.instances[i]->print_volume_state;
        held.instances[i]->printable          = given.instances[i]->printable;
    }
}

ModelObject *held_copy(const ModelObject &given, Model &owner)
{
    auto *copy = new ModelObject(given);
    copy->set_model(&owner);
    return copy;
}

const CustomGcodeInfo *plate_plan(const Model &model)
{
    const auto it = model.plate_custom_gcodes.find(model.current_plate_index);
    return it != model.plate_custom_gcodes.end() ? &it->second : nullptr;
}

} // namespace

bool transformation_less(const Transform3d &a, const Transform3d &b)
{
    for (int i = 0; i < 16; ++i) {
        if (value_less(a.data()[i], b.data()[i]))
            return true;
        if (value_less(b.data()[i], a.data()[i]))
            return false;
    }
    return false;
}

bool transformation_equivalent(const Transform3d &a, const Transform3d &b) { return !transformation_less(a, b) && !transformation_less(b, a); }

std::vector<PlacementGroup> group_instances_by_transformation(const ModelObject &object, const Vec3d &shrinkage)
{
    std::map<Transform3d, PlacementGroup, decltype(&transformation_less)> groups(&transformation_less);
    for (const ModelInstance *instance : object.instances) {
        if (!(object.printable && instance->printable && instance->print_volume_state == 0))
            continue;
        Transform3d m = instance->get_transformation().matrix_with_shrinkage_compensation(shrinkage);
        const Point shift(coord_t(m.translation().x() / mm_per_unit), coord_t(m.translation().y() / mm_per_unit));
        m.translation().x() = 0.;
        m.translation().y() = 0.;
        PlacementGroup &group = groups.try_emplace(m, PlacementGroup{ m, {} }).first->second;
        group.instances.push_back({ nullptr, instance, shift });
    }
    std::vector<PlacementGroup> out;
    for (auto &entry : groups)
        out.push_back(std::move(entry.second));
    return out;
}

bool tool_changes_differ(const std::vector<CustomGcodeItem> &a, const std::vector<CustomGcodeItem> &b)
{
    auto ia = a.begin(), ib = b.begin();
    const auto skip = [](auto it, auto end) {
        while (it != end && it->type != tool_change_item)
            ++it;
        return it;
    };
    for (;; ++ia, ++ib) {
        ia = skip(ia, a.end());
        ib = skip(ib, b.end());
        if (ia == a.end() || ib == b.end())
            return (ia == a.end()) != (ib == b.end());
        if (!(*ia == *ib))
            return true;
    }
}

bool layer_ranges_match(const t_layer_config_ranges &held, const t_layer_config_ranges &given, bool compare_layer_height)
{
    if (held.size() != given.size())
        return false;
    for (auto a = held.begin(), b = given.begin(); a != held.end(); ++a, ++b) {
        const ConfigOption *ha = a->second.option("layer_height");
        const ConfigOption *hb = b->second.option("layer_height");
        if (ha == nullptr || hb == nullptr || std::abs(a->first.first - b->first.first) > range_epsilon ||
            std::abs(a->first.second - b->first.second) > range_epsilon ||
            (compare_layer_height && std::abs(ha->getFloat() - hb->getFloat()) > range_epsilon))
            return false;
    }
    return true;
}

void ModelObjectState::hold_regions(SharedObjectRegions *regions)
{
    if (regions != nullptr)
        regions->add_use();
    SharedObjectRegions::release(region_set);
    region_set = regions;
}

bool PrintApplier::add_state(const ModelObject &object, ModelObjectState::Status status)
{
    return m_model_object_states.try_emplace(object.id(), object.id(), status).second;
}

ModelObjectState &PrintApplier::state(const ModelObject &object) { return m_model_object_states.at(object.id()); }

std::vector<PrintObjectState *> PrintApplier::print_object_states(ObjectID model_object_id)
{
    std::vector<PrintObjectState *> out;
    for (auto [it, end] = m_print_object_states.equal_range(model_object_id); it != end; ++it)
        out.push_back(&it->second);
    return out;
}

void PrintApplier::replace_object_list()
{
    Model &held = m_print.m_model;
    BOOST_LOG_TRIVIAL(info) << "Zintra::Print::apply" << boost::format(" %1%: model object changed.") % __LINE__;
    m_print.cancel_callback()();
    ModelObjectPtrs old = std::move(held.objects);
    held.objects.clear();
    held.objects.reserve(m_model.objects.size());
    std::sort(old.begin(), old.end(), [](const ModelObject *a, const ModelObject *b) { return a->id() < b->id(); });
    for (const ModelObject *given : m_model.objects) {
        const auto it = std::lower_bound(old.begin(), old.end(), given->id(), [](const ModelObject *o, ObjectID id) { return o->id() < id; });
        if (it != old.end() && (*it)->id() == given->id()) {
            held.objects.push_back(*it);
            add_state(**it, ModelObjectState::Reordered);
        } else {
            held.objects.push_back(held_copy(*given, held));
            add_state(*given, ModelObjectState::Added);
        }
    }
    std::vector<ModelObject *> removed;
    for (ModelObject *object : old)
        if (add_state(*object, ModelObjectState::Removed))
            removed.push_back(object);
    if (removed.empty())
        return;
    PrintObjectPtrs kept;
    for (PrintObject *object : m_print.m_objects) {
        if (state(*object->model_object()).status == ModelObjectState::Removed) {
            raise(object->invalidate_all_steps());
            delete object;
        } else
            kept.push_back(object);
    }
    m_print.m_objects = std::move(kept);
    for (ModelObject *object : removed)
        delete object;
    m_regions_reshuffled = true;
}

void PrintApplier::match_model_identity(bool filament_count_changed, size_t filament_count)
{
    Model &held = m_print.m_model;
    if (held.id() != m_model.id()) {
        m_print.cancel_callback()();
        raise(m_print.invalidate_all_steps());
        for (PrintObject *object : m_print.m_objects) {
            add_state(*object->model_object(), ModelObjectState::Removed);
            raise(object->invalidate_all_steps());
            delete object;
        }
        m_print.m_objects.clear();
        m_regions_reshuffled = true;
        held.assign_copy(m_model);
        for (const ModelObject *object : held.objects)
            add_state(*object, ModelObjectState::Added);
        return;
    }
    held.current_plate_index          = m_model.current_plate_index;
    const CustomGcodeInfo  empty_plan;
    const CustomGcodeInfo *held_plan  = plate_plan(held);
    const CustomGcodeInfo *given_plan = plate_plan(m_model);
    const CustomGcodeInfo &a          = held_plan ? *held_plan : empty_plan;
    const CustomGcodeInfo &b          = given_plan ? *given_plan : empty_plan;
    if (!(a == b)) {
        if (filament_count_changed || (filament_count > 1 && tool_changes_differ(a.gcodes, b.gcodes)))
            raise(m_print.invalidate_steps({ psTowerPlan, psGCodeExport }));
        else
            raise(m_print.invalidate_step(psGCodeExport));
        if (given_plan)
            held.plate_custom_gcodes[held.current_plate_index] = *given_plan;
        else
            held.plate_custom_gcodes.erase(held.current_plate_index);
    }
    if (object_lists_equal(held, m_model)) {
        for (const ModelObject *object : held.objects)
            add_state(*object, ModelObjectState::Kept);
    } else if (object_list_extended(held, m_model)) {
        for (const ModelObject *object : held.objects)
            add_state(*object, ModelObjectState::Kept);
        for (size_t i = held.objects.size(); i < m_model.objects.size(); ++i) {
            add_state(*m_model.objects[i], ModelObjectState::Added);
            held.objects.push_back(held_copy(*m_model.objects[i], held));
        }
        BOOST_LOG_TRIVIAL(info) << "Zintra::Print::apply" << boost::format(" %1%: new model objects added.") % __LINE__;
    } else
        replace_object_list();
}

void PrintApplier::compare_object(ModelObject &held, const ModelObject &given, size_t filament_count, bool filament_count_changed,
                                  const t_config_option_keys &object_changes)
{
    ModelObjectState &record = state(held);
    if (record.status == ModelObjectState::Added)
        return;
    const bool solid_changed =
        volume_list_changed(held, given, { ModelVolumeType::NORMAL_PART, ModelVolumeType::NEGATIVE_PART, ModelVolumeType::MODIFIER_PART }) ||
        color_painting_changed(held, given) || (given.is_mm_painted() && filament_count_changed);
    const bool supports_changed = volume_list_changed(held, given, ModelVolumeType::SUPPORT_BLOCKER) ||
                                  volume_list_changed(held, given, ModelVolumeType::SUPPORT_ENFORCER);
    const bool ranges_match   = layer_ranges_match(held.layer_config_ranges, given.layer_config_ranges, given.layer_height_profile.empty());
    const bool origin_changed = !(held.origin_translation.x() == given.origin_translation.x() &&
                                  held.origin_translation.y() == given.origin_translation.y() &&
                                  held.origin_translation.z() == given.origin_translation.z());
    const std::vector<PrintObjectState *> objects = print_object_states(held.id());
    if (!objects.empty())
        record.hold_regions(objects.front()->object->shared_regions());

    if (solid_changed || origin_changed || !ranges_match || held.layer_height_profile.timestamp() != given.layer_height_profile.timestamp()) {
        record.regions_state = record.region_set != nullptr && !origin_changed && ranges_match ? ModelObjectState::RegionsBoxesValid
                                                                                             : ModelObjectState::RegionsInvalid;
        for (PrintObjectState *object : objects) {
            raise(object->object->invalidate_all_steps());
            object->status = PrintObjectState::Removed;
        }
        if (record.regions_state == ModelObjectState::RegionsBoxesValid)
            keep_unchanged_volume_boxes(*record.region_set, held.volumes, given.volumes);
        else if (record.region_set != nullptr)
            record.region_set->clear();
        held.assign_copy(given);
        if (solid_changed)
            return;
    } else {
        record.regions_state = ModelObjectState::RegionsValid;
        if (supports_changed) {
            m_print.cancel_callback()();
            raise(false);
            for (PrintObjectState *object : objects)
                raise(object->object->invalidate_step(posSupportMaterial));
            update_support_volumes(held, given);
        } else if (support_painting_changed(held, given)) {
            for (PrintObjectState *object : objects)
                raise(object->object->invalidate_step(posSupportMaterial));
        } else if (seam_painting_changed(held, given))
            raise(m_print.invalidate_step(psGCodeExport));
    }

    const bool settings_changed = held.config.timestamp() != given.config.timestamp();
    if (settings_changed)
        held.config.assign_config(given.config);
    if (!object_changes.empty() || settings_changed || filament_count_changed) {
        const PrintObjectConfig config = PrintObject::object_config_for_model_object(m_print.m_default_object_config, held, filament_count);
        for (PrintObjectState *object : objects) {
            PrintObject               &print_object = *object->object;
            const t_config_option_keys diff         = print_object.config().differing_keys(config);
            if (diff.empty())
                continue;
            raise(print_object.invalidate_state_by_config_options(print_object.config(), config, diff));
            print_object.config().copy_listed_options(config, diff);
        }
    }
    copy_volume_settings(held, given, ModelVolumeType::NORMAL_PART);
    copy_volume_settings(held, given, ModelVolumeType::MODIFIER_PART);
    auto given_range = given.layer_config_ranges.begin();
    for (auto held_range = held.layer_config_ranges.begin();
         held_range != held.layer_config_ranges.end() && given_range != given.layer_config_ranges.end(); ++held_range, ++given_range)
        held_range->second.assign_config(given_range->second);
    held.name       = given.name;
    held.input_file = given.input_file;
    copy_instances(held, given, *this, m_print);
}

void PrintApplier::update_print_objects(size_t filament_count)
{
    const Vec3d     shrinkage = m_print.shrinkage_scale();
    PrintObjectPtrs objects;
    objects.reserve(std::max(m_print.m_objects.size(), m_print.m_model.objects.size()));
    bool created = false;
    for (ModelObject *model_object : m_print.m_model.objects) {
        ModelObjectState &record = state(*model_object);
        record.placement_groups  = group_instances_by_transformation(*model_object, shrinkage);
        std::vector<PrintObjectState *> old = print_object_states(model_object->id());
        old.erase(std::remove_if(old.begin(), old.end(), [](const PrintObjectState *s) { return s->status == PrintObjectState::Removed; }),
                  old.end());
        std::optional<PrintObjectConfig> config;
        const auto create = [&](PlacementGroup &group) {
            if (!config)
                config = PrintObject::object_config_for_model_object(m_print.m_default_object_config, *model_object, filament_count);
            auto *object = new PrintObject(&m_print, model_object, group.transformation, std::move(group.instances));
            object->config() = *config;
            objects.push_back(object);
            created = true;
        };
        if (old.empty()) {
            for (PlacementGroup &group : record.placement_groups)
                create(group);
            continue;
        }
        std::sort(old.begin(), old.end(), [](const PrintObjectState *a, const PrintObjectState *b) { return transformation_less(a->trafo, b->trafo); });
        auto it = old.begin();
        for (PlacementGroup &group : record.placement_groups) {
            while (it != old.end() && transformation_less((*it)->trafo, group.transformation))
                ++it;
            if (it == old.end() || !transformation_equivalent((*it)->trafo, group.transformation)) {
                create(group);
                if (it != old.end())
                    (*it)->status = PrintObjectState::Removed;
                continue;
            }
            const int status = (*it)->object->set_instances(std::move(group.instances));
            if (status != PrintBase::APPLY_STATUS_UNCHANGED)
                raise_to(PrintBase::ApplyStatus(status));
            objects.push_back((*it)->object);
            (*it)->status = PrintObjectState::Reused;
        }
    }

    if (objects != m_print.m_objects) {
        BOOST_LOG_TRIVIAL(info) << "Zintra::Print::apply" << boost::format(" %1%: found print object changed.") % __LINE__;
        m_print.cancel_callback()();
        raise(m_print.invalidate_all_steps());
        m_print.m_objects = std::move(objects);
        bool deleted = false;
        for (auto &[id, record] : m_print_object_states)
            if (record.status != PrintObjectState::Reused) {
                raise(record.object->invalidate_all_steps());
                delete record.object;
                deleted = true;
            }
        if (created || deleted)
            raise(m_print.invalidate_steps({ psSkirtAndBrim, psTowerPlan, psGCodeExport }));
        if (created)
            raise(false);
        m_regions_reshuffled = true;
    }
    m_print_object_states.clear();
}

void PrintApplier::synchronise_model(size_t filament_count, bool filament_count_changed, const t_config_option_keys &object_changes)
{
    match_model_identity(filament_count_changed, filament_count);
    for (PrintObject *object : m_print.m_objects)
        m_print_object_states.emplace(object->model_object()->id(), PrintObjectState{ object, object->trafo(), PrintObjectState::Unknown });
    for (size_t i = 0; i < m_model.objects.size(); ++i)
        compare_object(*m_print.m_model.objects[i], *m_model.objects[i], filament_count, filament_count_changed, object_changes);
    update_print_objects(filament_count);
}

} // namespace Zintra
