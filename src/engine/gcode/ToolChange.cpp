// Tool changes: the text of switching the active extruder (or, with one
// extruder fed by several filaments, the active filament), the extruder set of
// an export, the standby temperatures around a change and the wipe-tower road.
#include "gcode/GCode.hpp"

#include "gcode/CustomGCodeScan.hpp"
#include "gcode/GCodeProcessor.hpp"
#include "gcode/WipeTowerIntegration.hpp"
#include "platform/Exception.hpp"
#include "print/Layer.hpp"
#include "print/Print.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Zintra {

namespace {

void set_int(DynamicConfig &config, const std::string &key, int value)
{
    config.set_key_value(key, std::make_unique<ConfigOptionInt>(value));
}

void set_float(DynamicConfig &config, const std::string &key, double value)
{
    config.set_key_value(key, std::make_unique<ConfigOptionFloat>(value));
}

void set_bool(DynamicConfig &config, const std::string &key, bool value)
{
    config.set_key_value(key, std::make_unique<ConfigOptionBool>(value));
}

// A filament's feed rate at its volumetric limit, mm/min of filament; 100 when
// the limit gives nothing.
int filament_feedrate(const PrintConfig &config, unsigned int id, float area)
{
    const int feedrate = area > 0.f ? int(config.filament_max_volumetric_speed.get_at(id) * 60. / area) : 0;
    return feedrate == 0 ? 100 : feedrate;
}

} // namespace

DynamicConfig GCode::filament_template_variables(unsigned int extruder_id)
{
    DynamicConfig vars;
    set_int(vars, "layer_num", m_layer_index);
    set_float(vars, "layer_z", m_writer.position.z() - m_config.z_offset.value);
    set_float(vars, "max_layer_z", m_max_layer_z);
    set_int(vars, "filament_extruder_id", int(extruder_id));
    return vars;
}

std::string GCode::filament_template(const std::string &name, const std::string &templ, unsigned int extruder_id,
                                     DynamicConfig vars)
{
    if (templ.empty())
        return {};
    std::string text = evaluate_custom_gcode(name, templ, extruder_id, &vars);
    ensure_trailing_newline(text);
    return text;
}

void GCode::set_extruders(const std::vector<unsigned int> &extruder_ids)
{
    m_writer.set_extruders(extruder_ids);
    m_wipe.enabled = std::any_of(extruder_ids.begin(), extruder_ids.end(),
                                 [this](unsigned int id) { return m_config.wipe.get_at(id); });
}

int GCode::toolchange_temperature(unsigned int extruder_id) const
{
    const int normal = m_config.nozzle_temperature.get_at(extruder_id);
    return m_layer != nullptr && m_layer->id() != 0 && normal != 0
               ? normal
               : m_config.nozzle_temperature_initial_layer.get_at(extruder_id);
}

std::string OozePrevention::pre_toolchange(GCode &gcode) const
{
    const Extruder *extruder = gcode.writer().extruder();
    if (extruder == nullptr)
        return {};
    const unsigned int id   = extruder->id();
    const int          idle = gcode.config().idle_temperature.get_at(id);
    const int          delta = gcode.config().standby_temperature_delta.value;
    std::string        text;
    if (idle != 0)
        text = gcode.writer().set_nozzle_temperature(idle, false, int(id));
    else if (delta != 0)
        text = gcode.writer().set_nozzle_temperature(gcode.toolchange_temperature(id) + delta, false, int(id));
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text.empty() ? text : text + " ;cooldown\n";
}

std::string OozePrevention::post_toolchange(GCode &gcode) const
{
    const Extruder *extruder = gcode.writer().extruder();
    if (extruder == nullptr || gcode.config().standby_temperature_delta.value == 0)
        return {};
    return gcode.writer().set_nozzle_temperature(gcode.toolchange_temperature(extruder->id()), true, int(extruder->id()));
}

