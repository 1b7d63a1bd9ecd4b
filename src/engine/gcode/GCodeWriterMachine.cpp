// Temperatures, fans, acceleration, jerk and pressure advance.
#include "gcode/GCodeWriter.hpp"

#include "gcode/GCodeNumbers.hpp"
#include "platform/Exception.hpp"

#include <cmath>

namespace Zintra {

std::string GCodeWriter::set_nozzle_temperature(int temperature, bool wait, int tool) const
{
    const int written_tool = multiple_extruders && !m_single_extruder_multi_material ? tool : -1;
    return nozzle_temperature_command(temperature, flavor(), wait, written_tool);
}

std::string GCodeWriter::nozzle_temperature_command(int temperature, GCodeFlavor flavor, bool wait, int tool,
                                                    std::string comment)
{
    if (wait && (flavor == gcfMakerWare || flavor == gcfSailfish))
        return {};
    std::string command;
    if (flavor == gcfRepRapFirmware)
        command = "G10";
    else if (wait && flavor != gcfTeacup)
        command = "M109";
    else
        command = "M104";
    if (comment.empty())
        comment = command == "M109" ? "set nozzle temperature and wait for it to be reached" : "set nozzle temperature";
    std::string text = command + " " + (flavor == gcfMach3 || flavor == gcfMachinekit ? "P" : "S") +
                       std::to_string(temperature);
    if (tool != -1)
        text += (flavor == gcfRepRapFirmware ? " P" : " T") + std::to_string(tool);
    text += " ; " + comment + "\n";
    if (wait && (flavor == gcfRepRapFirmware || flavor == gcfTeacup))
        text += "M116 ; wait for temperature to be reached\n";
    return text;
}

std::string GCodeWriter::set_bed_temperature(int temperature, bool wait)
{
    if (temperature == m_last_bed_temperature && (!wait || m_last_bed_temperature_reached))
        return {};
    m_last_bed_temperature         = temperature;
    m_last_bed_temperature_reached = wait;
    if (wait)
        return "M190 S" + std::to_string(temperature) + " ; set bed temperature and wait for it to be reached\n";
    return "M140 S" + std::to_string(temperature) + " ; set bed temperature\n";
}

std::string GCodeWriter::set_chamber_temperature(int temperature, bool wait) const
{
    if (!wait)
        return "M141 S" + std::to_string(temperature) + ";set chamber_temperature\n";
    const bool  aux  = config.auxiliary_fan.value;
    std::string text = aux ? "M106 P2 S255 \n" : "";
    text += "M191 S" + std::to_string(temperature) + " ;set chamber_temperature and wait for it to be reached\n";
    if (aux)
        text += "M106 P2 S0 \n";
    return text;
}

std::string GCodeWriter::fan_speed_command(GCodeFlavor flavor, unsigned int percent)
{
    const bool  makerbot = flavor == gcfMakerWare || flavor == gcfSailfish;
    std::string text;
    if (percent == 0) {
        text = makerbot ? "M127" : "M106 S0";
        if (full_comments)
            text += " ; disable fan";
    } else {
        const std::string value = std::to_string(int(percent * 255.5 / 100.));
        if (makerbot)
            text = "M126";
        else if (flavor == gcfMach3 || flavor == gcfMachinekit)
            text = "M106 P" + value;
        else
            text = "M106 S" + value;
        if (full_comments)
            text += " ; enable fan";
    }
    return text + "\n";
}

std::string GCodeWriter::additional_fan_command(unsigned int percent)
{
    std::string text = "M106 P2 S" + std::to_string(int(percent * 255. / 100.));
    if (full_comments)
        text += percent != 0 ? " ; enable additional fan " : " ; disable additional fan ";
    return text + "\n";
}

std::string GCodeWriter::exhaust_fan_command(unsigned int percent, bool newline)
{
    return "M106 P3 S" + std::to_string(int(percent / 100. * 255.)) + (newline ? "\n" : "");
}

std::string GCodeWriter::set_acceleration(AccelerationKind kind, unsigned int acceleration)
{
    const bool travel          = kind == AccelerationKind::Travel;
    const bool separate_travel = travel && has_separate_travel_acceleration(flavor());
    const uint32_t maximum     = travel ? m_max_travel_acceleration : m_max_print_acceleration;
    if (maximum != 0 && acceleration > maximum)
        acceleration = maximum;
    uint32_t &remembered = m_last_acceleration[separate_travel ? 1 : 0];
    if (acceleration == 0 || acceleration == remembered)
        return {};
    remembered            = acceleration;
    const std::string a   = std::to_string(acceleration);
    std::string       text;
    switch (flavor()) {
    case gcfRepetier: text = (separate_travel ? "M202 X" : "M201 X") + a + " Y" + a; break;
    case gcfRepRapFirmware:
    case gcfMarlinFirmware: text = (separate_travel ? "M204 T" : "M204 P") + a; break;
    case gcfKlipper:
        text = "SET_VELOCITY_LIMIT ACCEL=" + a;
        if (config.accel_to_decel_enable.value) {
            text += " ACCEL_TO_DECEL=" + format_general(acceleration * config.accel_to_decel_factor.value / 100.);
            if (full_comments)
                text += " ; adjust ACCEL_TO_DECEL";
        }
        break;
    default: text = "M204 S" + a; break;
    }
    if (full_comments)
        text += " ; adjust acceleration";
    return text + "\n";
}

namespace {

double clamp_jerk(double jerk, double maximum) { return maximum > 0 && jerk > maximum ? maximum : jerk; }

} // namespace

std::string GCodeWriter::set_jerk(double jerk)
{
    if (jerk < 0.01 || std::abs(jerk - m_last_jerk) < 1e-4)
        return {};
    m_last_jerk = jerk;
    std::string text;
    if (flavor() == gcfKlipper) {
        const double j = clamp_jerk(clamp_jerk(jerk, m_max_jerk_x), m_max_jerk_y);
        text           = "SET_VELOCITY_LIMIT SQUARE_CORNER_VELOCITY=" + format_general(j);
    } else {
        text = "M205 X" + format_general(clamp_jerk(jerk, m_max_jerk_x)) + " Y" +
               format_general(clamp_jerk(jerk, m_max_jerk_y));
    }
    if (is_uvl_printer)
        text += " Z" + format_general(m_max_jerk_z, 2) + " E" + format_general(m_max_jerk_e, 2);
    if (full_comments)
        text += " ; adjust jerk";
    return text + "\n";
}

std::string GCodeWriter::set_accel_and_jerk(unsigned int acceleration, double jerk)
{
    if (flavor() != gcfKlipper)
        throw RuntimeError("set_accel_and_jerk() is only supported by Klipper");
    if (m_max_print_acceleration != 0 && acceleration > m_max_print_acceleration)
        acceleration = m_max_print_acceleration;
    std::string parts;
    if (acceleration != 0 && acceleration != m_last_acceleration[0]) {
        parts += " ACCEL=" + std::to_string(acceleration);
        if (config.accel_to_decel_enable.value)
            parts += " ACCEL_TO_DECEL=" + format_general(acceleration * config.accel_to_decel_factor.value / 100.);
        m_last_acceleration[0] = acceleration;
    }
    const double j = clamp_jerk(clamp_jerk(jerk, m_max_jerk_x), m_max_jerk_y);
    if (j > 0.01 && std::abs(j - m_last_jerk) >= 1e-4) {
        parts += " SQUARE_CORNER_VELOCITY=" + format_general(j);
        m_last_jerk = j;
    }
    if (parts.empty())
        return {};
    std::string text = "SET_VELOCITY_LIMIT" + parts;
    if (full_comments)
        text += " ; adjust VELOCITY_LIMIT(accel/jerk)";
    return text + "\n";
}

std::string GCodeWriter::set_pressure_advance(double k) const
{
    if (k < 0)
        return {};
    const std::string value = format_general(k, 4);
    if (is_uvl_printer)
        return "M900 K" + value + " L1000 M10 ; Override pressure advance value\n";
    const char *command = flavor() == gcfKlipper        ? "SET_PRESSURE_ADVANCE ADVANCE=" :
                          flavor() == gcfRepRapFirmware ? "M572 D0 S" :
                                                          "M900 K";
    return command + value + "; Override pressure advance value\n";
}

} // namespace Zintra
