#include "gcode/WipeTowerIntegration.hpp"

#include "config/ConfigText.hpp"
#include "gcode/GCode.hpp"
#include "gcode/GCodeAnnotationTags.hpp"
#include "gcode/GCodeNumbers.hpp"
#include "gcode/GCodeProcessor.hpp"
#include "print/Print.hpp"

#include <charconv>
#include <cmath>
#include <numbers>
#include <sstream>

namespace Zintra {

namespace {


std::string with_newline(std::string text)
{
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    return text;
}

Vec2d offset_of(const std::vector<Vec2d> &offsets, int tool)
{
    if (offsets.empty())
        return Vec2d::Zero();
    return tool >= 0 && size_t(tool) < offsets.size() ? offsets[size_t(tool)] : offsets.front();
}

// Whether the text holds a line that selects the tool with the writer's prefix.
bool text_selects_tool(const std::string &text, const std::string &prefix, int tool)
{
    const std::string command = prefix + std::to_string(tool);
    for (size_t at = text.find(command); at != std::string::npos; at = text.find(command, at + 1)) {
        const size_t after = at + command.size();
        if ((at == 0 || text[at - 1] == '\n') && (after == text.size() || !std::isdigit((unsigned char)text[after])))
            return true;
    }
    return false;
}

void set_int(DynamicConfig &config, const std::string &key, int value)
{
    config.set_key_value(key, std::make_unique<ConfigOptionInt>(value));
}
void set_float(DynamicConfig &config, const std::string &key, double value)
{
    config.set_key_value(key, std::make_unique<ConfigOptionFloat>(value));
}
void set_string(DynamicConfig &config, const std::string &key, const std::string &value)
{
    config.set_key_value(key, std::make_unique<ConfigOptionString>(value));
}

} // namespace

WipeTowerIntegration::WipeTowerIntegration(const Vec3d &plate_origin, const PrintConfig &config, int plate_index,
                                           const std::vector<ToolChangeResult>              &priming,
                                           const std::vector<std::vector<ToolChangeResult>> &tool_changes,
                                           const ToolChangeResult                           &final_purge)
    : m_tower_position(float(config.wipe_tower_x.get_at(size_t(std::max(0, plate_index)))),
                       float(config.wipe_tower_y.get_at(size_t(std::max(0, plate_index)))))
    , m_tower_angle(float(config.wipe_tower_rotation_angle.value))
    , m_extruder_offsets(config.extruder_offset.values)
    , m_priming(priming)
    , m_tool_changes(tool_changes)
    , m_final_purge(final_purge)
    , m_plate_offset(plate_origin)
    , m_single_extruder_multi_material(config.single_extruder_multi_material.value)
    , m_smooth_timelapse(config.timelapse_type.value == tlSmooth)
{}

Vec2f WipeTowerIntegration::to_bed(const Vec2f &p) const
{
    const float alpha = m_tower_angle / 180.f * 3.1415927f;
    const float c = std::cos(alpha), s = std::sin(alpha);
    return Vec2f(c * p.x() - s * p.y() + m_tower_position.x(), s * p.x() + c * p.y() + m_tower_position.y());
}

Point WipeTowerIntegration::to_generator(const GCode &gcode, const Vec2f &bed_point)
{
    return gcode.gcode_to_point(bed_point.x(), bed_point.y());
}

std::string WipeTowerIntegration::transform_tower_gcode(const ToolChangeResult &result, const Vec2f &translation,
                                                        float angle) const
{
    const int   offset_tool = m_single_extruder_multi_material ? 0 : result.initial_tool;
    const Vec2d offset_d    = offset_of(m_extruder_offsets, offset_tool);
    const Vec2f offset(float(offset_d.x()), float(offset_d.y()));
    const float c = std::cos(angle), s = std::sin(angle);
    Vec2f       pos  = result.start_pos;
    Vec2f       last(-1000.1f, -1000.1f);
    Vec2f       transformed = last;

    std::string        out;
    std::istringstream lines(result.gcode);
    std::string        line;
    while (std::getline(lines, line)) {
        if (line.rfind("G1 ", 0) == 0) {
            bool forced = false;
            if (const size_t tag = line.find(tag_wipe_tower_never_skip); tag != std::string::npos) {
                line.erase(tag);
                forced = true;
            }
            std::string rest;
            for (size_t i = 0; i < line.size();) {
                const char ch = line[i];
                if (ch == 'X' || ch == 'Y') {
                    float value = 0.f;
                    const auto [end, error] = std::from_chars(line.data() + i + 1, line.data() + line.size(), value);
                    if (error == std::errc()) {
                        (ch == 'X' ? pos.x() : pos.y()) = value;
                        i = size_t(end - line.data());
                        continue;
                    }
                }
                rest += ch;
                ++i;
            }
            transformed = Vec2f(c * pos.x() - s * pos.y() + translation.x(), s * pos.x() + c * pos.y() + translation.y());
            const bool x_changed = transformed.x() != last.x(), y_changed = transformed.y() != last.y();
            if (x_changed || y_changed || forced) {
                std::string words = "G1 ";
                if (x_changed || forced)
                    words += " X" + format_fixed(transformed.x() - offset.x(), 3);
                if (y_changed || forced)
                    words += " Y" + format_fixed(transformed.y() - offset.y(), 3);
                words += " ";
                line = words + rest.substr(3);
                last = transformed;
            }
        }
        out += line + "\n";
        if (line == "[change_filament_gcode]" && !m_single_extruder_multi_material) {
            const Vec2d new_offset = offset_of(m_extruder_offsets, result.new_tool);
            if (new_offset != offset_of(m_extruder_offsets, result.initial_tool))
                out += "G1 X" + format_fixed(transformed.x() - float(new_offset.x()), 3) + " Y" +
                       format_fixed(transformed.y() - float(new_offset.y()), 3) + "\n";
        }
    }
    return out;
}

std::string WipeTowerIntegration::expand_tower_gcode(GCode &gcode, const std::string &tower_gcode, int new_extruder,
                                                     const DynamicConfig &variables)
{
    const unsigned int extruder =
        new_extruder >= 0 ? unsigned(new_extruder) : (gcode.writer().extruder() ? gcode.writer().extruder()->id() : 0u);
    const std::string expanded = gcode.evaluate_custom_gcode("tcr_rotated_gcode", tower_gcode, extruder, &variables);
    std::string       unescaped;
    return unescape_string(expanded, unescaped) ? unescaped : std::string();
}

std::string WipeTowerIntegration::leave_tower(GCode &gcode, const ToolChangeResult &result, int new_extruder,
                                              const Vec2f &end, bool going_down, double return_z) const
{
    std::string        text;
    GCodeWriter       &writer = gcode.writer();
    const PrintConfig &config = gcode.config();
    if (new_extruder != -1 && config.enable_pressure_advance.get_at(size_t(new_extruder)))
        text += writer.set_pressure_advance(config.pressure_advance.get_at(size_t(new_extruder)));
    const Vec2f plate(float(m_plate_offset.x()), float(m_plate_offset.y()));
    const Vec2f end_on_plate = end + plate;
    writer.travel_xy(Vec2d(end_on_plate.x(), end_on_plate.y()));
    gcode.set_last_pos(to_generator(gcode, end_on_plate));
    if (going_down) {
        if (writer.extruder())
            text += writer.retract();
        text += writer.travel_z(return_z, "Travel back up to the topmost object layer.");
        if (writer.extruder())
            text += writer.unretract();
    } else {
        gcode.wipe().reset_path();
        for (const Vec2f &point : result.wipe_path)
            gcode.wipe().path.points.push_back(to_generator(gcode, to_bed(point) + plate));
    }
    gcode.travel_planner().route_outside_once = true;
    return text;
}

WipeTowerIntegration::PlacedBlock WipeTowerIntegration::place_block(const ToolChangeResult &result, int new_extruder) const
{
    if (new_extruder != -1 && new_extruder != result.new_tool)
        throw InvalidArgument("Error: WipeTowerIntegration::append_tcr was asked to do a toolchange it didn't expect.");
    // Priming blocks are written in bed coordinates already.
    const bool priming = result.priming;
    return { priming ? result.start_pos : to_bed(result.start_pos), priming ? result.end_pos : to_bed(result.end_pos),
             Vec2f(float(m_plate_offset.x()), float(m_plate_offset.y())),
             transform_tower_gcode(result, priming ? Vec2f(0.f, 0.f) : m_tower_position,
                                   priming ? 0.f : m_tower_angle / 180.f * 3.1415927f) };
}

std::string WipeTowerIntegration::append_tcr(GCode &gcode, const ToolChangeResult &result, int new_extruder,
                                             double z) const
{
    const PlacedBlock block   = place_block(result, new_extruder);
    const bool        priming = result.priming;
    const Vec2f      &start   = block.start;
    const Vec2f      &end     = block.end;
    const Vec2f      &plate   = block.plate;
    const std::string &tower_gcode = block.gcode;

    GCodeWriter       &writer = gcode.writer();
    const PrintConfig &config = gcode.config();
    std::string        text   = writer.restore_layer_z();
    const double current_z = writer.position.z();
    if (z == -1.)
        z = current_z;
    const bool needs_change = !(writer.extruder() && int(writer.extruder()->id()) == new_extruder);
    const bool going_down   = std::abs(z - current_z) >= 1e-4;
    const bool ramming      = m_single_extruder_multi_material ||
                              config.filament_multitool_ramming.get_at(size_t(std::max(0, result.initial_tool)));
    if (!priming && (result.force_travel || !needs_change || ramming)) {
        text += gcode.retract();
        gcode.travel_planner().route_outside_once = true;
        text += gcode.travel_to(to_generator(gcode, start + plate), ExtrusionRole::Multiple, "Travel to a Wipe Tower");
        text += gcode.unretract();
    }
    if (going_down && writer.extruder()) {
        text += writer.retract();
        text += writer.travel_z(z, "Travel down to the last wipe tower layer.");
        text += writer.unretract();
    }
    std::string toolchange_text, deretraction_text;
    if (new_extruder >= 0 && (priming || needs_change)) {
        if (ramming)
            gcode.wipe().reset_path();
        toolchange_text = writer.change_extruder(unsigned(new_extruder));
        if (config.enable_prime_tower.value) {
            deretraction_text   = writer.travel_z(z, "restore layer Z");
            writer.position.z() = z;
            deretraction_text += gcode.unretract();
        }
    }
    DynamicConfig variables;
    set_string(variables, "change_filament_gcode", toolchange_text);
    set_string(variables, "deretraction_from_wipe_tower_generator", deretraction_text);
    set_int(variables, "layer_num", gcode.layer_index());
    set_float(variables, "layer_z", result.print_z);
    set_float(variables, "toolchange_z", z);
    text += expand_tower_gcode(gcode, tower_gcode, new_extruder, variables);
    return text + leave_tower(gcode, result, new_extruder, end, going_down, current_z);
}

std::string WipeTowerIntegration::append_tcr_uvl(GCode &gcode, const ToolChangeResult &result, int new_extruder,
                                                 double z) const
{
    const PlacedBlock block   = place_block(result, new_extruder);
    const bool        priming = result.priming;
    const Vec2f      &start   = block.start;
    const Vec2f      &end     = block.end;
    const Vec2f      &plate   = block.plate;
    const std::string &tower_gcode = block.gcode;

    GCodeWriter       &writer = gcode.writer();
    const PrintConfig &config = gcode.config();
    std::string        text;
    if (!priming && result.is_finish) {
        text += gcode.retract();
        gcode.travel_planner().route_outside_once = true;
        text += gcode.travel_to(to_generator(gcode, start + plate), ExtrusionRole::Multiple, "Travel to a Wipe Tower");
        text += gcode.unretract();
    }
    const double current_z = writer.position.z();
    if (z == -1.)
        z = current_z;
    const bool going_down = std::abs(z - current_z) >= 1e-4;
    if (going_down && writer.extruder()) {
        text += writer.retract();
        text += writer.travel_z(z, "Travel down to the last wipe tower layer.");
        text += writer.unretract();
    }

    const Extruder *old       = writer.extruder();
    const int       old_id    = old ? int(old->id()) : -1;
    const size_t    new_index = size_t(std::max(0, new_extruder));
    std::string end_text;
    if (old != nullptr && !config.filament_end_gcode.get_at(old->id()).empty())
        end_text = with_newline(
            gcode.evaluate_custom_gcode("filament_end_gcode", config.filament_end_gcode.get_at(old->id()), old->id()));
    ++gcode.toolchange_count;
    const std::string retract_text = with_newline(gcode.retract(true));

    std::string change_text;
    if (!config.change_filament_gcode.value.empty()) {
        const bool   first_layer = gcode.is_first_layer();
        auto temperature = [&](int id) {
            if (id < 0)
                return 210;
            return first_layer ? config.nozzle_temperature_initial_layer.get_at(size_t(id))
                               : config.nozzle_temperature.get_at(size_t(id));
        };
        const float area = float(std::numbers::pi / 4. * std::pow(config.filament_diameter.get_at(new_index), 2));
        // A filament without a cross-section flushes and feeds nothing.
        const bool has_area = area > 0.f;
        auto e_feedrate = [&](int id) {
            if (id < 0)
                return 200;
            const int feedrate =
                has_area ? int(60. * config.filament_max_volumetric_speed.get_at(size_t(id)) / area) : 0;
            return feedrate == 0 ? 100 : feedrate;
        };
        double volume = result.purge_volume;
        volume        = volume < 1e-4 ? 0. : std::max(volume, 100.);
        const double flush_length = has_area ? volume / area : 0.;
        const int    pieces       = std::min(4, int(std::lround(volume / 135.)));

        DynamicConfig vars;
        set_int(vars, "previous_extruder", old_id);
        set_int(vars, "next_extruder", new_extruder);
        set_int(vars, "layer_num", gcode.layer_index());
        set_float(vars, "layer_z", result.print_z);
        set_float(vars, "toolchange_z", z);
        set_float(vars, "max_layer_z", gcode.max_layer_z());
        vars.set_key_value("relative_e_axis", std::make_unique<ConfigOptionBool>(config.use_relative_e_distances.value));
        set_int(vars, "toolchange_count", int(gcode.toolchange_count));
        set_int(vars, "fan_speed", 0);
        set_float(vars, "old_retract_length", old ? config.retraction_length.get_at(old->id()) : 0.);
        set_float(vars, "new_retract_length", config.retraction_length.get_at(new_index));
        set_float(vars, "old_retract_length_toolchange", old ? config.retract_length_toolchange.get_at(old->id()) : 0.);
        set_float(vars, "new_retract_length_toolchange", config.retract_length_toolchange.get_at(new_index));
        set_int(vars, "old_filament_temp", temperature(old_id));
        set_int(vars, "new_filament_temp", temperature(new_extruder));
        set_float(vars, "x_after_toolchange", start.x());
        set_float(vars, "y_after_toolchange", start.y());
        set_float(vars, "z_after_toolchange", writer.position.z());
        set_float(vars, "first_flush_volume", flush_length / 2.);
        set_float(vars, "second_flush_volume", flush_length / 2.);
        set_int(vars, "old_filament_e_feedrate", e_feedrate(old_id));
        set_int(vars, "new_filament_e_feedrate", e_feedrate(new_extruder));
        std::vector<Vec2d> travel_points =
            gcode.print() ? GCode::cutter_path(*gcode.print()) : std::vector<Vec2d>(3, Vec2d::Zero());
        travel_points.resize(3, Vec2d::Zero());
        for (size_t i = 0; i < 3; ++i) {
            set_float(vars, "travel_point_" + std::to_string(i + 1) + "_x", float(travel_points[i].x()));
            set_float(vars, "travel_point_" + std::to_string(i + 1) + "_y", float(travel_points[i].y()));
        }
        set_float(vars, "flush_length", flush_length);
        for (int k = 1; k <= 4; ++k)
            set_float(vars, "flush_length_" + std::to_string(k), pieces >= 1 && k <= pieces ? flush_length / pieces : 0.);

        change_text = retract_text +
                      with_newline(gcode.evaluate_custom_gcode("change_filament_gcode", config.change_filament_gcode.value,
                                                               unsigned(new_index), &vars)) +
                      tag_force_resume_fan_speed + "\n";
        writer.position_known = false;
        if (double last_z = 0.; GCodeProcessor::last_z_in_gcode(change_text, last_z))
            writer.position.z() = last_z;
        change_text += with_newline(
            gcode.travel_to(to_generator(gcode, start + plate), ExtrusionRole::Multiple, "Move to start pos"));
        change_text = with_newline(change_text + gcode.unretract());
    }
    std::string tool_command;
    if (new_extruder >= 0 && (priming || old == nullptr || old_id != new_extruder))
        tool_command = writer.change_extruder(unsigned(new_extruder));
    if (!text_selects_tool(change_text, writer.tool_change_prefix(), new_extruder))
        change_text += tool_command;

    DynamicConfig &parser = gcode.placeholder_parser().config();
    set_int(parser, "current_extruder", new_extruder);
    set_float(parser, "retraction_distance_when_cut", config.retraction_distances_when_cut.get_at(new_index));
    parser.set_key_value("long_retraction_when_cut",
                         std::make_unique<ConfigOptionBool>(config.long_retractions_when_cut.get_at(new_index)));

    std::string start_text;
    if (!config.filament_start_gcode.get_at(new_index).empty()) {
        DynamicConfig extra;
        set_int(extra, "filament_extruder_id", new_extruder);
        start_text = with_newline(gcode.evaluate_custom_gcode(
            "filament_start_gcode", config.filament_start_gcode.get_at(new_index), unsigned(new_index), &extra));
    }
    DynamicConfig variables;
    set_string(variables, "filament_end_gcode", end_text);
    set_string(variables, "change_filament_gcode", change_text);
    set_string(variables, "filament_start_gcode", start_text);
    text += expand_tower_gcode(gcode, tower_gcode, new_extruder, variables);
    return text + leave_tower(gcode, result, new_extruder, end, going_down, current_z);
}

bool WipeTowerIntegration::is_empty_tower_gcode(const GCode &gcode, int extruder_id, bool last_extruder_of_height) const
{
    if (layer_index < 0 || size_t(layer_index) >= m_tool_changes.size())
        return true;
    const std::vector<ToolChangeResult> &layer = m_tool_changes[size_t(layer_index)];
    const bool ignore_sparse = gcode.config().wipe_tower_no_sparse_layers.value && layer.size() == 1 &&
                               layer.front().initial_tool == layer.front().new_tool;
    if (m_smooth_timelapse && first_tool_change_of_height)
        return false;
    const Extruder *current = gcode.writer().extruder();
    if (current != nullptr && int(current->id()) == extruder_id && !last_extruder_of_height)
        return true;
    if (tool_change_index >= 0 && size_t(tool_change_index) < layer.size())
        return ignore_sparse;
    throw RuntimeError("Wipe tower generation failed, possibly due to empty first layer.");
}

std::string WipeTowerIntegration::prime(GCode &gcode) const
{
    std::string text;
    if (gcode.is_uvl_printer())
        return text;
    for (const ToolChangeResult &result : m_priming)
        if (!result.extrusions.empty())
            text += append_tcr(gcode, result, result.new_tool, -1.);
    return text;
}

std::string WipeTowerIntegration::finalize(GCode &gcode) const
{
    std::string text;
    if (gcode.is_uvl_printer())
        return text;
    if (std::abs(gcode.writer().position.z() - m_final_purge.print_z) > 1e-4)
        text += gcode.move_to_layer(m_final_purge.print_z);
    return text + append_tcr(gcode, m_final_purge, -1, -1.);
}

} // namespace Zintra
