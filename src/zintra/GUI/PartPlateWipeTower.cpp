// The wipe tower a plate will get, estimated before slicing for drawing and
// for arrangement.
#include "zintra/GUI/PartPlate.hpp"

#include "arrange/ArrangePolygon.hpp"
#include "config/ConfigOptionLists.hpp"
#include "gcode/WipeTowerDepthTable.hpp"
#include "model/Model.hpp"
#include "zintra/GUI/PartPlateLog.hpp"

#include <algorithm>

namespace Zintra::GUI {

namespace {

float float_option(const DynamicPrintConfig &config, const char *key)
{
    const ConfigOption *option = config.find_option(key);
    return option ? float(option->getFloat()) : 0.f;
}

// The plate's entry of a per-plate list, or the first one when the list is shorter.
float per_plate_value(const DynamicPrintConfig &config, const char *key, int plate_index)
{
    const auto *list = dynamic_cast<const ConfigOptionFloats *>(config.find_option(key));
    if (!list || list->values.empty())
        return 0.f;
    return float(plate_index >= 0 && plate_index < int(list->values.size()) ? list->values[size_t(plate_index)] : list->values.front());
}

} // namespace

Vec3d PartPlate::estimate_wipe_tower_size(const DynamicPrintConfig &config, double width, double prime_volume, int extruder_count,
                                          bool use_global_objects) const
{
    Vec3d size(width, 0., 0.);
    if (extruder_count == 0)
        extruder_count = int(get_extruders(true).size());
    if (extruder_count == 0 || !m_model)
        return size;

    double height = 0.;
    for (int obj_id = 0; obj_id < int(m_model->objects.size()); ++obj_id)
        if (use_global_objects || contains_instance_inside(obj_id, 0))
            height = std::max(height, m_model->objects[obj_id]->bounding_box().size().z());

    double depth = extruder_count == 1 ? 0. : prime_volume;
    const ConfigOption *timelapse = config.find_option("timelapse_type");
    if ((timelapse && timelapse->getInt() == 1) || depth > 0.0001)
        depth = std::max(depth, double(wipe_tower_min_depth(float(height))));
    size.y() = depth;
    size.z() = height;
    return size;
}

void PartPlate::estimate_wipe_tower_polygon(const DynamicPrintConfig &config, int plate_index, arrangement::ArrangePolygon &item,
                                            int extruder_count, bool use_global_objects) const
{
    float       x     = per_plate_value(config, "wipe_tower_x", plate_index);
    float       y     = per_plate_value(config, "wipe_tower_y", plate_index);
    const float width = float_option(config, "prime_tower_width");
    const float brim  = float_option(config, "prime_tower_brim_width");
    const Vec3d size  = estimate_wipe_tower_size(config, width, float_option(config, "prime_volume"), extruder_count,
                                                 use_global_objects);
    const float depth  = float(size.y());
    const float margin = brim + 1.f;
    float       wp_brim = 0.f;
    if (config.find_option("prime_tower_brim_width")) {
        wp_brim = brim;
        PLATE_LOG(info, "PartPlate") << boost::format("arrange wipe_tower: wp_brim_width %1%") % wp_brim;
    }
    // Keep tower, margin and brim on the plate.
    const float x_max = float(m_width) - width - margin - wp_brim;
    const float y_max = float(m_depth) - depth - margin - wp_brim;
    x                 = x > x_max ? x_max : std::max(x, margin);
    y                 = y > y_max ? y_max : std::max(y, margin);

    const auto to_units = [](float value) { return coord_t(value / float(mm_per_unit)); };
    item.poly.contour   = Polygon({ Point(to_units(x - wp_brim), to_units(y - wp_brim)),
                                    Point(to_units(x + width + wp_brim), to_units(y - wp_brim)),
                                    Point(to_units(x + width + wp_brim), to_units(y + depth + wp_brim)),
                                    Point(to_units(x - wp_brim), to_units(y + depth + wp_brim)) });
    item.poly.holes.clear();
    item.bed_idx       = plate_index;
    item.setter        = nullptr;
    item.translation   = Point(0, 0);
    item.name          = "WipeTower";
    item.is_virtual    = true;
    item.is_wipe_tower = true;
}

} // namespace Zintra::GUI
