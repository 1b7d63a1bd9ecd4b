// What the analysis does for every command other than moves and arcs:
// waits, firmware retraction, homing, positions and modes, temperatures and
// fan, machine limits, tool selection and Klipper's velocity limits.
#include "gcode/GCodeProcessor.hpp"

#include "platform/Logging.hpp"

#include <boost/log/trivial.hpp>
#include <fast_float/fast_float.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace Zintra {

namespace {

using ReaderLine = GCodeReader::GCodeLine;

bool digits_are(std::string_view cmd, std::string_view digits) { return cmd.substr(1) == digits; }

// A value limited by its maximum; a maximum of 0 limits nothing.
float limited(float value, float maximum) { return maximum != 0.f ? std::min(value, maximum) : value; }

double list_entry(const std::vector<double> &list, size_t index)
{
    if (list.empty())
        return 0.;
    return list[index < list.size() ? index : 0];
}

bool is_regex_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The value of "<blank>NAME<blanks>=<blanks><digits><dots><digits>" at its
// first place in text: the same matches as the pattern
// "\sNAME\s*=\s*([0-9]*\.*[0-9]*)", without a regular-expression engine on
// file text. An empty or unreadable capture gives 0.
std::optional<float> velocity_limit_value(std::string_view text, std::string_view name)
{
    for (size_t at = 0; at + 1 + name.size() < text.size() + 1; ++at) {
        if (!is_regex_space(text[at]) || text.substr(at + 1, name.size()) != name)
            continue;
        size_t i = at + 1 + name.size();
        while (i < text.size() && is_regex_space(text[i]))
            ++i;
        if (i >= text.size() || text[i] != '=')
            continue;
        ++i;
        while (i < text.size() && is_regex_space(text[i]))
            ++i;
        const size_t begin = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        while (i < text.size() && text[i] == '.')
            ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        float      value  = 0.f;
        const auto parsed = fast_float::from_chars(text.data() + begin, text.data() + i, value);
        if (parsed.ec != std::errc() || !std::isfinite(value))
            value = 0.f;
        return value;
    }
    return std::nullopt;
}

// Entry 0 is the normal mode, entry 1 the silent one; a list too short for
// an entry keeps its length.
void write_limit(ConfigOptionFloats &limits, double value, bool both_modes)
{
    for (size_t i = 0; i < std::min<size_t>(limits.values.size(), both_modes ? 2 : 1); ++i)
        limits.values[i] = value;
}

} // namespace

void GCodeProcessor::dispatch_g(std::string_view cmd, const ReaderLine &line)
{
    if (cmd.size() == 2) {
        switch (cmd[1]) {
        case '0':
        case '1': handle_linear_move(line, std::nullopt); break;
        case '2':
        case '3': handle_arc_move(line); break;
        case '4': handle_dwell(line); break;
        default: break;
        }
    } else if (cmd.size() == 3) {
        if (digits_are(cmd, "10")) handle_firmware_retract(true);
        else if (digits_are(cmd, "11")) handle_firmware_retract(false);
        else if (digits_are(cmd, "20")) m_units = Units::Inches;
        else if (digits_are(cmd, "21")) m_units = Units::Millimeters;
        else if (digits_are(cmd, "22")) append_move_record(MoveType::Retract, MovePathType::Noop);
        else if (digits_are(cmd, "23")) append_move_record(MoveType::Unretract, MovePathType::Noop);
        else if (digits_are(cmd, "28")) handle_homing(line);
        else if (digits_are(cmd, "29")) m_time_processor.synchronize(260.f);
        else if (digits_are(cmd, "90")) m_positioning = Positioning::Absolute;
        else if (digits_are(cmd, "91")) m_positioning = Positioning::Relative;
        else if (digits_are(cmd, "92")) handle_set_position(line);
    }
}

