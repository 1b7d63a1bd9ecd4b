// Which filaments (1-based) a plate uses, and the small getters beside them:
// the plate's objects, their box and the file of its G-code.
#include "zintra/GUI/PartPlate.hpp"

#include "config/ConfigOptionLists.hpp"
#include "gcode/GCodeProcessorResult.hpp"
#include "model/Model.hpp"

#include <algorithm>

namespace Zintra::GUI {

namespace {

// The global per-feature filaments and whether support is on.
struct GlobalFilaments
{
    int  support_interface = 0;
    int  support           = 0;
    int  wall              = 1;
    int  sparse_infill     = 1;
    int  solid_infill      = 1;
    bool support_enabled   = false;

    explicit GlobalFilaments(const DynamicPrintConfig *config)
    {
        if (!config)
            return;
        const auto read = [config](const char *key, int &out) {
            if (const ConfigOption *option = config->find_option(key))
                out = option->getInt();
        };
        read("support_interface_filament", support_interface);
        read("support_filament", support);
        read("wall_filament", wall);
        read("sparse_infill_filament", sparse_infill);
        read("solid_infill_filament", solid_infill);
        const ConfigOption *enable = config->find_option("enable_support");
        const ConfigOption *raft   = config->find_option("raft_layers");
        support_enabled            = (enable && enable->getBool()) || (raft && raft->getInt() > 0);
    }
};

void append_object_filaments(ModelObject &object, const GlobalFilaments &global, std::vector<int> &out)
{
    for (ModelVolume *volume : object.volumes) {
        const std::vector<int> volume_filaments = volume->get_extruders();
        out.insert(out.end(), volume_filaments.begin(), volume_filaments.end());
    }
    for (const auto &[range, range_config] : object.layer_config_ranges)
        if (const ConfigOption *extruder = range_config.option("extruder"); extruder && extruder->getInt() > 0)
            out.push_back(extruder->getInt());

    const ModelConfig  &config = object.config;
    const ConfigOption *enable = config.option("enable_support");
    const ConfigOption *raft   = config.option("raft_layers");
    bool                support;
    if (enable)
        support = enable->getBool() || (raft && raft->getInt() > 0);
    else if (raft)
        support = raft->getInt() > 0;
    else
        support = global.support_enabled;

    const auto own = [&config](const char *key) {
        const ConfigOption *option = config.option(key);
        return option ? option->getInt() : -1;
    };
    if (support) {
        for (const auto &[key, fallback] : { std::pair{ "support_interface_filament", global.support_interface },
                                             std::pair{ "support_filament", global.support } }) {
            const int value = own(key);
            if (value > 0)
                out.push_back(value);
            else if (fallback != 0)
                out.push_back(fallback);
        }
    }
    for (const auto &[key, fallback] : { std::pair{ "wall_filament", global.wall },
                                         std::pair{ "sparse_infill_filament", global.sparse_infill },
                                         std::pair{ "solid_infill_filament", global.solid_infill } }) {
        const int value = own(key);
        if (value != -1 && value != 1)
            out.push_back(value);
        else if (fallback != 1)
            out.push_back(fallback);
    }
}

void append_tool_changes(const Model &model, int plate_index, const DynamicPrintConfig *config, std::vector<int> &out)
{
    const auto *colours      = config ? dynamic_cast<const ConfigOptionStrings *>(config->find_option("filament_colour")) : nullptr;
    const int   filament_count = colours ? int(colours->values.size()) : 0;
    const auto  plan           = model.plate_custom_gcodes.find(plate_index);
    if (plan == model.plate_custom_gcodes.end())
        return;
    for (const CustomGcodeItem &item : plan->second.gcodes)
        if (item.type == 2 && item.extruder <= filament_count)
            out.push_back(item.extruder);
}

std::vector<int> sorted_unique(std::vector<int> values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

std::vector<int> stored_filaments(const std::vector<FilamentInfo> &info)
{
    std::vector<int> out;
    for (const FilamentInfo &filament : info)
        out.push_back(filament.id + 1);
    return out;
}

} // namespace

std::vector<int> PartPlate::get_extruders(bool conside_custom_gcode) const
{
    if (!m_model)
        return {};
    if (m_model->objects.empty())
        return stored_filaments(m_slice_filaments_info);
    const GlobalFilaments global(host() ? &host()->print_preset_config() : nullptr);
    std::vector<int>      out;
    for (int obj_id = 0; obj_id < int(m_model->objects.size()); ++obj_id)
        if (contains_instance_inside(obj_id, 0))
            append_object_filaments(*m_model->objects[obj_id], global, out);
    if (conside_custom_gcode)
        append_tool_changes(*m_model, m_plate_index, host() ? &host()->project_config() : nullptr, out);
    return sorted_unique(std::move(out));
}

std::vector<int> PartPlate::get_extruders_for_config(bool conside_custom_gcode, const DynamicPrintConfig &config) const
{
    if (!m_model)
        return {};
    const GlobalFilaments global(&config);
    std::vector<int>      out;
    for (const auto &[obj_id, instance_id] : m_obj_instance_set)
        if (valid_instance(obj_id, instance_id) && m_model->objects[obj_id]->instances[instance_id]->printable)
            append_object_filaments(*m_model->objects[obj_id], global, out);
    if (conside_custom_gcode)
        append_tool_changes(*m_model, m_plate_index, &config, out);
    return sorted_unique(std::move(out));
}

std::vector<int> PartPlate::get_extruders_of_objects(bool conside_custom_gcode) const
{
    if (!m_model)
        return {};
    if (m_model->objects.empty())
        return stored_filaments(m_slice_filaments_info);
    std::vector<int> out;
    for (int obj_id = 0; obj_id < int(m_model->objects.size()); ++obj_id)
        if (contains_instance_inside(obj_id, 0))
            for (ModelVolume *volume : m_model->objects[obj_id]->volumes) {
                const std::vector<int> volume_filaments = volume->get_extruders();
                out.insert(out.end(), volume_filaments.begin(), volume_filaments.end());
            }
    if (conside_custom_gcode)
        append_tool_changes(*m_model, m_plate_index, host() ? &host()->project_config() : nullptr, out);
    return sorted_unique(std::move(out));
}

std::vector<int> PartPlate::get_used_extruders() const
{
    if (m_model && m_model->objects.empty())
        return stored_filaments(m_slice_filaments_info);
    if (!m_gcode_result)
        return {};
    std::vector<int> out;
    for (const auto &[filament, volume] : m_gcode_result->print_statistics.total_volumes_per_filament)
        out.push_back(int(filament) + 1);
    return sorted_unique(std::move(out));
}

std::vector<ModelObject *> PartPlate::get_objects() const
{
    std::vector<ModelObject *> out;
    for (const auto &[obj_id, instance_id] : m_obj_instance_set)
        if (valid_instance(obj_id, instance_id))
            out.push_back(m_model->objects[obj_id]);
    return out;
}

BoundingBoxf3 PartPlate::get_objects_bounding_box() const
{
    BoundingBoxf3 box;
    for (const auto &[obj_id, instance_id] : m_obj_instance_set)
        if (valid_instance(obj_id, instance_id))
            box.merge(m_model->objects[obj_id]->instance_bounding_box(size_t(instance_id)));
    return box;
}

std::string PartPlate::get_result_gcode_path() const
{
    return m_slice_result_valid && m_gcode_result ? m_gcode_result->filename : std::string();
}

} // namespace Zintra::GUI
