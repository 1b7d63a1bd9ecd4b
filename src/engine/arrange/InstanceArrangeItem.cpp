#include "arrange/InstanceArrangeItem.hpp"
#include "config/ConfigOptionLists.hpp"
#include "config/DynamicPrintConfig.hpp"
#include "config/PrintConfigEnums.hpp"
#include "model/Model.hpp"
#include "print/Print.hpp"

#include <array>
#include <string>

namespace Zintra {

namespace {

struct BedTemperatureKeys
{
    const char *later_layers;
    const char *first_layer;
};

// By "curr_bed_type" value; the default plate has no keys of its own.
constexpr std::array<BedTemperatureKeys, 6> bed_temperature_keys{ {
    { "", "" },
    { "cool_plate_temp", "cool_plate_temp_initial_layer" },
    { "eng_plate_temp", "eng_plate_temp_initial_layer" },
    { "hot_plate_temp", "hot_plate_temp_initial_layer" },
    { "textured_plate_temp", "textured_plate_temp_initial_layer" },
    { "textured_cool_plate_temp", "textured_cool_plate_temp_initial_layer" },
} };

// The list option's value for the extruder index, or its first value when out of range.
template<class List> bool read_list_value(const DynamicPrintConfig &config, const std::string &key, int type, int index,
                                          int &out)
{
    const ConfigOption *option = config.find_option(key);
    if (option == nullptr || option->type() != type)
        return false;
    out = static_cast<const List *>(option)->get_at(size_t(index));
    return true;
}

const ConfigOption *object_setting(const ModelObject &object, const DynamicPrintConfig &config, const std::string &key)
{
    return object.config.has(key) ? object.config.option(key) : config.find_option(key);
}

void read_bed_temperatures(const DynamicPrintConfig &config, int index, arrangement::ArrangePolygon &item)
{
    const ConfigOption *bed_type = config.find_option("curr_bed_type");
    if (bed_type == nullptr)
        return;
    item.bed_temp       = 0;
    item.first_bed_temp = 0;
    const int type      = bed_type->getInt();
    if (type < 0 || size_t(type) >= bed_temperature_keys.size())
        return;
    const BedTemperatureKeys &keys = bed_temperature_keys[size_t(type)];
    read_list_value<ConfigOptionInts>(config, keys.later_layers, coInts, index, item.bed_temp);
    read_list_value<ConfigOptionInts>(config, keys.first_layer, coInts, index, item.first_bed_temp);
}

void read_temperature_class(const DynamicPrintConfig &config, arrangement::ArrangePolygon &item)
{
    const ConfigOption *types = config.find_option("filament_type");
    if (types == nullptr || types->type() != coStrings)
        return;
    std::set<int> classes;
    for (int extruder : item.extrude_ids)
        classes.insert(Print::get_filament_temp_type(static_cast<const ConfigOptionStrings *>(types)->get_at(size_t(extruder - 1))));
    item.filament_temp_type = combined_temperature_class(classes);
}

void read_supports(const ModelObject &object, const DynamicPrintConfig &config, arrangement::ArrangePolygon &item)
{
    item.extra_clearance = 1.;
    const ConfigOption *enabled = object_setting(object, config, "enable_support");
    const ConfigOption *type    = object_setting(object, config, "support_type");
    if (enabled == nullptr || !enabled->getBool() || type == nullptr)
        return;
    const int support_type = type->getInt();
    if (support_type == stNormalAuto || support_type == stNormal) {
        item.extra_clearance = 6.;
    } else {
        item.extra_clearance    = 24.;
        item.uses_tree_supports = true;
    }
}

} // namespace

int combined_temperature_class(const std::set<int> &classes)
{
    const bool high = classes.count(HighTemp) > 0, low = classes.count(LowTemp) > 0;
    if (high && !low)
        return HighTemp;
    if (low && !high)
        return LowTemp;
    return HighLowCompatible;
}

void apply_arrange_placement(ModelInstance &instance, const arrangement::ArrangePolygon &item)
{
    instance.transformation.set_rotation_angle(2, item.rotation);
    const Vec3d offset = instance.get_offset();
    instance.set_offset(Vec3d(unscaled(double(item.translation.x)), unscaled(double(item.translation.y)), offset.z()));
    instance.get_object()->invalidate_bounding_boxes();
}

arrangement::ArrangePolygon get_arrange_poly(ModelInstance *instance, const DynamicPrintConfig &config)
{
    arrangement::ArrangePolygon item;
    instance->get_arrange_polygon(item, config);
    item.bed_idx = 0;
    item.setter  = [instance](const arrangement::ArrangePolygon &placed) {
        if (placed.bed_idx == -1)
            return;
        apply_arrange_placement(*instance, placed);
        instance->arrange_order = placed.item_id;
    };
    return item;
}

arrangement::ArrangePolygon get_instance_arrange_poly(ModelInstance *instance, const DynamicPrintConfig &config)
{
    arrangement::ArrangePolygon item  = get_arrange_poly(instance, config);
    const ModelObject          &object = *instance->get_object();
    const int                   index  = item.extrude_ids.front() - 1;

    read_bed_temperatures(config, index, item);
    read_list_value<ConfigOptionInts>(config, "nozzle_temperature", coInts, index, item.print_temp);
    read_list_value<ConfigOptionInts>(config, "nozzle_temperature_initial_layer", coInts, index, item.first_print_temp);
    read_list_value<ConfigOptionInts>(config, "temperature_vitrification", coInts, index, item.vitrification_temp);
    read_temperature_class(config, item);
    read_supports(object, config, item);
    item.height = object.instance_bounding_box(*instance, false).size().z();
    item.name   = object.name;
    return item;
}

} // namespace Zintra