std::string GCode::set_extruder(unsigned int extruder_id, double print_z, bool by_object)
{
    const Extruder *current = m_writer.extruder();
    if (current != nullptr && current->id() == extruder_id)
        return {};
    DynamicConfig &parser = placeholder_parser().config();

    if (!m_writer.multiple_extruders) {
        set_int(parser, "current_extruder", int(extruder_id));
        DynamicConfig vars = filament_template_variables(extruder_id);
        set_float(vars, "retraction_distance_when_cut", m_config.retraction_distances_when_cut.get_at(extruder_id));
        set_bool(vars, "long_retraction_when_cut", m_config.long_retractions_when_cut.get_at(extruder_id));
        std::string text = filament_template("filament_start_gcode", m_config.filament_start_gcode.get_at(extruder_id),
                                             extruder_id, std::move(vars));
        if (m_config.enable_pressure_advance.get_at(extruder_id))
            text += m_writer.set_pressure_advance(m_config.pressure_advance.get_at(extruder_id));
        return text + m_writer.change_extruder(extruder_id);
    }

    ++toolchange_count;
    std::string text = retract(true, false, LiftKind::Normal);
    m_wipe.reset_path();
    if (by_object)
        m_writer.flush_object_labels(text);
    if (current != nullptr)
        text += filament_template("filament_end_gcode", m_config.filament_end_gcode.get_at(current->id()), current->id(),
                                  filament_template_variables(current->id()));
    if (ooze_prevention.enabled && current != nullptr)
        text += ooze_prevention.pre_toolchange(*this);

    const bool  first_layer      = std::abs(print_z) < 1e-4 || is_first_layer();
    const auto  temperature      = [&](unsigned int id) {
        return first_layer ? m_config.nozzle_temperature_initial_layer.get_at(id) : m_config.nozzle_temperature.get_at(id);
    };
    const float new_retract      = float(m_config.retraction_length.get_at(extruder_id));
    const float new_retract_tc   = float(m_config.retract_length_toolchange.get_at(extruder_id));
    const float diameter         = float(m_config.filament_diameter.get_at(extruder_id));
    const float area             = float(diameter * diameter * std::numbers::pi / 4.);
    const int   previous         = current != nullptr ? int(current->id()) : m_previous_extruder;
    float       old_retract = 0.f, old_retract_tc = 0.f, flush_volume = 0.f;
    int         old_temperature = 0, old_feedrate = 200;
    if (previous >= 0) {
        const unsigned int p = unsigned(previous);
        old_retract          = float(m_config.retraction_length.get_at(p));
        old_retract_tc       = float(m_config.retract_length_toolchange.get_at(p));
        old_temperature      = temperature(p);
        const std::vector<double> &matrix = m_config.flush_volumes_matrix.values;
        const size_t n     = size_t(std::sqrt(double(matrix.size())) + 1e-4);
        const size_t entry = size_t(p) * n + extruder_id;
        // A matrix too small for these extruders flushes nothing.
        if (p < n && extruder_id < n && entry < matrix.size())
            flush_volume = float(matrix[entry] * m_config.flush_multiplier.value);
        old_feedrate       = filament_feedrate(m_config, p, area);
        m_previous_extruder = -1;
    }
    const int   new_feedrate = filament_feedrate(m_config, extruder_id, area);
    // A filament without a diameter cannot be fed: nothing is flushed.
    const float flush_length = area > 0.f ? flush_volume / area : 0.f;

    DynamicConfig vars;
    set_int(vars, "previous_extruder", previous);
    set_int(vars, "next_extruder", int(extruder_id));
    set_int(vars, "layer_num", m_layer_index);
    set_float(vars, "layer_z", print_z);
    set_float(vars, "max_layer_z", m_max_layer_z);
    set_bool(vars, "relative_e_axis", m_config.use_relative_e_distances.value);
    set_int(vars, "toolchange_count", int(toolchange_count));
    set_int(vars, "fan_speed", 0);
    set_float(vars, "old_retract_length", old_retract);
    set_float(vars, "new_retract_length", new_retract);
    set_float(vars, "old_retract_length_toolchange", old_retract_tc);
    set_float(vars, "new_retract_length_toolchange", new_retract_tc);
    set_int(vars, "old_filament_temp", old_temperature);
    set_int(vars, "new_filament_temp", temperature(extruder_id));
    set_float(vars, "x_after_toolchange", m_writer.position.x());
    set_float(vars, "y_after_toolchange", m_writer.position.y());
    set_float(vars, "z_after_toolchange", m_writer.position.z());
    set_float(vars, "first_flush_volume", flush_length / 2.f);
    set_float(vars, "second_flush_volume", flush_length / 2.f);
    set_int(vars, "old_filament_e_feedrate", old_feedrate);
    set_int(vars, "new_filament_e_feedrate", new_feedrate);
    for (size_t i = 0; i < toolchange_travel_points.size(); ++i) {
        set_float(vars, "travel_point_" + std::to_string(i + 1) + "_x", float(toolchange_travel_points[i].x()));
        set_float(vars, "travel_point_" + std::to_string(i + 1) + "_y", float(toolchange_travel_points[i].y()));
    }
    set_float(vars, "flush_length", flush_length);
    const int parts = std::min(int(std::lround(flush_volume / 135.f)), 4);
    for (int i = 0; i < 4; ++i)
        set_float(vars, "flush_length_" + std::to_string(i + 1), parts > 0 && i < parts ? flush_length / float(parts) : 0.f);

    std::string change_text;
    const std::string &change_template = m_config.change_filament_gcode.value;
    if (!change_template.empty() && !(m_config.manual_filament_change.value && toolchange_count == 1)) {
        set_float(vars, "toolchange_z", print_z);
        change_text = evaluate_custom_gcode("change_filament_gcode", change_template, extruder_id, &vars);
        ensure_trailing_newline(change_text);
        text += change_text + ";_FORCE_RESUME_FAN_SPEED\n";
        m_writer.position_known = false;
        double z = 0.;
        if (GCodeProcessor::last_z_in_gcode(change_text, z))
            m_writer.position.z() = z;
    }
    if (m_config.single_extruder_multi_material.value)
        m_writer.reset_extrusion_distance(false);
    const std::string tool_command = m_writer.change_extruder(extruder_id);
    if (!custom_gcode_has_tool_change(change_text, m_writer.tool_change_prefix(), extruder_id))
        text += tool_command;
    if (m_config.single_extruder_multi_material.value && !m_config.enable_prime_tower.value)
        text += m_writer.set_nozzle_temperature(m_layer_index > 0 ? m_config.nozzle_temperature.get_at(extruder_id)
                                                                  : m_config.nozzle_temperature_initial_layer.get_at(extruder_id),
                                                false, -1);

    set_int(parser, "current_extruder", int(extruder_id));
    set_float(parser, "retraction_distance_when_cut", m_config.retraction_distances_when_cut.get_at(extruder_id));
    set_bool(parser, "long_retraction_when_cut", m_config.long_retractions_when_cut.get_at(extruder_id));
    text += filament_template("filament_start_gcode", m_config.filament_start_gcode.get_at(extruder_id), extruder_id,
                              filament_template_variables(extruder_id));
    if (ooze_prevention.enabled)
        text += ooze_prevention.post_toolchange(*this);
    if (m_config.enable_pressure_advance.get_at(extruder_id))
        text += m_writer.set_pressure_advance(m_config.pressure_advance.get_at(extruder_id));
    return text;
}

