// What a print and its objects have: brims, skirts, supports, first-layer
// extents, and the texts and keys that go with a plate.
#include "print/Print.hpp"

#include <boost/format.hpp>

namespace Zintra {

namespace {

bool object_has_brim(const PrintObjectConfig &config)
{
    return config.brim_type.value != btNoBrim && (config.brim_width.value > 0. || config.brim_type.value == btAutoBrim) &&
           config.raft_layers.value < 1;
}

} // namespace

bool Print::has_brim() const
{
    return std::any_of(m_objects.begin(), m_objects.end(), [](const PrintObject *o) { return object_has_brim(o->config()); });
}

bool Print::has_support_material() const
{
    return std::any_of(m_objects.begin(), m_objects.end(), [](const PrintObject *o) { return o->has_support_material(); });
}

std::string Print::get_plate_number_formatted() const { return (boost::format("%02d") % (plate_index + 1)).str(); }

bool PrintObject::has_support_material() const
{
    return m_config.enable_support.value || m_config.enforce_support_layers.value > 0 || m_config.raft_layers.value > 0;
}

BoundingBox PrintObject::get_first_layer_bbox(float &area, float &layer_height, std::string &name) const
{
    BoundingBox box;
    area = 0.f;
    name = model_object()->name;
    if (!m_layers.empty() && !m_instances.empty()) {
        const Layer *first = m_layers.front();
        layer_height       = float(first->height);
        const Point shift  = instance_shifts().front();
        for (const BoundingBox &island_box : first->lslice_boxes)
            if (island_box.defined)
                box.merge(BoundingBox(island_box.min + shift, island_box.max + shift));
        for (const ExPolygon &island : first->lslices)
            area += float(island.area());
    }
    return object_has_brim(m_config) ? first_layer_brim_box : box;
}

BoundingBoxf3 get_bounding_box(const PrintInstance &instance)
{
    return instance.print_object->model_object()->instance_bounding_box(*instance.model_instance);
}

Polygon PrintInstance::get_convex_hull_2d() const
{
    Polygon hull = print_object->model_object()->convex_hull_2d(model_instance->get_matrix());
    hull.simplify(0.1);
    return hull;
}

std::string Print::get_model_name() const { return m_model.model_info ? m_model.model_info->model_name : std::string(); }

std::string get_bed_temperature_key(BedType bed_type)
{
    switch (int(bed_type)) {
    case 1: return "cool_plate_temp";
    case 2: return "eng_plate_temp";
    case 3: return "hot_plate_temp";
    case 4: return "textured_plate_temp";
    case 5: return "textured_cool_plate_temp";
    default: return std::string();
    }
}

} // namespace Zintra
