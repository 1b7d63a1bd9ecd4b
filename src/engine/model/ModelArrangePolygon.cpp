// The part of a nesting item that comes from an instance: its footprint in
// its own tilt, where it sits, its turn about z and the filaments it uses.
#include "arrange/ArrangePolygon.hpp"
#include "config/ConfigOption.hpp"
#include "model/Model.hpp"

#include <boost/log/trivial.hpp>

namespace Zintra {

namespace {

// The object's own setting, else the configuration's when it has the expected type.
const ConfigOption *object_or_config_option(const ModelObject &object, const DynamicPrintConfig &config,
                                            const std::string &key, int type)
{
    if (object.config.has(key))
        return object.config.option(key);
    const ConfigOption *option = config.find_option(key);
    return option != nullptr && option->type() == type ? option : nullptr;
}

} // namespace

void ModelInstance::get_arrange_polygon(arrangement::ArrangePolygon &item, const DynamicPrintConfig &config)
{
    const ModelObject &object = *m_object;
    const Vec3d        angles = transformation.rotation_angles();
    Transformation     placement(transformation);
    placement.set_offset(Vec3d(0., 0., get_offset().z()));
    placement.set_rotation_angles(Vec3d(angles.x(), angles.y(), 0.));

    item.poly.contour.points = object.convex_hull_2d(placement.matrix()).points;
    item.translation         = Point(scaled(get_offset().x()), scaled(get_offset().y()));
    item.rotation            = get_rotation(2);

    for (ModelVolume *v : object.volumes) {
        if (v == nullptr) {
            BOOST_LOG_TRIVIAL(error) << "Zintra::ModelInstance::get_arrange_polygon" << "invalid object, should not happen";
            return;
        }
        if (!v->is_model_part())
            continue;
        const std::vector<int> extruders = v->get_extruders();
        item.extrude_ids.insert(item.extrude_ids.end(), extruders.begin(), extruders.end());
    }

    const ConfigOption *support = object_or_config_option(object, config, "enable_support", coBool);
    if (support != nullptr && support->getBool())
        for (const char *key : { "support_filament", "support_interface_filament" })
            if (const ConfigOption *filament = object_or_config_option(object, config, key, coInt);
                filament != nullptr && filament->getInt() > 0)
                item.extrude_ids.push_back(filament->getInt());

    if (item.extrude_ids.empty())
        item.extrude_ids.push_back(1);
}

} // namespace Zintra
