#include "gcode/CoolingBuffer.hpp"

#include "gcode/GCodeAnnotationTags.hpp"
#include "gcode/GCodeTextScan.hpp"
#include "gcode/GCodeWriter.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace Zintra {

namespace {

constexpr uint32_t feedrate_kinds = CoolingBuffer::LINE_VARIABLE_SPEED | CoolingBuffer::LINE_EXTERNAL_PERIMETER |
                                    CoolingBuffer::LINE_SETS_FEEDRATE | CoolingBuffer::LINE_WIPE;
constexpr uint32_t marker_kinds =
    CoolingBuffer::LINE_VARIABLE_SPEED | CoolingBuffer::LINE_EXTERNAL_PERIMETER | CoolingBuffer::LINE_WIPE;

void append_without(std::string &out, std::string_view text, bool external_perimeter, bool wipe)
{
    while (!text.empty()) {
        if (text.front() == ';') {
            bool removed = false;
            for (const std::string *tag : {&tag_extrude_set_speed, &tag_external_perimeter, &tag_wipe}) {
                if ((tag == &tag_external_perimeter && !external_perimeter) || (tag == &tag_wipe && !wipe))
                    continue;
                if (text.substr(0, tag->size()) == *tag) {
                    text.remove_prefix(tag->size());
                    removed = true;
                    break;
                }
            }
            if (removed)
                continue;
        }
        out += text.front();
        text.remove_prefix(1);
    }
}

// Writes one line that sets a feed rate: a repeated feed rate is dropped,
// a slowed one replaced, and the cooling markers are removed from the comment.
void rewrite_feedrate_line(std::string &out, std::string_view line, const CoolingBuffer::LineRecord &record,
                           int &current_feedrate)
{
    const size_t newline       = line.size() && line.back() == '\n' ? line.size() - 1 : line.size();
    size_t       comment_start = line.substr(0, newline).find(';');
    if (comment_start == std::string_view::npos)
        comment_start = newline;
    const std::string_view comment = line.substr(comment_start);
    const bool             markers = (record.kind & marker_kinds) != 0;
    auto                   append_comment = [&] {
        if (markers)
            append_without(out, comment, record.kind & CoolingBuffer::LINE_EXTERNAL_PERIMETER,
                           record.kind & CoolingBuffer::LINE_WIPE);
        else
            out += comment;
    };
    const size_t f_word = line.size() > 2 ? line.substr(0, comment_start).find(" F", 2) : std::string_view::npos;
    if (f_word == std::string_view::npos) {
        out += line.substr(0, comment_start);
        append_comment();
        return;
    }
    const size_t value_start = f_word + 2;
    size_t       value_end   = value_start;
    while (value_end < comment_start && line[value_end] != ' ' && line[value_end] != ';' && line[value_end] != '\n')
        ++value_end;
    const int new_feedrate =
        record.slowed ? clamp_to_int(std::floor(double(record.feedrate) * 60. + 0.5), 0, std::numeric_limits<int>::max())
                      : clamp_to_int(scan_number(line.substr(value_start, value_end - value_start)), 0,
                                     std::numeric_limits<int>::max());
    if (new_feedrate == current_feedrate) {
        if (markers || record.length == 0.f)
            return;
        // The F word goes; the command word and the other words stay.
        size_t words_end = f_word;
        while (words_end > 0 && (line[words_end - 1] == ' ' || line[words_end - 1] == '\t'))
            --words_end;
        out += line.substr(0, words_end);
        out += line.substr(value_end, comment_start - value_end);
    } else if (record.slowed) {
        out += line.substr(0, value_start);
        out += std::to_string(new_feedrate);
        out += line.substr(value_end, comment_start - value_end);
        current_feedrate = new_feedrate;
    } else {
        out += line.substr(0, comment_start);
        current_feedrate = new_feedrate;
    }
    append_comment();
}

} // namespace

std::string CoolingBuffer::fan_command(int percent) const
{
    return GCodeWriter::fan_speed_command(m_config.gcode_flavor.value, unsigned(std::max(percent, 0)));
}

