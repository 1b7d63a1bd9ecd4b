#include "gcode/GCodeProcessor.hpp"

#include "gcode/GCodeNumbers.hpp"

#include <cstdio>

namespace Zintra {

std::string get_time_dhms(float seconds)
{
    float     t       = seconds;
    const int days    = int(t / 86400.f);
    t -= float(days) * 86400.f;
    const int hours = int(t / 3600.f);
    t -= float(hours) * 3600.f;
    const int minutes = int(t / 60.f);
    t -= float(minutes) * 60.f;
    char buffer[64];
    if (days > 0)
        std::snprintf(buffer, sizeof(buffer), "%dd %dh %dm %ds", days, hours, minutes, int(t));
    else if (hours > 0)
        std::snprintf(buffer, sizeof(buffer), "%dh %dm %ds", hours, minutes, int(t));
    else if (minutes > 0)
        std::snprintf(buffer, sizeof(buffer), "%dm %ds", minutes, int(t));
    else if (t > 1.f)
        std::snprintf(buffer, sizeof(buffer), "%ds", int(t));
    else
        return format_fixed(t, 6) + "s";
    return buffer;
}

} // namespace Zintra
