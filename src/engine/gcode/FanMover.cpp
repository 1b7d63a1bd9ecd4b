#include "gcode/FanMover.hpp"

#include "gcode/GCodeNumbers.hpp"
#include "gcode/GCodeTextScan.hpp"
#include "gcode/GCodeWriter.hpp"
#include "print/ExtrusionRole.hpp"

#include <cmath>

namespace Zintra {

namespace {

constexpr int overhang_wall_role = int(ExtrusionRole::OverhangWall);

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

} // namespace

void set_axis_value(std::string &text, char letter, float value, int decimals)
{
    const size_t word = text.find(std::string{' ', letter});
    if (word == std::string::npos)
        return;
    const size_t start = word + 2;
    size_t       end   = std::min(text.find(';', word + 3), text.find(' ', word + 3));
    if (end == std::string::npos)
        end = text.size();
    text.replace(start, end - start, format_fixed(value, decimals));
}

FanMover::FanMover(GCodeFlavor flavor, float fan_speedup_time, bool relative_e, bool only_overhangs, float kickstart)
    : m_flavor(flavor)
    , m_delay(fan_speedup_time == 0.f ? 0.f : std::max(std::abs(fan_speedup_time), 0.01f))
    , m_relative_e(relative_e)
    , m_only_overhangs(only_overhangs)
    , m_kickstart(kickstart)
{
    m_pending_kickstart.time = -1.f;
}

std::string FanMover::fan_command(int percent) const
{
    return GCodeWriter::fan_speed_command(m_flavor, unsigned(std::clamp(percent, 0, 100)));
}

int FanMover::fan_speed_of(std::string_view raw) const
{
    const bool makerbot = m_flavor == gcfMakerWare || m_flavor == gcfSailfish;
    auto       speed_after = [&](std::string_view word) {
        const size_t at = raw.find(word);
        // A command without its speed word runs the fan at full speed.
        if (at == std::string_view::npos)
            return 255;
        return clamp_to_int(scan_number(raw.substr(at + 2)), 0, 255);
    };
    if (starts_with(raw, "M106"))
        return speed_after(m_flavor == gcfMach3 || m_flavor == gcfMachinekit ? " P" : " S");
    if (starts_with(raw, "M127") || starts_with(raw, "M107"))
        return 0;
    if (makerbot && starts_with(raw, "M126"))
        return speed_after(" T");
    return -1;
}

const std::string &FanMover::process_gcode(const std::string &gcode, bool flush)
{
    m_output.clear();
    m_buffer_time = 0.;
    for (const BufferedLine &line : m_buffer)
        m_buffer_time += line.time;
    if (!gcode.empty())
        m_reader.parse_buffer(gcode, [this](GCodeReader &reader, const GCodeReader::GCodeLine &line) {
            process_line(reader, line);
        });
    if (flush) {
        for (const BufferedLine &line : m_buffer) {
            m_output += line.raw;
            m_output += '\n';
        }
        m_buffer.clear();
        m_buffer_time = 0.;
    }
    return m_output;
}

void FanMover::process_line(const GCodeReader &reader, const GCodeReader::GCodeLine &line)
{
    const std::string_view command    = line.cmd();
    bool                   need_flush = false;
    float                  time       = 0.f;
    int                    fan_speed  = -1;
    if (command.size() > 1) {
        if (line.has(GCodeReader::F))
            m_current_speed = line.f() / 60.;
        const char letter = command.front();
        if (letter == 'G' || letter == 'g') {
            const std::optional<uint32_t> number = scan_unsigned(command.substr(1));
            if (number && *number <= 1) {
                const double dx = line.dist_X(reader), dy = line.dist_Y(reader), dz = line.dist_Z(reader);
                const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
                // A feed rate of 0 or one that is not finite gives no time.
                if (distance > 0. && m_current_speed > 0. && std::isfinite(m_current_speed) && std::isfinite(distance))
                    time = float(distance / m_current_speed);
            }
        } else if (letter == 'M' || letter == 'm') {
            const int speed = fan_speed_of(line.raw());
            if (speed >= 0) {
                fan_speed = speed * 100 / 255;
                if (process_fan_command(line, fan_speed, need_flush))
                    return;
            }
        }
    } else if (starts_with(line.raw(), ";")) {
        const std::string &raw = line.raw();
        if (raw.size() > 10 && starts_with(raw, ";TYPE:"))
            m_current_role = int(extrusion_role_from_name(raw.substr(6)));
        if (raw.size() > 16 && starts_with(raw, "; custom gcode"))
            m_in_custom_gcode = !starts_with(raw, "; custom gcode end");
    }

    buffer_line(reader, line, time, fan_speed);
    BufferedLine &buffered = m_buffer.back();
    if (m_pending_kickstart.time > 0.f && buffered.time > 0.f) {
        m_pending_kickstart.time -= buffered.time;
        if (m_pending_kickstart.time < 0.f) {
            BufferedLine restore = m_pending_kickstart;
            restore.time         = 0.f;
            put_in_middle_g1(std::prev(m_buffer.end()), m_pending_kickstart.time + buffered.time, std::move(restore));
            m_pending_kickstart.time = -1.f;
        }
    }
    while (!m_buffer.empty() && (need_flush || m_buffer_time - m_buffer.front().time > m_delay - 1e-4)) {
        BufferedLine &oldest = m_buffer.front();
        if (oldest.is_kickstart && oldest.fan_speed < m_front_fan_speed) {
            m_output += fan_command(oldest.fan_speed);
            m_front_fan_speed = oldest.fan_speed;
        } else if (oldest.fan_speed < 0 || oldest.fan_speed != m_front_fan_speed || oldest.is_kickstart) {
            m_output += oldest.raw;
            m_output += '\n';
            if (oldest.fan_speed >= 0)
                m_front_fan_speed = oldest.fan_speed;
        }
        m_buffer_time -= oldest.time;
        m_buffer.pop_front();
    }
}

bool FanMover::process_fan_command(const GCodeReader::GCodeLine &line, int speed, bool &need_flush)
{
    m_pending_kickstart.time = -1.f;
    if (m_in_custom_gcode) {
        need_flush = true;
        return false;
    }
    if (speed <= m_back_fan_speed) {
        m_back_fan_speed = speed;
        return false;
    }
    const bool moving = m_delay != 0.f && !(m_only_overhangs && m_current_role != overhang_wall_role);
    if (!moving) {
        if (!(m_kickstart > 0.f && speed > m_back_fan_speed + 10)) {
            m_back_fan_speed = speed;
            return false;
        }
        BufferedLine full_speed;
        full_speed.raw          = fan_command(100);
        full_speed.fan_speed    = int16_t(speed);
        full_speed.is_kickstart = true;
        if (!full_speed.raw.empty() && full_speed.raw.back() == '\n')
            full_speed.raw.pop_back();
        m_buffer.push_back(std::move(full_speed));
        m_pending_kickstart = {line.raw(), (speed - m_back_fan_speed) * m_kickstart / 100.f, int16_t(speed), true};
    } else if (m_kickstart > 0.f && speed > m_front_fan_speed) {
        remove_slow_fan(speed, float(m_buffer_time + 1.));
        remove_slow_fan(255, m_kickstart);
        place_before_newest(fan_command(100));
        float remainder = (speed - m_front_fan_speed) * m_kickstart / 100.f;
        bool  placed    = false;
        for (auto it = m_buffer.begin(); it != m_buffer.end(); ++it) {
            remainder -= it->time;
            if (remainder < 0.f) {
                put_in_middle_g1(it, remainder + it->time, {line.raw(), 0.f, int16_t(speed), true});
                placed = true;
                break;
            }
        }
        if (!placed)
            m_pending_kickstart = {line.raw(), remainder, int16_t(speed), true};
        m_front_fan_speed = speed;
    } else {
        remove_slow_fan(speed, float(m_buffer_time + 1.));
        place_before_newest(line.raw());
        m_front_fan_speed = speed;
    }
    m_back_fan_speed = speed;
    return true;
}

void FanMover::buffer_line(const GCodeReader &reader, const GCodeReader::GCodeLine &line, float time, int fan_speed)
{
    BufferedLine buffered;
    buffered.raw       = line.raw();
    buffered.time      = time;
    buffered.fan_speed = int16_t(fan_speed);
    if (line.has(GCodeReader::X)) {
        buffered.start_x = reader.x();
        buffered.delta_x = line.x() - reader.x();
    }
    if (line.has(GCodeReader::Y)) {
        buffered.start_y = reader.y();
        buffered.delta_y = line.y() - reader.y();
    }
    if (line.has(GCodeReader::Z)) {
        buffered.start_z = reader.z();
        buffered.delta_z = line.z() - reader.z();
    }
    if (line.has(GCodeReader::E)) {
        buffered.start_e = reader.e();
        buffered.delta_e = m_relative_e ? line.e() : line.e() - reader.e();
    }
    m_buffer.push_back(std::move(buffered));
    m_buffer_time += time;
}

void FanMover::remove_slow_fan(int speed, float seconds)
{
    for (auto it = m_buffer.begin(); it != m_buffer.end() && seconds > 0.f;) {
        seconds -= it->time;
        if (it->fan_speed >= 0 && it->fan_speed < speed) {
            m_buffer_time -= it->time;
            it = m_buffer.erase(it);
        } else {
            ++it;
        }
    }
}

void FanMover::place_before_newest(const std::string &command)
{
    if (!m_buffer.empty() && m_buffer_time - 0.1 * m_buffer.front().time > m_delay) {
        BufferedLine &oldest = m_buffer.front();
        print_in_middle_g1(oldest, float(m_buffer_time - m_delay), command);
        m_buffer_time -= oldest.time;
        m_buffer.pop_front();
    } else {
        m_output += command;
        if (command.empty() || command.back() != '\n')
            m_output += '\n';
    }
}

std::string FanMover::split_first_part(BufferedLine &line, float f) const
{
    std::string first = line.raw;
    if (line.delta_x != 0.f)
        set_axis_value(first, 'X', line.start_x + line.delta_x * f, 3);
    if (line.delta_y != 0.f)
        set_axis_value(first, 'Y', line.start_y + line.delta_y * f, 3);
    if (line.delta_z != 0.f)
        set_axis_value(first, 'Z', line.start_z + line.delta_z * f, 3);
    if (line.delta_e != 0.f) {
        if (m_relative_e) {
            set_axis_value(first, 'E', line.delta_e * f, 5);
            set_axis_value(line.raw, 'E', line.delta_e * (1.f - f), 5);
        } else {
            set_axis_value(first, 'E', line.start_e + line.delta_e * f, 5);
        }
    }
    return first;
}

void FanMover::print_in_middle_g1(BufferedLine &line, float seconds, std::string command)
{
    if (command.empty() || command.back() != '\n')
        command += '\n';
    if (line.time > 0.f && seconds < 0.1f * line.time) {
        m_output += line.raw + "\n" + command;
    } else if (line.time > 0.f && seconds <= 0.9f * line.time && line.raw.size() > 2 && starts_with(line.raw, "G1 ")) {
        const std::string first = split_first_part(line, seconds / line.time);
        m_output += first + "\n" + command + line.raw + "\n";
    } else {
        m_output += command + line.raw + "\n";
    }
}

void FanMover::put_in_middle_g1(Buffer::iterator line, float seconds, BufferedLine inserted)
{
    if (seconds > 0.9f * line->time) {
        m_buffer.insert(std::next(line), std::move(inserted));
        return;
    }
    if (line->time > 0.f && seconds >= 0.1f * line->time && line->raw.size() > 2 && starts_with(line->raw, "G1 ")) {
        const float  f      = seconds / line->time;
        BufferedLine before = *line;
        before.raw          = split_first_part(*line, f);
        before.time         = line->time * f;
        before.delta_x *= f;
        before.delta_y *= f;
        before.delta_z *= f;
        before.delta_e *= f;
        line->time *= 1.f - f;
        line->start_x += line->delta_x * f;
        line->start_y += line->delta_y * f;
        line->start_z += line->delta_z * f;
        line->start_e += line->delta_e * f;
        line->delta_x *= 1.f - f;
        line->delta_y *= 1.f - f;
        line->delta_z *= 1.f - f;
        line->delta_e *= 1.f - f;
        m_buffer.insert(line, std::move(before));
    }
    m_buffer.insert(line, std::move(inserted));
}

} // namespace Zintra
