// A plate's life, state flags, print link and instance membership.
#include "zintra/GUI/PartPlate.hpp"

#include "clipping/ClipperUtils.hpp"
#include "gcode/GCodeProcessorResult.hpp"
#include "model/Model.hpp"
#include "print/Print.hpp"
#include "zintra/GUI/PartPlateList.hpp"
#include "zintra/GUI/PartPlateLog.hpp"

namespace Zintra::GUI {

PartPlate::PartPlate() : ObjectBase(0) { init(); }

PartPlate::PartPlate(PartPlateList *list, const Vec3d &origin, int width, int depth, int height, Plater *plater,
                     Model *model, bool printable, PrinterTechnology technology)
    : m_partplate_list(list), m_plater(plater), m_model(model), m_printer_technology(technology), m_origin(origin),
      m_width(width), m_depth(depth), m_height(height), m_printable(printable)
{
    init();
}

PartPlate::~PartPlate()
{
    m_obj_instance_set.clear();
    m_outside_instance_set.clear();
    m_ready_for_slice = true;
    update_slice_result_valid_state(false);
}

void PartPlate::init()
{
    m_locked             = false;
    m_ready_for_slice    = true;
    m_slice_result_valid = false;
    m_slice_percent      = 0.f;
    m_print              = nullptr;
    m_print_index        = -1;
    m_selected           = false;
}

PartPlateHost *PartPlate::host() const { return m_partplate_list ? m_partplate_list->host() : nullptr; }

void PartPlate::bind(PartPlateList *list, Model *model, PrinterTechnology technology)
{
    m_partplate_list     = list;
    m_model              = model;
    m_printer_technology = technology;
}

void PartPlate::set_index(int index)
{
    PLATE_LOG(info, "PartPlate") << boost::format(": plate_id update from %1% to %2%") % m_plate_index % index;
    m_plate_index = index;
    if (m_print)
        m_print->plate_index = index;
}

void PartPlate::update_slice_result_valid_state(bool valid)
{
    PLATE_LOG(info, "PartPlate") << boost::format(": plate %1% , update slice result from %2% to %3%") % m_plate_index
                                        % m_slice_result_valid % valid;
    m_slice_result_valid = valid;
    m_slice_percent      = valid ? 100.f : -1.f;
}

void PartPlate::update_states()
{
    m_ready_for_slice = true;
    for (const PlateInstancePair &pair : m_obj_instance_set)
        if (m_outside_instance_set.count(pair)) {
            m_ready_for_slice = false;
            break;
        }
    PLATE_LOG(info, "PartPlate") << boost::format(": plate %1% , m_ready_for_slice changes to %2%") % m_plate_index
                                        % m_ready_for_slice;
}

void PartPlate::set_print(PrintBase *print, GCodeProcessorResult *result, int print_index)
{
    if (m_printer_technology == ptFFF)
        m_print = print;
    m_gcode_result = result;
    if (print_index >= 0)
        m_print_index = print_index;
    if (auto *fff = dynamic_cast<Print *>(m_print))
        fff->plate_origin = m_origin;
}

void PartPlate::get_print(PrintBase **print, GCodeProcessorResult **result, int *index) const
{
    if (print && m_printer_technology == ptFFF)
        *print = m_print;
    if (result)
        *result = m_gcode_result;
    if (index)
        *index = m_print_index;
}

bool PartPlate::valid_instance(int obj_id, int instance_id) const
{
    if (!m_model || obj_id < 0 || obj_id >= int(m_model->objects.size()))
        return false;
    return instance_id >= 0 && instance_id < int(m_model->objects[obj_id]->instances.size());
}

BoundingBoxf3 PartPlate::instance_box(int obj_id, int instance_id) const
{
    return m_model->objects[obj_id]->instance_convex_hull_bounding_box(size_t(instance_id));
}

bool PartPlate::contains_instance(int obj_id, int instance_id) const
{
    return m_obj_instance_set.count({ obj_id, instance_id }) > 0;
}

bool PartPlate::contains_instance_inside(int obj_id, int instance_id) const
{
    return contains_instance(obj_id, instance_id) && !m_outside_instance_set.count({ obj_id, instance_id });
}

bool PartPlate::contains_instance_inside(const ModelObject &object) const
{
    if (!m_model)
        return false;
    for (size_t obj_id = 0; obj_id < m_model->objects.size(); ++obj_id)
        if (m_model->objects[obj_id] == &object)
            return contains_instance_inside(int(obj_id), 0);
    return false;
}

bool PartPlate::intersect_instance(int obj_id, int instance_id, const BoundingBoxf3 *bounding_box) const
{
    if (!valid_instance(obj_id, instance_id)) {
        PLATE_LOG(error, "PartPlate") << boost::format(": plate_id %1%, invalid obj_id %2%, instance_id %3%")
                                             % m_plate_index % obj_id % instance_id;
        return false;
    }
    if (!m_printable)
        return is_left_top_of(obj_id, instance_id);
    const BoundingBoxf3 box   = bounding_box ? *bounding_box : instance_box(obj_id, instance_id);
    const BoundingBoxf3 plate = get_plate_box();
    for (int axis = 0; axis < 3; ++axis)
        if (!(box.max(axis) > plate.min(axis) && plate.max(axis) > box.min(axis)))
            return false;
    return true;
}

bool PartPlate::is_left_top_of(int obj_id, int instance_id) const
{
    if (!valid_instance(obj_id, instance_id)) {
        PLATE_LOG(error, "PartPlate") << boost::format(": plate_id %1%, invalid obj_id %2%, instance_id %3%")
                                             % m_plate_index % obj_id % instance_id;
        return false;
    }
    const BoundingBoxf3 box = instance_box(obj_id, instance_id);
    return box.min.x() >= m_origin.x() && m_origin.y() >= box.min.y();
}

bool PartPlate::check_outside(int obj_id, int instance_id, const BoundingBoxf3 *bounding_box) const
{
    if (!valid_instance(obj_id, instance_id))
        return true;
    ModelInstance      *instance = m_model->objects[obj_id]->instances[instance_id];
    const BoundingBoxf3 box      = bounding_box ? *bounding_box : instance_box(obj_id, instance_id);
    const Polygon       hull     = instance->convex_hull_2d();
    BoundingBoxf3       plate    = get_plate_box();
    // An instance sunk partly below the bed still passes the lower test.
    if (box.max.z() > plate.min.z())
        plate.min.z() += box.min.z();
    for (int axis = 0; axis < 3; ++axis)
        if (box.min(axis) < plate.min(axis) || box.max(axis) > plate.max(axis))
            return true;
    for (const BoundingBoxf3 &exclude : m_exclude_bounding_box) {
        const Polygon rectangle({ Point(scaled(exclude.min.x()), scaled(exclude.min.y())),
                                  Point(scaled(exclude.max.x()), scaled(exclude.min.y())),
                                  Point(scaled(exclude.max.x()), scaled(exclude.max.y())),
                                  Point(scaled(exclude.min.x()), scaled(exclude.max.y())) });
        if (!intersection_polygons(Polygons{ hull }, rectangle).empty())
            return true;
    }
    return false;
}

void PartPlate::update_instance_outside_state(int obj_id, int instance_id, const BoundingBoxf3 *bounding_box)
{
    const PlateInstancePair pair(obj_id, instance_id);
    const bool              outside = check_outside(obj_id, instance_id, bounding_box);
    if (m_outside_instance_set.count(pair) && !outside)
        m_outside_instance_set.erase(pair);
    else if (!m_outside_instance_set.count(pair) && outside)
        m_outside_instance_set.insert(pair);
}

int PartPlate::add_instance(int obj_id, int instance_id, bool move_position, const BoundingBoxf3 *bounding_box)
{
    if (!valid_instance(obj_id, instance_id)) {
        PLATE_LOG(error, "PartPlate") << boost::format(": plate_id %1%, invalid obj_id %2%, instance_id %3%, move_position %4%")
                                             % m_plate_index % obj_id % instance_id % move_position;
        return -1;
    }
    const PlateInstancePair pair(obj_id, instance_id);
    m_obj_instance_set.insert(pair);
    PLATE_LOG(debug, "PartPlate") << boost::format(": plate_id %1%, add instance obj_id %2%, instance_id %3%, move_position %4%")
                                         % m_plate_index % obj_id % instance_id % move_position;
    if (move_position) {
        ModelObject   *object   = m_model->objects[obj_id];
        ModelInstance *instance = object->instances[instance_id];
        const Vec3d    center   = m_bounding_box.center();
        instance->set_offset(Vec3d(center.x(), center.y(), instance->get_offset().z()));
        object->invalidate_bounding_boxes();
    }
    // A moved instance has a new box; the given one is only good without a move.
    const bool outside = check_outside(obj_id, instance_id, move_position ? nullptr : bounding_box);
    if (outside)
        m_outside_instance_set.insert(pair);
    if (m_ready_for_slice && outside)
        m_ready_for_slice = false;
    else if (m_obj_instance_set.size() == 1 && !m_ready_for_slice && !outside)
        m_ready_for_slice = true;
    PLATE_LOG(info, "PartPlate") << boost::format(": plate %1% , m_ready_for_slice changes to %2%") % m_plate_index
                                        % m_ready_for_slice;
    return 0;
}

int PartPlate::remove_instance(int obj_id, int instance_id)
{
    const PlateInstancePair pair(obj_id, instance_id);
    if (!m_obj_instance_set.count(pair)) {
        PLATE_LOG(debug, "PartPlate") << boost::format(": plate_id %1%, can not find obj_id %2%, instance_id %3%")
                                             % m_plate_index % obj_id % instance_id;
        return 1;
    }
    m_obj_instance_set.erase(pair);
    PLATE_LOG(debug, "PartPlate") << boost::format(":plate_id %1%, found obj_id %2%, instance_id %3%") % m_plate_index
                                         % obj_id % instance_id;
    m_outside_instance_set.erase(pair);
    if (!m_ready_for_slice)
        update_states();
    return 0;
}

void PartPlate::shift_object_indices_after_removal(int removed_obj_id)
{
    const auto shifted = [removed_obj_id](const PlateInstanceSet &set) {
        PlateInstanceSet out;
        for (const auto &[obj_id, instance_id] : set)
            out.emplace(obj_id >= removed_obj_id ? obj_id - 1 : obj_id, instance_id);
        return out;
    };
    m_obj_instance_set     = shifted(m_obj_instance_set);
    m_outside_instance_set = shifted(m_outside_instance_set);
}

void PartPlate::notify_cleared()
{
    if (m_render_hook)
        m_render_hook->cleared(*this);
}

void PartPlate::clear(bool clear_slice_result)
{
    m_obj_instance_set.clear();
    m_outside_instance_set.clear();
    if (clear_slice_result) {
        m_ready_for_slice = true;
        update_slice_result_valid_state(false);
    }
    notify_cleared();
}

void PartPlate::move_instances_to_plates(PartPlate &target, PartPlate &fallback) const
{
    for (const auto &[obj_id, instance_id] : m_obj_instance_set) {
        if (target.intersect_instance(obj_id, instance_id))
            target.add_instance(obj_id, instance_id, false);
        else
            fallback.add_instance(obj_id, instance_id, false);
    }
}

bool PartPlate::has_printable_instances() const
{
    for (const PlateInstancePair &pair : m_obj_instance_set)
        if (valid_instance(pair.first, pair.second) && m_model->objects[pair.first]->instances[pair.second]->printable
            && !m_outside_instance_set.count(pair))
            return true;
    return false;
}

bool PartPlate::is_all_instances_unprintable() const
{
    for (const auto &[obj_id, instance_id] : m_obj_instance_set)
        if (valid_instance(obj_id, instance_id) && m_model->objects[obj_id]->instances[instance_id]->printable)
            return false;
    return true;
}

int PartPlate::printable_instance_size() const
{
    int count = 0;
    for (const PlateInstancePair &pair : m_obj_instance_set)
        if (valid_instance(pair.first, pair.second) && m_model->objects[pair.first]->instances[pair.second]->printable
            && !m_outside_instance_set.count(pair))
            ++count;
    return count;
}

ModelInstance *PartPlate::get_instance_on_plate(int obj_id, int instance_id) const
{
    if (!contains_instance(obj_id, instance_id) || !valid_instance(obj_id, instance_id))
        return nullptr;
    return m_model->objects[obj_id]->instances[instance_id];
}

void PartPlate::print() const
{
    PLATE_LOG(trace, "PartPlate") << boost::format(": plate index %1%, pointer %2%, print_index %3% print pointer %4%")
                                         % m_plate_index % this % m_print_index % m_print;
    PLATE_LOG(trace, "PartPlate") << boost::format("\t origin {%1%,%2%,%3%}, width %4%,  depth %5%, height %6%")
                                         % m_origin.x() % m_origin.y() % m_origin.z() % m_width % m_depth % m_height;
    PLATE_LOG(trace, "PartPlate") << boost::format(
                                         "\t m_printable %1%, m_locked %2%, m_ready_for_slice %3%, m_slice_result_valid %4%,  "
                                         "m_tmp_gcode_path %5%, set size %6%")
                                         % m_printable % m_locked % m_ready_for_slice % m_slice_result_valid
                                         % m_tmp_gcode_path % m_obj_instance_set.size();
    PLATE_LOG(trace, "PartPlate") << boost::format("excluded instance set size %1%") % m_outside_instance_set.size();
}

} // namespace Zintra::GUI
