// The printer's motion limits written as firmware commands at the start of a program.
#include "gcode/GCode.hpp"

#include "gcode/GCodeNumbers.hpp"
#include "platform/Exception.hpp"

namespace Zintra {

namespace {

double first_limit(const ConfigOptionFloats &option) { return option.values.empty() ? 0. : option.values.front(); }

// Rounded half up and truncated toward zero, as the firmware commands expect.
int limit_int(double value)
{
    const double rounded = value + 0.5;
    // A limit the firmware cannot take as an integer is a broken profile.
    if (!(rounded > -2147483648.0 && rounded < 2147483648.0))
        throw InvalidArgument("Machine limit out of range: " + format_general(value));
    return int(rounded);
}

std::string jerk_text(double value) { return format_fixed(value, 2); }

} // namespace

void GCode::emit_machine_limits(GCodeOutputStream &file, const PrintConfig &config)
{
    const GCodeFlavor flavor = config.gcode_flavor.value;
    if ((flavor != gcfMarlinLegacy && flavor != gcfRepRapFirmware && flavor != gcfMarlinFirmware) ||
        !config.emit_machine_limits_to_gcode.value)
        return;
    const double factor = flavor == gcfRepRapFirmware ? 60. : 1.;
    const int    ax = limit_int(first_limit(config.machine_max_acceleration_x));
    const int    ay = limit_int(first_limit(config.machine_max_acceleration_y));
    const int    az = limit_int(first_limit(config.machine_max_acceleration_z));
    const int    ae = limit_int(first_limit(config.machine_max_acceleration_e));
    const int    sx = limit_int(factor * first_limit(config.machine_max_speed_x));
    const int    sy = limit_int(factor * first_limit(config.machine_max_speed_y));
    const int    sz = limit_int(factor * first_limit(config.machine_max_speed_z));
    const int    se = limit_int(factor * first_limit(config.machine_max_speed_e));
    const int    extruding  = limit_int(first_limit(config.machine_max_acceleration_extruding));
    const int    retracting = limit_int(first_limit(config.machine_max_acceleration_retracting));
    const int    travel     = limit_int(first_limit(config.machine_max_acceleration_travel));
    file.write_format("M201 X%d Y%d Z%d E%d\n", ax, ay, az, ae);
    file.write_format("M203 X%d Y%d Z%d E%d\n", sx, sy, sz, se);
    if (flavor == gcfMarlinLegacy)
        file.write_format("M204 P%d R%d T%d\n", extruding, retracting, extruding);
    else if (flavor == gcfRepRapFirmware)
        file.write_format("M204 P%d T%d ; sets acceleration (P, T), mm/sec^2\n", extruding, travel);
    else
        file.write_format("M204 P%d R%d T%d ; sets acceleration (P, T) and retract acceleration (R), mm/sec^2\n",
                          extruding, retracting, travel);
    // Jerks go through the locale-free formatter; the thread locale may use a decimal comma.
    const std::string jx = jerk_text(factor * first_limit(config.machine_max_jerk_x));
    const std::string jy = jerk_text(factor * first_limit(config.machine_max_jerk_y));
    const std::string jz = jerk_text(factor * first_limit(config.machine_max_jerk_z));
    const std::string je = jerk_text(factor * first_limit(config.machine_max_jerk_e));
    if (flavor == gcfRepRapFirmware)
        file.write_format("M566 X%s Y%s Z%s E%s ; sets the jerk limits, mm/min\n", jx.c_str(), jy.c_str(), jz.c_str(),
                          je.c_str());
    else
        file.write_format("M205 X%s Y%s Z%s E%s ; sets the jerk limits, mm/sec\n", jx.c_str(), jy.c_str(), jz.c_str(),
                          je.c_str());
}

} // namespace Zintra
