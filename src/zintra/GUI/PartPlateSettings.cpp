// A plate's own settings: bed type, print sequence, filament orders, spiral
// mode and name. An absent key means the plate follows the project.
#include "zintra/GUI/PartPlate.hpp"

#include "config/ConfigOptionEnum.hpp"
#include "config/ConfigOptionLists.hpp"
#include "config/ConfigOptionSingle.hpp"
#include "config/PrintConfigEnums.hpp"
#include "model/Model.hpp"
#include "print/PrintBase.hpp"

#include <algorithm>
#include <set>

namespace Zintra::GUI {

namespace {

int int_option(const DynamicPrintConfig *config, const char *key, int fallback)
{
    const ConfigOption *option = config ? config->find_option(key) : nullptr;
    return option ? option->getInt() : fallback;
}

// The settings spiral (vase) mode needs on every object of the plate.
DynamicPrintConfig spiral_mode_settings()
{
    DynamicPrintConfig config;
    config.set_key_value("wall_loops", std::make_unique<ConfigOptionInt>(1));
    config.set_key_value("top_shell_layers", std::make_unique<ConfigOptionInt>(0));
    config.set_key_value("sparse_infill_density", std::make_unique<ConfigOptionPercent>(0));
    config.set_key_value("enable_support", std::make_unique<ConfigOptionBool>(false));
    config.set_key_value("enforce_support_layers", std::make_unique<ConfigOptionInt>(0));
    config.set_key_value("detect_thin_wall", std::make_unique<ConfigOptionBool>(false));
    config.set_key_value("timelapse_type", std::make_unique<ConfigOptionEnum<TimelapseType>>(tlTraditional));
    config.set_key_value("overhang_reverse", std::make_unique<ConfigOptionBool>(false));
    config.set_key_value("wall_direction", std::make_unique<ConfigOptionEnum<WallDirection>>(wdAuto));
    return config;
}

void set_int_list(DynamicPrintConfig &config, const char *key, const std::vector<int> &values)
{
    if (auto *list = dynamic_cast<ConfigOptionInts *>(config.option(key)))
        list->values = values;
    else
        config.set_key_value(key, std::make_unique<ConfigOptionInts>(values));
}

} // namespace

int PartPlate::get_bed_type(bool check_global) const
{
    if (const ConfigOption *own = m_config.find_option("curr_bed_type"))
        return own->getInt();
    if (check_global && host())
        return int_option(&host()->project_config(), "curr_bed_type", 0);
    return 0;
}

void PartPlate::set_bed_type(int bed_type)
{
    const DynamicPrintConfig *project   = host() ? &host()->project_config() : nullptr;
    const auto                effective = [project](int value) {
        return value == 0 ? int_option(project, "curr_bed_type", 0) : value;
    };
    if (effective(get_bed_type(false)) != effective(bed_type))
        update_slice_result_valid_state(false);
    if (bed_type != 0)
        m_config.set_key_value("curr_bed_type", std::make_unique<ConfigOptionEnum<BedType>>(BedType(bed_type)));
    else
        m_config.erase("curr_bed_type");
}

bool PartPlate::reset_bed_type() { return m_config.erase("curr_bed_type"); }

int PartPlate::get_print_sequence() const { return int_option(&m_config, "print_sequence", plate_print_sequence_global); }

void PartPlate::set_print_sequence(int sequence)
{
    const DynamicPrintConfig *preset    = host() ? &host()->print_preset_config() : nullptr;
    const auto                effective = [preset](int value) {
        return value == plate_print_sequence_global ? int_option(preset, "print_sequence", value) : value;
    };
    if (effective(get_print_sequence()) != effective(sequence))
        update_slice_result_valid_state(false);
    if (sequence == plate_print_sequence_global)
        m_config.erase("print_sequence");
    else
        m_config.set_key_value("print_sequence", std::make_unique<ConfigOptionEnum<PrintSequence>>(PrintSequence(sequence)));
}

int PartPlate::get_effective_print_sequence(bool *is_global) const
{
    const int global = host() ? host()->global_print_sequence() : plate_print_sequence_global;
    const int own    = get_print_sequence();
    const int result = own == plate_print_sequence_global ? global : own;
    if (is_global)
        *is_global = result == global;
    return result;
}

std::vector<int> PartPlate::get_first_layer_print_sequence() const
{
    if (const auto *order = dynamic_cast<const ConfigOptionInts *>(m_config.find_option("first_layer_print_sequence")))
        return order->values;
    return {};
}

void PartPlate::set_first_layer_print_sequence(const std::vector<int> &order)
{
    if (order.empty() || (order.size() == 1 && order.front() == 0))
        m_config.erase("first_layer_print_sequence");
    else
        set_int_list(m_config, "first_layer_print_sequence", order);
}

std::vector<LayerPrintSequence> PartPlate::get_other_layers_print_sequence() const
{
    const auto *flat  = dynamic_cast<const ConfigOptionInts *>(m_config.find_option("other_layers_print_sequence"));
    const auto *count = dynamic_cast<const ConfigOptionInt *>(m_config.find_option("other_layers_print_sequence_nums"));
    if (!flat || !count)
        return {};
    return decode_layer_print_sequences(count->value, flat->values);
}

void PartPlate::set_other_layers_print_sequence(const std::vector<LayerPrintSequence> &orders)
{
    if (orders.empty()) {
        m_config.erase("other_layers_print_sequence");
        m_config.erase("other_layers_print_sequence_nums");
        return;
    }
    int32_t          count = 0;
    std::vector<int> flat;
    encode_layer_print_sequences(orders, count, flat);
    set_int_list(m_config, "other_layers_print_sequence", flat);
    m_config.set_key_value("other_layers_print_sequence_nums", std::make_unique<ConfigOptionInt>(count));
}

bool PartPlate::get_spiral_mode() const
{
    if (const ConfigOption *own = m_config.find_option("spiral_mode"))
        return own->getBool();
    if (host())
        if (const ConfigOption *preset = host()->print_preset_config().find_option("spiral_mode"))
            return preset->getBool();
    return false;
}

bool PartPlate::has_spiral_mode_config() const { return m_config.find_option("spiral_mode") != nullptr; }

void PartPlate::set_spiral_mode(bool enable, bool follow_global)
{
    if (follow_global) {
        m_config.erase("spiral_mode");
        return;
    }
    if (!enable) {
        m_config.set_key_value("spiral_mode", std::make_unique<ConfigOptionBool>(false));
        return;
    }
    if (get_spiral_mode())
        return;
    // Without a window nobody can answer the question: it counts as No.
    if (!host() || !host()->confirm_spiral_mode())
        return;
    m_config.set_key_value("spiral_mode", std::make_unique<ConfigOptionBool>(true));
    apply_spiral_mode_object_settings(-1);
}

void PartPlate::apply_spiral_mode_object_settings(int obj_id)
{
    if (!m_model)
        return;
    std::vector<ModelObject *> objects;
    if (obj_id == -1) {
        for (ModelObject *object : get_objects())
            if (std::find(objects.begin(), objects.end(), object) == objects.end())
                objects.push_back(object);
    } else if (obj_id >= 0 && obj_id < int(m_model->objects.size())) {
        objects.push_back(m_model->objects[obj_id]);
    }

    const DynamicPrintConfig   spiral      = spiral_mode_settings();
    const DynamicPrintConfig   no_preset;
    const DynamicPrintConfig  &preset      = host() ? host()->print_preset_config() : no_preset;
    const t_config_option_keys preset_keys = spiral.differing_keys(preset);
    for (ModelObject *object : objects) {
        object->config.apply(DynamicConfig(spiral, preset_keys));
        object->config.apply(DynamicConfig(spiral, spiral.differing_keys(object->config.get())));
    }
}

void PartPlate::fit_print_sequences_to_filament_count(int filament_count)
{
    const auto trimmed = [filament_count](std::vector<int> order) {
        if (int(order.size()) > filament_count)
            order.erase(std::remove_if(order.begin(), order.end(), [filament_count](int f) { return f > filament_count; }),
                        order.end());
        while (int(order.size()) < filament_count)
            order.push_back(int(order.size()) + 1);
        return order;
    };

    std::vector<LayerPrintSequence> orders  = get_other_layers_print_sequence();
    bool                            changed = false;
    for (LayerPrintSequence &order : orders) {
        std::vector<int> fitted = trimmed(order.filament_order);
        if (fitted != order.filament_order) {
            order.filament_order = std::move(fitted);
            changed              = true;
        }
    }
    if (changed)
        set_other_layers_print_sequence(orders);

    if (auto *first = dynamic_cast<ConfigOptionInts *>(m_config.option("first_layer_print_sequence"));
        first && !first->values.empty() && first->values.front() != 0)
        first->values = trimmed(first->values);
}

void PartPlate::set_plate_name(const std::string &name)
{
    if (name == m_name)
        return;
    m_name = name;
    if (m_print)
        m_print->plate_name = name;
    if (m_render_hook)
        m_render_hook->name_changed(*this);
}

bool is_object_config_spiral_compatible(const ModelObject &object)
{
    const ModelConfig &config = object.config;
    const auto         equals = [&config](const char *key, int value) {
        const ConfigOption *option = config.option(key);
        return option && option->getInt() == value;
    };
    const auto flag = [&config](const char *key, bool value) {
        const ConfigOption *option = config.option(key);
        return option && option->getBool() == value;
    };
    const ConfigOption *density        = config.option("sparse_infill_density");
    const ConfigOption *vertical_shell = config.option("ensure_vertical_shell_thickness");
    return equals("wall_loops", 1) && equals("top_shell_layers", 0) && density && density->getFloat() == 0.
           && flag("enable_support", false) && equals("enforce_support_layers", 0) && vertical_shell
           && vertical_shell->getInt() != evstNone && flag("detect_thin_wall", false) && equals("timelapse_type", 0);
}

} // namespace Zintra::GUI