std::string WipeTowerIntegration::tool_change(GCode &gcode, int extruder_id, bool finish_layer)
{
    if (layer_index < 0 || size_t(layer_index) >= m_tool_changes.size())
        return {};
    const std::vector<ToolChangeResult> &layer = m_tool_changes[size_t(layer_index)];
    const bool single_idle = layer.size() == 1 && layer.front().initial_tool == layer.front().new_tool;
    const auto target_z = [&](bool skipped) {
        if (!gcode.config().wipe_tower_no_sparse_layers.value)
            return -1.;
        double z = last_wipe_tower_print_z;
        if (tool_change_index == 0 && !skipped)
            z += layer.front().layer_height;
        return z;
    };
    const Extruder *current = gcode.writer().extruder();
    const bool      already = current != nullptr && int(current->id()) == extruder_id && !finish_layer;
    const auto      used_up = [&]() {
        if (tool_change_index < 0 || size_t(tool_change_index) >= layer.size())
            throw RuntimeError("Wipe tower generation failed, possibly due to empty first layer.");
    };
    std::string text;
    if (gcode.print() != nullptr && gcode.print()->is_uvl_printer) {
        const bool   skipped = gcode.config().wipe_tower_no_sparse_layers.value && single_idle;
        const double z       = target_z(skipped);
        if (m_smooth_timelapse && first_tool_change_of_height) {
            used_up();
            text += append_tcr_uvl(gcode, layer[size_t(tool_change_index)], layer[size_t(tool_change_index)].new_tool, z);
            ++tool_change_index;
            first_tool_change_of_height = false;
        }
        if (already)
            return text;
        used_up();
        if (skipped)
            return text;
        text += append_tcr_uvl(gcode, layer[size_t(tool_change_index++)], extruder_id, z);
        last_wipe_tower_print_z = z;
        return text;
    }
    if (already)
        return text;
    used_up();
    if (gcode.config().wipe_tower_no_sparse_layers.value && single_idle && layer_index != 0)
        return text;
    const double z = target_z(false);
    text += append_tcr(gcode, layer[size_t(tool_change_index++)], extruder_id, z);
    last_wipe_tower_print_z = z;
    return text;
}

} // namespace Zintra