void GCodeProcessor::dispatch_m(std::string_view cmd, const ReaderLine &line)
{
    if (cmd.size() == 2) {
        if (cmd[1] == '1')
            m_time_processor.synchronize(0.f);
    } else if (cmd.size() == 3) {
        if (digits_are(cmd, "82")) m_extruder_positioning = Positioning::Absolute;
        else if (digits_are(cmd, "83")) m_extruder_positioning = Positioning::Relative;
    } else if (cmd.size() == 4) {
        const std::string_view n = cmd.substr(1);
        if (n == "104") handle_nozzle_temperature(line, false);
        else if (n == "109") handle_nozzle_temperature(line, true);
        else if (n == "106") handle_fan_on(line);
        else if (n == "107") m_fan_speed = 0.f;
        else if (n == "108") { if (m_flavor == gcfSailfish) handle_tool_command_line(line); }
        else if (n == "132") handle_origin_reset(line);
        else if (n == "135") { if (m_flavor == gcfMakerWare) handle_tool_command_line(line); }
        else if (n == "140" || n == "190") handle_bed_temperature(line);
        else if (n == "191") handle_chamber_wait(line);
        else if (n == "201") handle_max_acceleration(line);
        else if (n == "203") handle_max_feedrate(line);
        else if (n == "204") handle_acceleration(line);
        else if (n == "205") handle_advanced_settings(line);
        else if (n == "221") handle_extrusion_factor(line);
        else if (n == "400") handle_dwell(line);
        else if (n == "401") { if (m_flavor == gcfRepetier) handle_save_position(); }
        else if (n == "402") { if (m_flavor == gcfRepetier) handle_restore_position(); }
        else if (n == "566") handle_jerk_per_minute(line);
        else if (n == "702") handle_filament_unload(line);
    }
}

void GCodeProcessor::handle_dwell(const ReaderLine &line)
{
    float value = 0.f;
    if (line.letter_value('S', value))
        m_time_processor.synchronize(value);
    else if (line.letter_value('P', value))
        m_time_processor.synchronize(value * 0.001f);
}

void GCodeProcessor::handle_chamber_wait(const ReaderLine &line)
{
    float value = 0.f;
    if (line.letter_value('S', value) && value > 40.f)
        m_time_processor.synchronize(720.f);
}

void GCodeProcessor::handle_filament_unload(const ReaderLine &line)
{
    if (!line.has_letter('C'))
        return;
    m_time_processor.extruder_unloaded = true;
    m_time_processor.synchronize(0.f);
}

void GCodeProcessor::handle_firmware_retract(bool retract)
{
    const double length = list_entry(m_retraction_length, m_extruder_id);
    ReaderLine         line;
    if (retract) {
        line.set(GCodeReader::E, float(-length), 3);
        line.set(GCodeReader::F, float(list_entry(m_retraction_speed, m_extruder_id) * 60.), 3);
    } else {
        line.set(GCodeReader::E, float(length + list_entry(m_retract_restart_extra, m_extruder_id)), 3);
        line.set(GCodeReader::F, float(list_entry(m_deretraction_speed, m_extruder_id) * 60.), 3);
    }
    handle_linear_move(line, std::nullopt);
}

void GCodeProcessor::handle_homing(const ReaderLine &line)
{
    std::string text(line.cmd());
    const bool  x = line.has(GCodeReader::X), y = line.has(GCodeReader::Y), z = line.has(GCodeReader::Z);
    if (x)
        text += " X0";
    if (y)
        text += " Y0";
    if (z)
        text += " Z0";
    if (!x && !y && !z)
        text += " X0  Y0  Z0";
    ReaderLine homing;
    m_parser.parse_line(text, homing);
    handle_linear_move(homing, std::nullopt);
}

void GCodeProcessor::handle_set_position(const ReaderLine &line)
{
    static constexpr GCodeReader::Axis axes[3] = {GCodeReader::X, GCodeReader::Y, GCodeReader::Z};
    const double factor = m_units == Units::Inches ? 25.4 : 1.;
    bool         any    = false;
    for (size_t a = 0; a < 3; ++a)
        if (line.has(axes[a])) {
            m_origin[a] = m_end_position[a] - factor * line.value(axes[a]);
            any         = true;
        }
    if (line.has(GCodeReader::E)) {
        m_end_position[3] = factor * line.e();
        return;
    }
    m_time_processor.synchronize(0.f);
    const bool other_words = line.has(GCodeReader::F) || line.has(GCodeReader::I) || line.has(GCodeReader::J) ||
                             line.has(GCodeReader::P) || line.has_unknown_axis();
    if (!any && !other_words)
        m_origin = m_end_position;
}

void GCodeProcessor::handle_origin_reset(const ReaderLine &line)
{
    static constexpr char letters[4] = {'X', 'Y', 'Z', 'E'};
    for (size_t a = 0; a < 4; ++a)
        if (line.has_letter(letters[a]))
            m_origin[a] = 0.;
}

void GCodeProcessor::handle_nozzle_temperature(const ReaderLine &line, bool wait)
{
    float value = 0.f;
    float tool  = 0.f;
    if (wait && line.letter_value('R', value)) {
        if (line.letter_value('T', tool)) {
            // Tool numbers outside the list (or the integer range) are dropped.
            if (tool >= 0.f && tool < float(m_extruder_temps.size()))
                m_extruder_temps[size_t(tool)] = value;
            return;
        }
    } else if (!line.letter_value('S', value))
        return;
    if (m_extruder_id < m_extruder_temps.size())
        m_extruder_temps[m_extruder_id] = value;
}

