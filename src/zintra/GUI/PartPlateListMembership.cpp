// Which plate holds which instance: updates after moves, additions and
// deletions, full reloads from positions, and the list-wide slice queries.
#include "zintra/GUI/PartPlateList.hpp"

#include "config/ConfigOptionSingle.hpp"
#include "gcode/GCodeProcessorResult.hpp"
#include "model/Model.hpp"
#include "zintra/GUI/PartPlateLog.hpp"

namespace Zintra::GUI {

namespace {

void invalidate_with_thumbnails(PartPlate &plate)
{
    plate.update_slice_result_valid_state(false);
    plate.reset_thumbnails();
}

bool spiral_mode_on(const PartPlate &plate)
{
    const auto *spiral = plate.config().find_option("spiral_mode");
    return spiral && spiral->getBool();
}

} // namespace

int PartPlateList::find_instance(int obj_id, int instance_id) const
{
    for (int i = 0; i < get_plate_count(); ++i)
        if (m_plate_list[i]->contains_instance(obj_id, instance_id))
            return i;
    return -1;
}

int PartPlateList::find_instance_inside(int obj_id, int instance_id) const
{
    for (int i = 0; i < get_plate_count(); ++i)
        if (m_plate_list[i]->contains_instance_inside(obj_id, instance_id))
            return i;
    return -1;
}

int PartPlateList::find_plate_by_print_index(int print_index) const
{
    for (int i = 0; i < get_plate_count(); ++i)
        if (m_plate_list[i]->get_print_index() == print_index)
            return i;
    return -1;
}

int PartPlateList::add_to_plate(int obj_id, int instance_id, int plate_index)
{
    PLATE_LOG(debug, "PartPlateList") << boost::format(": plate_id %1%, found obj_id %2%, instance_id %3%") % plate_index
                                             % obj_id % instance_id;
    const int previous = find_instance(obj_id, instance_id);
    if (previous == -1) {
        PLATE_LOG(debug, "PartPlateList") << ": not added to plate before, add it to center";
    } else {
        PLATE_LOG(debug, "PartPlateList") << boost::format(": found it in previous plate %1%") % previous;
        if (previous == plate_index) {
            PLATE_LOG(debug, "PartPlateList") << ": already in this plate, no need to be added";
            return 0;
        }
        m_plate_list[previous]->remove_instance(obj_id, instance_id);
    }
    PartPlate *plate = get_plate(plate_index);
    if (!plate) {
        PLATE_LOG(error, "PartPlateList") << boost::format(":can not get plate for index %1%, size %2%") % plate_index
                                                 % get_plate_count();
        return -1;
    }
    return plate->add_instance(obj_id, instance_id, true);
}

int PartPlateList::notify_instance_update(int obj_id, int instance_id, bool is_new)
{
    if (!m_model || obj_id < 0 || obj_id >= int(m_model->objects.size())) {
        const int tower_plate = obj_id - wipe_tower_object_base;
        if (tower_plate >= 0 && tower_plate < get_plate_count()) {
            invalidate_with_thumbnails(*m_plate_list[tower_plate]);
            return 0;
        }
        return -1;
    }
    ModelObject *object = m_model->objects[obj_id];
    if (instance_id < 0 || instance_id >= int(object->instances.size()))
        return -1;
    const BoundingBoxf3 box = object->instance_convex_hull_bounding_box(size_t(instance_id));
    PLATE_LOG(debug, "PartPlateList") << boost::format(": obj_id %1%, instance_id %2%") % obj_id % instance_id;

    const int previous = find_instance(obj_id, instance_id);
    if (previous == -1 && m_unprintable_plate.contains_instance(obj_id, instance_id)) {
        PLATE_LOG(debug, "PartPlateList") << ": found it in unprintable plate";
        if (m_unprintable_plate.intersect_instance(obj_id, instance_id, &box)) {
            PLATE_LOG(debug, "PartPlateList") << ": still in unprintable plate, no need to be updated";
            return 0;
        }
        PLATE_LOG(debug, "PartPlateList") << ": not in unprintable plate anymore, remove it";
        m_unprintable_plate.remove_instance(obj_id, instance_id);
    } else if (previous >= 0) {
        PartPlate &plate = *m_plate_list[previous];
        PLATE_LOG(debug, "PartPlateList") << boost::format(": found it in previous plate %1%") % previous;
        if (plate.intersect_instance(obj_id, instance_id, &box)) {
            PLATE_LOG(debug, "PartPlateList") << boost::format(": still in original plate %1%, no need to be updated") % previous;
            plate.update_instance_outside_state(obj_id, instance_id, &box);
            plate.update_states();
            invalidate_with_thumbnails(plate);
            return 0;
        }
        PLATE_LOG(debug, "PartPlateList") << boost::format(": not in plate %1% anymore, remove it") % previous;
        plate.remove_instance(obj_id, instance_id);
        invalidate_with_thumbnails(plate);
    }

    for (int i = 0; i < get_plate_count(); ++i) {
        PartPlate &plate = *m_plate_list[i];
        if (!plate.intersect_instance(obj_id, instance_id, &box))
            continue;
        plate.add_instance(obj_id, instance_id, false, &box);
        if (spiral_mode_on(plate) && !is_object_config_spiral_compatible(*object)) {
            if (!is_new && m_host)
                m_host->show_spiral_mode_notice();
            plate.apply_spiral_mode_object_settings(obj_id);
        }
        invalidate_with_thumbnails(plate);
        PLATE_LOG(debug, "PartPlateList") << boost::format(": add it to new plate %1%") % i;
        return 0;
    }
    if (m_unprintable_plate.intersect_instance(obj_id, instance_id, &box)) {
        m_unprintable_plate.add_instance(obj_id, instance_id, false, &box);
        PLATE_LOG(debug, "PartPlateList") << ": add it to unprintable plate";
    }
    return 0;
}

int PartPlateList::notify_instance_removed(int obj_id, int instance_id)
{
    PLATE_LOG(debug, "PartPlateList") << boost::format(": obj_id %1%, instance_id %2%") % obj_id % instance_id;
    const auto remove_pair = [this](int object, int instance) {
        for (int i = 0; i < get_plate_count(); ++i)
            if (m_plate_list[i]->contains_instance(object, instance)) {
                PLATE_LOG(debug, "PartPlateList") << boost::format(": found it in plate %1%, remove it") % i;
                m_plate_list[i]->remove_instance(object, instance);
                invalidate_with_thumbnails(*m_plate_list[i]);
            }
        if (m_unprintable_plate.contains_instance(object, instance)) {
            PLATE_LOG(debug, "PartPlateList") << ": found it in unprintable plate, remove it";
            m_unprintable_plate.remove_instance(object, instance);
        }
    };
    if (instance_id != -1) {
        remove_pair(obj_id, instance_id);
        return 0;
    }
    // The whole object went: drop every pair of it wherever it sits, then renumber.
    std::set<int> instances;
    const auto    collect = [&](const PartPlate &plate) {
        for (const auto &[object, instance] : plate.get_obj_and_inst_set())
            if (object == obj_id)
                instances.insert(instance);
    };
    for (const std::unique_ptr<PartPlate> &plate : m_plate_list)
        collect(*plate);
    collect(m_unprintable_plate);
    for (int instance : instances)
        remove_pair(obj_id, instance);
    for (const std::unique_ptr<PartPlate> &plate : m_plate_list)
        plate->shift_object_indices_after_removal(obj_id);
    m_unprintable_plate.shift_object_indices_after_removal(obj_id);
    return 0;
}

int PartPlateList::reload_all_objects(bool except_locked, int plate_index)
{
    clear(false, false, except_locked, plate_index);
    if (!m_model)
        return 0;
    PLATE_LOG(debug, "PartPlateList") << boost::format(": m_model->objects.size() is %1%") % m_model->objects.size();
    for (int obj_id = 0; obj_id < int(m_model->objects.size()); ++obj_id) {
        ModelObject *object = m_model->objects[obj_id];
        for (int instance_id = 0; instance_id < int(object->instances.size()); ++instance_id) {
            const BoundingBoxf3 box  = object->instance_convex_hull_bounding_box(size_t(instance_id));
            bool                home = false;
            for (int i = 0; i < get_plate_count() && !home; ++i)
                if (m_plate_list[i]->intersect_instance(obj_id, instance_id, &box)) {
                    m_plate_list[i]->add_instance(obj_id, instance_id, false, &box);
                    PLATE_LOG(debug, "PartPlateList") << boost::format(": found plate_id %1%, for obj_id %2%, instance_id %3%")
                                                             % i % obj_id % instance_id;
                    home = true;
                }
            if (!home && m_unprintable_plate.intersect_instance(obj_id, instance_id, &box)) {
                m_unprintable_plate.add_instance(obj_id, instance_id, false, &box);
                PLATE_LOG(debug, "PartPlateList") << boost::format(": found in unprintable plate, obj_id %1%, instance_id %2%")
                                                         % obj_id % instance_id;
            }
        }
    }
    return 0;
}

int PartPlateList::construct_objects_list_for_new_plate(int plate_index)
{
    PartPlate *plate = get_plate(plate_index);
    if (!plate || !m_model)
        return -1;
    PLATE_LOG(debug, "PartPlateList") << boost::format(": m_model->objects.size() is %1%") % m_model->objects.size();
    m_unprintable_plate.clear(true);
    int result = 0;
    for (int obj_id = 0; obj_id < int(m_model->objects.size()); ++obj_id) {
        ModelObject *object = m_model->objects[obj_id];
        for (int instance_id = 0; instance_id < int(object->instances.size()); ++instance_id) {
            bool held_before = false;
            for (int i = 0; i < plate_index && !held_before; ++i)
                held_before = m_plate_list[i]->contains_instance(obj_id, instance_id);
            if (held_before)
                continue;
            const BoundingBoxf3 box = object->instance_convex_hull_bounding_box(size_t(instance_id));
            if (plate->intersect_instance(obj_id, instance_id, &box)) {
                result |= plate->add_instance(obj_id, instance_id, false, &box);
                PLATE_LOG(debug, "PartPlateList") << boost::format(": added to plate_id %1%, for obj_id %2%, instance_id %3%")
                                                         % plate_index % obj_id % instance_id;
            } else if (m_unprintable_plate.intersect_instance(obj_id, instance_id, &box)) {
                result |= m_unprintable_plate.add_instance(obj_id, instance_id, false, &box);
                PLATE_LOG(debug, "PartPlateList") << boost::format(": found in unprintable plate, obj_id %1%, instance_id %2%")
                                                         % obj_id % instance_id;
            }
        }
    }
    return result;
}

bool PartPlateList::intersects(const BoundingBoxf3 &box) const
{
    for (const std::unique_ptr<PartPlate> &plate : m_plate_list)
        if (plate->intersects(box))
            return true;
    return false;
}

bool PartPlateList::any_plate_contains(const BoundingBoxf3 &box) const
{
    for (const std::unique_ptr<PartPlate> &plate : m_plate_list)
        if (plate->contains(box))
            return true;
    return false;
}

bool PartPlateList::has_plate_ready_for_slice() const
{
    for (const std::unique_ptr<PartPlate> &plate : m_plate_list)
        if (plate->is_ready_for_slice() && !plate->has_validation_error())
            return true;
    return false;
}

namespace {

// The walk shared by the print and export checks; export also needs printable instances.
bool slice_results_ready(const std::vector<std::unique_ptr<PartPlate>> &plates, bool for_export)
{
    bool counted_inside = false;
    for (const std::unique_ptr<PartPlate> &plate : plates) {
        const GCodeProcessorResult *result = plate->get_gcode_result();
        if (!plate->empty()) {
            if (plate->is_all_instances_unprintable())
                continue;
            if (!plate->is_slice_result_valid() || !result || result->toolpath_outside)
                return false;
        } else if (!plate->is_slice_result_valid() || !result) {
            continue;
        }
        if (for_export && !plate->has_printable_instances())
            return false;
        if (!result->toolpath_outside)
            counted_inside = true;
    }
    return counted_inside;
}

} // namespace

bool PartPlateList::is_all_slice_results_ready_for_print() const { return slice_results_ready(m_plate_list, false); }

bool PartPlateList::is_all_slice_results_ready_for_export() const { return slice_results_ready(m_plate_list, true); }

} // namespace Zintra::GUI
