#include "gcode/CoolingBuffer.hpp"

#include "gcode/GCode.hpp"
#include "gcode/GCodeAnnotationTags.hpp"
#include "gcode/GCodeTextScan.hpp"
#include "geometry/ArcSegment.hpp"

#include <boost/log/trivial.hpp>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace Zintra {

namespace {

std::vector<unsigned int> writer_extruder_ids(const GCodeWriter &writer)
{
    std::vector<unsigned int> ids;
    for (const Extruder &extruder : writer.extruders())
        ids.push_back(extruder.id());
    return ids;
}

bool starts_with(std::string_view line, std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; }

// Seconds for a distance; a feed rate of 0 or one that is not finite gives 0.
float move_time(float length, float feedrate)
{
    if (!(feedrate > 0.f) || !std::isfinite(feedrate) || !(length > 0.f))
        return 0.f;
    return length / feedrate;
}

enum { AxisX, AxisY, AxisZ, AxisE, AxisF, AxisI, AxisJ };

} // namespace

CoolingBuffer::CoolingBuffer(const GCode &gcodegen)
    : CoolingBuffer(gcodegen.config(), gcodegen.writer().tool_change_prefix(), writer_extruder_ids(gcodegen.writer()),
                    gcodegen.writer().position)
{}

CoolingBuffer::CoolingBuffer(const PrintConfig &config, std::string tool_change_prefix,
                             std::vector<unsigned int> extruder_ids, const Vec3d &start_position)
    : m_extruder_ids(std::move(extruder_ids)), m_tool_change_prefix(std::move(tool_change_prefix)), m_config(config)
{
    reset(start_position);
    for (unsigned int id : m_extruder_ids)
        m_extruder_count = std::max(m_extruder_count, id + 1);
}

void CoolingBuffer::reset(const Vec3d &position)
{
    m_current_position.fill(0.f);
    m_current_position[AxisX] = float(position.x());
    m_current_position[AxisY] = float(position.y());
    m_current_position[AxisZ] = float(position.z());
    m_current_position[AxisF] = float(m_config.travel_speed.value);
    m_fan_speed               = -1;
    m_auxiliary_fan_speed     = -1;
    m_last_fan_speed          = -1;
}

std::string CoolingBuffer::process_layer(std::string &&gcode, size_t layer_id, bool flush)
{
    if (m_pending_gcode.empty())
        m_pending_gcode = std::move(gcode);
    else
        m_pending_gcode += gcode;
    if (!flush)
        return {};
    std::vector<ExtruderLines> tables     = parse_layer_gcode(m_pending_gcode);
    const float                layer_time = calculate_layer_slowdown(tables);
    std::string                out        = apply_layer_cooldown(m_pending_gcode, layer_id, layer_time, tables);
    m_pending_gcode.clear();
    return out;
}

CoolingBuffer::ExtruderLines CoolingBuffer::table_for(unsigned int extruder_id) const
{
    ExtruderLines table;
    table.extruder_id           = extruder_id;
    table.slow_down_enabled     = m_config.slow_down_for_layer_cooling.get_at(extruder_id);
    table.min_layer_time        = float(m_config.slow_down_layer_time.get_at(extruder_id));
    table.min_speed             = float(m_config.slow_down_min_speed.get_at(extruder_id));
    table.keep_outer_wall_speed = m_config.dont_slow_down_outer_wall.get_at(extruder_id);
    return table;
}