void GCodeProcessor::handle_bed_temperature(const ReaderLine &line)
{
    float value = 0.f;
    if (!line.letter_value('S', value))
        return;
    // Truncated toward zero and kept in the integer range.
    const double clamped = std::clamp(double(value), double(std::numeric_limits<int>::min()),
                                      double(std::numeric_limits<int>::max()));
    m_highest_bed_temp = std::max(m_highest_bed_temp, int(clamped));
}

void GCodeProcessor::handle_fan_on(const ReaderLine &line)
{
    float value = 0.f;
    if (line.letter_value('P', value) && value != 1.f)
        return;
    m_fan_speed = line.letter_value('S', value) ? value * 0.39215687f : 100.f;
}

void GCodeProcessor::handle_extrusion_factor(const ReaderLine &line)
{
    float value = 0.f, tool = 0.f;
    if (!line.letter_value('S', value) || line.letter_value('T', tool))
        return;
    for (MotionTimer &timer : m_time_processor.machines)
        timer.extrude_factor_override = value * 0.01f;
}

void GCodeProcessor::set_limit_for_modes(ConfigOptionFloats &limits, double value)
{
    write_limit(limits, value, m_time_processor.envelope_enabled);
}

void GCodeProcessor::handle_max_acceleration(const ReaderLine &line)
{
    MachineEnvelopeConfig &limits = m_time_processor.machine_limits;
    const double factor = m_units == Units::Inches && m_flavor != gcfRepRapFirmware && m_flavor != gcfRepRapSprinter ? 25.4 : 1.;
    float        value  = 0.f;
    if (line.letter_value('X', value)) set_limit_for_modes(limits.machine_max_acceleration_x, factor * value);
    if (line.letter_value('Y', value)) set_limit_for_modes(limits.machine_max_acceleration_y, factor * value);
    if (line.letter_value('Z', value)) set_limit_for_modes(limits.machine_max_acceleration_z, factor * value);
    if (line.letter_value('E', value)) set_limit_for_modes(limits.machine_max_acceleration_e, factor * value);
}

void GCodeProcessor::handle_max_feedrate(const ReaderLine &line)
{
    if (m_flavor == gcfRepetier)
        return;
    MachineEnvelopeConfig &limits = m_time_processor.machine_limits;
    const bool   per_second = m_flavor == gcfMarlinLegacy || m_flavor == gcfKlipper || m_flavor == gcfMarlinFirmware ||
                            m_flavor == gcfSmoothie;
    const double factor = per_second ? 1. : 1. / 60.;
    float        value  = 0.f;
    if (line.letter_value('X', value)) set_limit_for_modes(limits.machine_max_speed_x, factor * value);
    if (line.letter_value('Y', value)) set_limit_for_modes(limits.machine_max_speed_y, factor * value);
    if (line.letter_value('Z', value)) set_limit_for_modes(limits.machine_max_speed_z, factor * value);
    if (line.letter_value('E', value)) set_limit_for_modes(limits.machine_max_speed_e, factor * value);
}

void GCodeProcessor::handle_acceleration(const ReaderLine &line)
{
    float s = 0.f, t = 0.f, p = 0.f, r = 0.f;
    const bool has_s = line.letter_value('S', s), has_t = line.letter_value('T', t);
    const bool has_p = line.letter_value('P', p), has_r = line.letter_value('R', r);
    const size_t timers = m_time_processor.envelope_enabled ? 2 : 1;
    for (size_t i = 0; i < timers; ++i) {
        MotionTimer &timer = m_time_processor.machines[i];
        if (has_s) {
            timer.acceleration        = limited(s, timer.max_acceleration);
            timer.travel_acceleration = limited(s, timer.max_travel_acceleration);
            if (has_t)
                timer.retract_acceleration = limited(t, timer.max_retract_acceleration);
        } else {
            if (has_p)
                timer.acceleration = limited(p, timer.max_acceleration);
            if (has_r)
                timer.retract_acceleration = limited(r, timer.max_retract_acceleration);
            if (has_t)
                timer.travel_acceleration = limited(t, timer.max_travel_acceleration);
        }
    }
}

