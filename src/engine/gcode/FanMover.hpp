// Moves fan raises earlier in the G-code by a number of seconds of printing,
// so that the fan has spun up when the extrusion that needs it begins, and
// optionally kick-starts the fan at full speed before a raise. Time is the
// XYZ length of G0/G1 moves at the current feed rate.
#pragma once

#include "config/PrintConfig.hpp"
#include "gcode/GCodeReader.hpp"

#include <cstdint>
#include <list>
#include <string>
#include <string_view>

namespace Zintra {

class FanMover
{
public:
    struct BufferedLine
    {
        std::string raw;
        float       time         = 0.f;
        int16_t     fan_speed    = -1; // percent when the line is a fan command
        bool        is_kickstart = false;
        float       start_x = 0.f, start_y = 0.f, start_z = 0.f, start_e = 0.f;
        float       delta_x = 0.f, delta_y = 0.f, delta_z = 0.f, delta_e = 0.f;
    };

    // fan_speedup_time in seconds (its absolute value is used); kickstart in
    // seconds of full speed for a raise from 0 to 100 percent.
    FanMover(GCodeFlavor flavor, float fan_speedup_time, bool relative_e, bool only_overhangs, float kickstart);

    // Valid until the next call. With flush nothing stays buffered.
    const std::string &process_gcode(const std::string &gcode, bool flush);

    // The speed of a fan command on the firmware's 0..255 scale; -1 for other lines.
    int fan_speed_of(std::string_view raw) const;

private:
    using Buffer = std::list<BufferedLine>;

    void        process_line(const GCodeReader &reader, const GCodeReader::GCodeLine &line);
    bool        process_fan_command(const GCodeReader::GCodeLine &line, int percent, bool &need_flush);
    void        buffer_line(const GCodeReader &reader, const GCodeReader::GCodeLine &line, float time, int fan_speed);
    void        remove_slow_fan(int speed, float seconds);
    // Writes the command `delay` seconds before the newest buffered point.
    void        place_before_newest(const std::string &command);
    void        print_in_middle_g1(BufferedLine &line, float seconds, std::string command);
    void        put_in_middle_g1(Buffer::iterator line, float seconds, BufferedLine inserted);
    // The first part of the line up to fraction f; with relative E the line keeps the rest of E.
    std::string split_first_part(BufferedLine &line, float f) const;
    std::string fan_command(int percent) const;

    GCodeFlavor  m_flavor;
    float        m_delay;
    bool         m_relative_e;
    bool         m_only_overhangs;
    float        m_kickstart;
    GCodeReader  m_reader;
    int          m_current_role    = 18; // custom
    double       m_current_speed   = 1000. / 60.;
    bool         m_in_custom_gcode = false;
    int          m_front_fan_speed = 0;
    int          m_back_fan_speed  = 0;
    BufferedLine m_pending_kickstart;
    Buffer       m_buffer;
    double       m_buffer_time = 0.;
    std::string  m_output;
};

// Replaces the number of the first " <letter>" word of a G-code text.
void set_axis_value(std::string &text, char letter, float value, int decimals);

} // namespace Zintra
