// Copies of model objects onto plates: a whole plate duplicated as a new
// plate, or every object of a plate repeated on it.
#include "zintra/GUI/PartPlateList.hpp"

#include "model/Model.hpp"
#include "zintra/GUI/PartPlateLog.hpp"

namespace Zintra::GUI {

namespace {

// Adds a copy of the object to the model and its instances to the set; the copy's index.
int add_copy(Model &model, const ModelObject &object, PlateInstanceSet &set, const char *caller)
{
    ModelObject *copy  = model.add_object(object);
    const int    index = int(model.objects.size()) - 1;
    for (int j = 0; j < int(copy->instances.size()); ++j) {
        set.emplace(index, j);
        BOOST_LOG_TRIVIAL(info) << caller
                                << boost::format(": duplicate object into plate: index_pair [%1%,%2%], obj_id %3%") % index % j
                                       % copy->id();
    }
    return index;
}

} // namespace

int PartPlateList::duplicate_plate(int index)
{
    // Check the source first, so that a bad index leaves no empty plate behind.
    PartPlate *source = get_plate(index);
    if (!source || !m_model)
        return -1;
    const int new_index = create_plate(true);
    PartPlate *target   = get_plate(new_index);
    if (!target)
        return -1;
    const Vec3d offset = target->get_origin() - source->get_origin();
    for (ModelObject *object : source->get_objects())
        add_copy(*m_model, *object, target->m_obj_instance_set, "Zintra::GUI::PartPlateList::duplicate_plate");
    for (const auto &[obj_id, instance_id] : target->m_obj_instance_set)
        if (target->valid_instance(obj_id, instance_id)) {
            ModelInstance *instance = m_model->objects[obj_id]->instances[instance_id];
            instance->set_offset(instance->get_offset() + offset);
        }
    if (m_host)
        m_host->reload_object_list_plates();
    return new_index;
}

void PartPlate::duplicate_all_instance(unsigned int copies, bool use_skip, const std::map<int, bool> &skip_objects)
{
    PLATE_LOG(debug, "PartPlate") << boost::format(": plate_id %1%, dup_count %2%") % m_plate_index % copies;
    if (!m_model)
        return;
    const PlateInstanceSet originals = m_obj_instance_set;
    for (const auto &[obj_id, instance_id] : originals) {
        if (!valid_instance(obj_id, instance_id))
            continue;
        ModelObject   *object   = m_model->objects[obj_id];
        ModelInstance *instance = object->instances[instance_id];
        if (use_skip && skip_objects.count(int(instance->loaded_id))) {
            instance->printable = false;
            PLATE_LOG(info, "PartPlate") << boost::format(": skipped object, loaded_id %1%, name %2%, set to unprintable, no need to duplicate")
                                                % instance->loaded_id % object->name;
            continue;
        }
        for (unsigned int n = 1; n <= copies; ++n) {
            const int copy = add_copy(*m_model, *object, m_obj_instance_set, "Zintra::GUI::PartPlate::duplicate_all_instance");
            m_model->objects[copy]->name = object->name + "_" + std::to_string(n);
        }
    }
    for (const auto &[obj_id, instance_id] : m_obj_instance_set) {
        if (!valid_instance(obj_id, instance_id))
            continue;
        ModelObject   *object   = m_model->objects[obj_id];
        ModelInstance *instance = object->instances[instance_id];
        if (!instance->printable)
            continue;
        instance->loaded_id = instance->id();
        while (use_skip && skip_objects.count(int(instance->loaded_id))) {
            ++instance->loaded_id;
            PLATE_LOG(info, "PartPlate") << boost::format(": duplicated id %1% with skip, try new one %2%") % instance->id()
                                                % instance->loaded_id;
        }
        PLATE_LOG(info, "PartPlate") << boost::format(": set obj %1% instance %2%'s loaded_id to its id %3%, name %4%") % obj_id
                                            % instance_id % instance->loaded_id % object->name;
    }
}

} // namespace Zintra::GUI