void GCodeProcessor::handle_advanced_settings(const ReaderLine &line)
{
    MachineEnvelopeConfig &limits = m_time_processor.machine_limits;
    float value = 0.f;
    if (line.letter_value('X', value)) {
        set_limit_for_modes(limits.machine_max_jerk_x, value);
        set_limit_for_modes(limits.machine_max_jerk_y, value);
    }
    if (line.letter_value('Y', value)) set_limit_for_modes(limits.machine_max_jerk_y, value);
    if (line.letter_value('Z', value)) set_limit_for_modes(limits.machine_max_jerk_z, value);
    if (line.letter_value('E', value)) set_limit_for_modes(limits.machine_max_jerk_e, value);
    if (line.letter_value('S', value)) set_limit_for_modes(limits.machine_min_extruding_rate, value);
    if (line.letter_value('T', value)) set_limit_for_modes(limits.machine_min_travel_rate, value);
}

void GCodeProcessor::handle_jerk_per_minute(const ReaderLine &line)
{
    MachineEnvelopeConfig &limits = m_time_processor.machine_limits;
    float value = 0.f;
    if (line.letter_value('X', value)) write_limit(limits.machine_max_jerk_x, value * (1. / 60.), true);
    if (line.letter_value('Y', value)) write_limit(limits.machine_max_jerk_y, value * (1. / 60.), true);
    if (line.letter_value('Z', value)) write_limit(limits.machine_max_jerk_z, value * (1. / 60.), true);
    if (line.letter_value('E', value)) write_limit(limits.machine_max_jerk_e, value * (1. / 60.), true);
}

void GCodeProcessor::handle_save_position()
{
    m_saved_position = m_end_position;
    m_saved_feedrate = m_feedrate;
}

void GCodeProcessor::handle_restore_position()
{
    if (m_saved_feedrate != FLT_MAX)
        m_feedrate = m_saved_feedrate;
}

void GCodeProcessor::handle_tool_command_line(const ReaderLine &line)
{
    const std::string &raw = line.raw();
    const size_t       at  = raw.find('T');
    if (at != std::string::npos)
        handle_tool_select(std::string_view(raw).substr(at));
}

void GCodeProcessor::handle_tool_select(std::string_view word)
{
    uint64_t number = 0;
    size_t   i      = 1;
    bool     overflow = false;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
        number = number * 10 + uint64_t(word[i] - '0');
        if (number > std::numeric_limits<uint32_t>::max()) {
            overflow = true;
            number   = 0;
        }
    }
    if (i == 1)
        return;
    if (overflow)
        number = 0;
    if (number > 254) {
        const bool printer_command = (m_flavor == gcfMarlinLegacy || m_flavor == gcfMarlinFirmware) &&
                                     (number == 255 || number == 1000 || number == 1100);
        if (!printer_command)
            BOOST_LOG_TRIVIAL(error) << "Invalid T command (" << word << ").";
        return;
    }
    if (number == m_extruder_id)
        return;
    if (number >= m_result.extruders_count) {
        BOOST_LOG_TRIVIAL(error) << "Invalid T command (" << word << ").";
        append_move_record(MoveType::ToolChange, MovePathType::Noop);
        return;
    }
    m_last_extruder_id = m_extruder_id;
    m_filament_usage.settle_model(m_extruder_id);
    m_filament_usage.settle_support(m_extruder_id);
    m_filament_usage.settle_total(m_extruder_id);
    m_remaining_flush_volume = m_nozzle_volume;
    m_extruder_id            = uint8_t(number);
    if (number < m_extruder_color_ids.size())
        m_current_color_id = m_extruder_color_ids[number];
    m_result.lock();
    ++m_result.print_statistics.total_filament_changes;
    m_result.unlock();
    const float extra = (m_time_processor.extruder_unloaded ? 0.f : m_time_processor.filament_unload_time) +
                        m_time_processor.filament_load_time + m_time_processor.tool_change_time;
    m_time_processor.extruder_unloaded = false;
    m_time_processor.synchronize(extra);
    append_move_record(MoveType::ToolChange, MovePathType::Noop);
}

void GCodeProcessor::handle_velocity_limit(const ReaderLine &line)
{
    const std::string_view raw    = line.raw();
    MachineEnvelopeConfig &limits = m_time_processor.machine_limits;
    if (const auto v = velocity_limit_value(raw, "SQUARE_CORNER_VELOCITY")) {
        write_limit(limits.machine_max_jerk_x, *v, true);
        write_limit(limits.machine_max_jerk_y, *v, true);
    }
    if (const auto v = velocity_limit_value(raw, "ACCEL"))
        for (MotionTimer &timer : m_time_processor.machines) {
            timer.acceleration        = limited(*v, timer.max_acceleration);
            timer.travel_acceleration = limited(*v, timer.max_travel_acceleration);
        }
    if (const auto v = velocity_limit_value(raw, "VELOCITY")) {
        write_limit(limits.machine_max_speed_x, *v, true);
        write_limit(limits.machine_max_speed_y, *v, true);
    }
}

} // namespace Zintra