CoolingBuffer::LayerFans CoolingBuffer::set_extruder_fan_speeds(size_t layer_id, float layer_time, std::string *out)
{
    const unsigned int id = m_current_extruder;
    const PrintConfig &c  = m_config;
    LayerFans          fans;
    int  speed           = c.reduce_fan_stop_start_freq.get_at(id) ? clamp_to_int(c.fan_min_speed.get_at(id), 0, 255) : 0;
    int  auxiliary_speed = clamp_to_int(c.additional_cooling_fan_speed.get_at(id), 0, 255);
    int  first_fan_layer = c.close_fan_the_first_x_layers.get_at(id);
    const int full_speed_layer = c.full_fan_speed_layer.get_at(id);
    if (first_fan_layer <= 0 && full_speed_layer > 0)
        first_fan_layer = 1;
    const long long layer = layer_id > size_t(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                               : (long long)(layer_id);
    if (layer < first_fan_layer) {
        speed           = 0;
        auxiliary_speed = 0;
    } else {
        const double min_layer_time  = c.slow_down_layer_time.get_at(id);
        const double fan_layer_time  = c.fan_cooling_layer_time.get_at(id);
        const double max_speed       = c.fan_max_speed.get_at(id);
        const double min_speed       = c.fan_min_speed.get_at(id);
        if (layer_time < min_layer_time) {
            speed = clamp_to_int(max_speed, 0, 255);
        } else if (layer_time < fan_layer_time) {
            const double t = (layer_time - min_layer_time) / (fan_layer_time - min_layer_time);
            speed          = clamp_to_int((1. - t) * max_speed + t * min_speed, 0, 255);
        }
        int overhang_speed = clamp_to_int(c.overhang_fan_speed.get_at(id), 0, 255);
        if (layer + 1 < full_speed_layer) {
            const double factor = double(layer - first_fan_layer + 1) / double(full_speed_layer - first_fan_layer);
            speed               = clamp_to_int(speed * factor + 0.5, 0, 255);
            overhang_speed      = clamp_to_int(overhang_speed * factor + 0.5, 0, 255);
        }
        const int support_interface_speed = c.support_material_interface_fan_speed.get_at(id);
        fans.support_interface_in_use     = support_interface_speed >= 0;
        fans.support_interface_speed      = std::min(support_interface_speed, 255);
        fans.overhang_speed               = overhang_speed;
        fans.overhang_in_use              = overhang_speed > speed;
    }
    if (speed != m_fan_speed) {
        m_fan_speed      = speed;
        m_last_fan_speed = speed;
        if (out)
            *out += fan_command(speed);
    }
    if (auxiliary_speed != m_auxiliary_fan_speed) {
        m_auxiliary_fan_speed = auxiliary_speed;
        if (out && c.auxiliary_fan.value)
            *out += GCodeWriter::additional_fan_command(unsigned(auxiliary_speed));
    }
    return fans;
}

std::string CoolingBuffer::apply_layer_cooldown(const std::string &gcode, size_t layer_id, float layer_time,
                                                std::vector<ExtruderLines> &tables)
{
    std::vector<const LineRecord *> records;
    for (const ExtruderLines &table : tables)
        for (const LineRecord &line : table.lines)
            records.push_back(&line);
    std::sort(records.begin(), records.end(),
              [](const LineRecord *a, const LineRecord *b) { return a->line_start < b->line_start; });

    std::string out;
    out.reserve(gcode.size() * 2);
    bool overhang_zone = false, support_interface_zone = false, force_resume = false;
    int  current_feedrate = 0;
    LayerFans fans = set_extruder_fan_speeds(layer_id, layer_time, &out);

    auto write_fan = [&] {
        if (overhang_zone) {
            out += fan_command(fans.overhang_speed);
            m_last_fan_speed = fans.overhang_speed;
        } else if (support_interface_zone) {
            out += fan_command(fans.support_interface_speed);
            m_last_fan_speed = fans.support_interface_speed;
        } else if (force_resume && m_last_fan_speed != -1) {
            out += fan_command(m_last_fan_speed);
            force_resume = false;
        } else {
            out += fan_command(m_fan_speed);
        }
    };

    const std::string_view text(gcode);
    size_t                 copied = 0;
    for (const LineRecord *record : records) {
        out += text.substr(copied, record->line_start - copied);
        copied                      = record->line_end;
        const std::string_view line = text.substr(record->line_start, record->line_end - record->line_start);
        const uint32_t         kind = record->kind;
        bool                   fan_due = false;
        if (kind & LINE_TOOL_CHANGE) {
            const std::optional<uint32_t> id = scan_unsigned(line.substr(m_tool_change_prefix.size()));
            if (id && *id < m_extruder_count && *id != m_current_extruder) {
                m_current_extruder = *id;
                fans               = set_extruder_fan_speeds(layer_id, layer_time, &out);
            }
            out += line;
        } else if (kind & LINE_OVERHANG_FAN_START) {
            if (fans.overhang_in_use && !overhang_zone) {
                overhang_zone = true;
                fan_due       = true;
            }
        } else if (kind & LINE_OVERHANG_FAN_END) {
            if (fans.overhang_in_use && overhang_zone)
                overhang_zone = false;
            fan_due = true;
        } else if (kind & LINE_SUPPORT_INTERFACE_FAN_START) {
            if (fans.support_interface_in_use && !support_interface_zone) {
                support_interface_zone = true;
                fan_due                = true;
            }
        } else if ((kind & LINE_SUPPORT_INTERFACE_FAN_END) && support_interface_zone) {
            if (fans.support_interface_in_use)
                support_interface_zone = false;
            fan_due = true;
        } else if (kind & LINE_FORCE_RESUME_FAN) {
            if (m_fan_speed != -1 && !overhang_zone && !support_interface_zone && !force_resume) {
                force_resume = true;
                fan_due      = true;
            }
            if (m_auxiliary_fan_speed != -1 && m_config.auxiliary_fan.value)
                out += GCodeWriter::additional_fan_command(unsigned(m_auxiliary_fan_speed));
        } else if (kind & LINE_EXTRUDE_END) {
            // The tag line is dropped.
        } else if (kind & feedrate_kinds) {
            rewrite_feedrate_line(out, line, *record, current_feedrate);
        } else {
            out += line;
        }
        if (fan_due)
            write_fan();
    }
    out += text.substr(std::min(copied, text.size()));
    return out;
}

} // namespace Zintra
