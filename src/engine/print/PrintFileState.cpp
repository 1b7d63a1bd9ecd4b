// The G-code file's state as a print step, the short duration texts of the
// statistics and the wipe tower's scene identifier.
#include "print/Print.hpp"

#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <cstdio>

namespace Zintra {

void Print::set_gcode_file_invalidated()
{
    PrintBaseWithState::invalidate_step(psGCodeExport);
    BOOST_LOG_TRIVIAL(info) << "Zintra::Print::set_gcode_file_invalidated" << ": done";
}

void Print::set_gcode_file_ready()
{
    set_started(psGCodeExport);
    set_done(psGCodeExport);
    BOOST_LOG_TRIVIAL(info) << "Zintra::Print::set_gcode_file_ready" << ": done";
}

std::string short_time_text(const std::string &duration)
{
    int   days = 0, hours = 0, minutes = 0, seconds = 0;
    float real_seconds = 0.f;
    const char *text = duration.c_str();
    if (duration.find('d') != std::string::npos)
        std::sscanf(text, "%dd %dh %dm %ds", &days, &hours, &minutes, &seconds);
    else if (duration.find('h') != std::string::npos)
        std::sscanf(text, "%dh %dm %ds", &hours, &minutes, &seconds);
    else if (duration.find('m') != std::string::npos)
        std::sscanf(text, "%dm %ds", &minutes, &seconds);
    else if (duration.find('s') != std::string::npos) {
        std::sscanf(text, "%fs", &real_seconds);
        seconds = int(real_seconds);
    }
    if (days + hours > 0 && seconds >= 30 && ++minutes == 60) {
        minutes = 0;
        if (++hours == 24) {
            hours = 0;
            ++days;
        }
    }
    if (days > 0)
        return (boost::format("%1%d%2%h%3%m") % days % hours % minutes).str();
    if (hours > 0)
        return (boost::format("%1%h%2%m") % hours % minutes).str();
    if (minutes > 0)
        return (boost::format("%1%m%2%s") % minutes % seconds).str();
    if (seconds > 0)
        return (boost::format("%1%s") % seconds).str();
    if (real_seconds > 0.f && real_seconds < 1.f)
        return "<1s";
    if (seconds == 0)
        return "0s";
    return std::string();
}

ObjectID wipe_tower_scene_object_id()
{
    static const ObjectID id = next_object_id();
    return id;
}

} // namespace Zintra