std::vector<CoolingBuffer::ExtruderLines> CoolingBuffer::parse_layer_gcode(const std::string &gcode)
{
    std::vector<ExtruderLines> tables;
    std::vector<size_t>        table_of_extruder(m_extruder_count, 0);
    for (size_t i = 0; i < m_extruder_ids.size(); ++i) {
        tables.push_back(table_for(m_extruder_ids[i]));
        table_of_extruder[m_extruder_ids[i]] = i;
    }
    if (tables.empty())
        tables.push_back(table_for(0));
    unsigned int   current_extruder = m_current_extruder;
    auto           table_index      = [&](unsigned int id) { return id < m_extruder_count ? table_of_extruder[id] : 0; };
    ExtruderLines *current          = &tables[table_index(current_extruder)];
    // The record whose speed block is open: its table and position there.
    ExtruderLines *block_table = nullptr;
    size_t         block_index = 0;
    const bool     relative_e  = m_config.use_relative_e_distances.value;

    const std::string_view text(gcode);
    for (size_t line_start = 0; line_start < text.size();) {
        size_t newline = text.find('\n', line_start);
        const size_t line_end = newline == std::string_view::npos ? text.size() : newline + 1;
        const std::string_view line = text.substr(line_start, (newline == std::string_view::npos ? text.size() : newline) - line_start);
        LineRecord record;
        record.line_start = line_start;
        record.line_end   = line_end;
        line_start        = line_end;

        uint32_t move_kind = 0;
        if (starts_with(line, "G0 "))
            move_kind = LINE_G0;
        else if (starts_with(line, "G1 "))
            move_kind = LINE_G1;
        else if (starts_with(line, "G92 "))
            move_kind = LINE_G92;
        else if (starts_with(line, "G2 "))
            move_kind = LINE_G2;
        else if (starts_with(line, "G3 "))
            move_kind = LINE_G3;

        if (move_kind != 0) {
            record.kind                            = move_kind;
            const bool           g92               = move_kind == LINE_G92;
            std::array<float, 7> position          = m_current_position;
            if (relative_e && !g92)
                position[AxisE] = 0.f;
            for (size_t i = 3; i < line.size() && line[i] != ';';) {
                if (line[i] == ' ' || line[i] == '\t') {
                    ++i;
                    continue;
                }
                const char   letter = line[i];
                const size_t word_start = i;
                while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                    ++i;
                const double value = scan_number(line.substr(word_start + 1, i - word_start - 1));
                switch (letter) {
                case 'X': position[AxisX] = float(value); break;
                case 'Y': position[AxisY] = float(value); break;
                case 'Z': position[AxisZ] = float(value); break;
                case 'E': position[AxisE] = float(value); break;
                case 'F':
                    position[AxisF] = float(value / 60.);
                    if (!g92)
                        record.kind |= LINE_SETS_FEEDRATE;
                    break;
                case 'I': position[AxisI] = float(value) + m_current_position[AxisX]; break;
                case 'J': position[AxisJ] = float(value) + m_current_position[AxisY]; break;
                default: break;
                }
            }
            if (line.find(tag_external_perimeter) != std::string_view::npos)
                record.kind |= LINE_EXTERNAL_PERIMETER;
            if (line.find(tag_wipe) != std::string_view::npos)
                record.kind |= LINE_WIPE;
            if (line.find(tag_extrude_set_speed) != std::string_view::npos && !(record.kind & LINE_WIPE) &&
                (!(record.kind & LINE_EXTERNAL_PERIMETER) || !current->keep_outer_wall_speed)) {
                record.kind |= LINE_VARIABLE_SPEED;
                block_table = current;
                block_index = current->lines.size();
            }
            const bool block_open = block_table == current && block_index <= current->lines.size();
            if (!g92) {
                if (relative_e)
                    m_current_position[AxisE] = 0.f;
                float planar = 0.f;
                if (move_kind == LINE_G2 || move_kind == LINE_G3) {
                    const Vec3f start(m_current_position[AxisX], m_current_position[AxisY], 0.f);
                    const Vec3f end(position[AxisX], position[AxisY], 0.f);
                    const Vec3f center(position[AxisI], position[AxisJ], 0.f);
                    planar = arc_length(start, end, center, move_kind == LINE_G3);
                } else {
                    planar = std::hypot(position[AxisX] - m_current_position[AxisX],
                                        position[AxisY] - m_current_position[AxisY]);
                }
                const float dz     = position[AxisZ] - m_current_position[AxisZ];
                const float length = std::sqrt(planar * planar + dz * dz);
                record.length      = length > 0.f ? length : std::abs(position[AxisE] - m_current_position[AxisE]);
                if (!std::isfinite(record.length))
                    record.length = 0.f;
                record.feedrate = std::isfinite(position[AxisF]) && position[AxisF] > 0.f ? position[AxisF] : 0.f;
                record.time     = move_time(record.length, record.feedrate);
                record.time_max = record.time;
                if ((record.kind & LINE_VARIABLE_SPEED) || block_open) {
                    if (current->min_speed <= 0.f)
                        record.time_max = no_time_limit;
                    else
                        record.time_max = std::max(record.time, record.length / current->min_speed);
                }
            }
            if (block_open && block_index < current->lines.size() &&
                (move_kind == LINE_G1 || move_kind == LINE_G2 || move_kind == LINE_G3)) {
                LineRecord &block = current->lines[block_index];
                block.length += record.length;
                block.time += record.time;
                if (block.time_max != no_time_limit)
                    block.time_max = record.time_max == no_time_limit ? no_time_limit : block.time_max + record.time_max;
                record.kind = 0;
            }
            m_current_position = position;
        } else if (starts_with(line, tag_extrude_end)) {
            record.kind = LINE_EXTRUDE_END;
            block_table = nullptr;
        } else if (!m_tool_change_prefix.empty() && starts_with(line, m_tool_change_prefix)) {
            const std::string_view digits = line.substr(m_tool_change_prefix.size());
            if (!digits.empty() && digits.front() >= '0' && digits.front() <= '9') {
                const std::optional<uint32_t> id = scan_unsigned(digits);
                if (id && *id < m_extruder_count) {
                    if (*id != current_extruder) {
                        record.kind      = LINE_TOOL_CHANGE;
                        current_extruder = *id;
                        current          = &tables[table_index(current_extruder)];
                    }
                } else if (m_extruder_count >= 2) {
                    BOOST_LOG_TRIVIAL(error)
                        << "CoolingBuffer encountered an invalid toolchange, maybe from a custom gcode: " << line;
                }
            }
        } else if (starts_with(line, tag_overhang_fan_start)) {
            record.kind = LINE_OVERHANG_FAN_START;
        } else if (starts_with(line, tag_overhang_fan_end)) {
            record.kind = LINE_OVERHANG_FAN_END;
        } else if (starts_with(line, tag_support_interface_fan_start)) {
            record.kind = LINE_SUPPORT_INTERFACE_FAN_START;
        } else if (starts_with(line, tag_support_interface_fan_end)) {
            record.kind = LINE_SUPPORT_INTERFACE_FAN_END;
        } else if (starts_with(line, "G4 ")) {
            record.kind = LINE_G4;
            const std::string_view words = line.substr(3);
            double                 dwell = 0.;
            if (const size_t s = words.find('S'); s != std::string_view::npos)
                dwell = scan_number(words.substr(s + 1));
            else if (const size_t p = words.find('P'); p != std::string_view::npos)
                dwell = scan_number(words.substr(p + 1)) * 0.001;
            record.time     = dwell > 0. ? float(dwell) : 0.f;
            record.time_max = record.time;
        } else if (starts_with(line, tag_force_resume_fan_speed)) {
            record.kind = LINE_FORCE_RESUME_FAN;
        }
        if (record.kind != 0)
            current->lines.push_back(record);
    }
    return tables;
}

} // namespace Zintra
