// The comment tags the analysis reads back: roles, wipes, flushes, the wipe
// tower, heights and widths, layer changes, colour changes, pauses and custom
// G-code.
#include "gcode/GCodeProcessor.hpp"

#include "gcode/GCodeCommentTags.hpp"
#include "gcode/GCodeProducerTags.hpp"

#include <boost/log/trivial.hpp>
#include <fast_float/fast_float.h>

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace Zintra {

namespace {

// Colours given to colour changes that name none, in turn.
constexpr std::array<const char *, 6> color_change_palette = {"#0B2C7A", "#1C8891", "#AAF200",
                                                              "#F5CE0A", "#D16830", "#942616"};

// The number at the start of text; whole tells whether nothing follows it.
std::optional<float> leading_number(std::string_view text, bool &whole)
{
    float      value  = 0.f;
    const auto parsed = fast_float::from_chars(text.data(), text.data() + text.size(), value);
    whole             = parsed.ec == std::errc() && parsed.ptr == text.data() + text.size() && std::isfinite(value);
    if (parsed.ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool is_hex_color(std::string_view text)
{
    if (text.size() != 7 || text.front() != '#')
        return false;
    return std::all_of(text.begin() + 1, text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

std::vector<std::string_view> split_fields(std::string_view text)
{
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        const size_t comma = text.find(',', start);
        fields.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            return fields;
        start = comma + 1;
    }
}

} // namespace

void GCodeProcessor::handle_tags(std::string_view comment, bool producers_enabled)
{
    const bool own   = own_tag_style.load();
    const auto tag   = [own](GCodeTag t) -> std::string_view { return comment_tag(t, own); };
    const auto rest  = [&comment](std::string_view t) { return comment.substr(t.size()); };

    if (comment.starts_with(tag(GCodeTag::Role))) {
        const ExtrusionRole role = extrusion_role_from_name(std::string(rest(tag(GCodeTag::Role))));
        set_extrusion_role(role);
        if (role == ExtrusionRole::OuterWall && !m_seam_tracker.active) {
            m_seam_tracker.active = true;
            m_seam_tracker.first_vertex.reset();
        }
        m_start_gcode_active = role == ExtrusionRole::Custom && m_g1_line_id == 0;
        return;
    }
    if (comment.starts_with(tag(GCodeTag::WipeStart))) {
        m_wiping = true;
        return;
    }
    if (comment.starts_with(tag(GCodeTag::WipeEnd))) {
        m_wiping = false;
        return;
    }
    if (comment.starts_with(tag(GCodeTag::WipeTowerStart))) {
        m_inside_wipe_tower = true;
        return;
    }
    if (comment.starts_with(tag(GCodeTag::WipeTowerEnd))) {
        m_inside_wipe_tower = false;
        m_filament_usage.settle_prime_tower(m_extruder_id);
        return;
    }
    if (comment.starts_with(flush_start_tag)) {
        m_flushing = true;
        return;
    }
    if (comment.starts_with(flush_end_tag)) {
        m_flushing = false;
        return;
    }
    if (!producers_enabled || m_producer == own_family_producer) {
        const auto forced = [&](GCodeTag t, float &target, const char *what) {
            bool whole = false;
            if (const auto value = leading_number(rest(tag(t)), whole))
                target = *value;
            if (!whole)
                BOOST_LOG_TRIVIAL(error) << "GCodeProcessor encountered an invalid value for " << what << " (" << comment << ").";
        };
        if (comment.starts_with(tag(GCodeTag::Height))) {
            forced(GCodeTag::Height, m_forced_height, "Height");
            return;
        }
        if (comment.starts_with(tag(GCodeTag::Width))) {
            forced(GCodeTag::Width, m_forced_width, "Width");
            return;
        }
        if (m_manual_filament_change && comment.starts_with(tag(GCodeTag::ManualToolChange))) {
            const std::string_view word = rest(tag(GCodeTag::ManualToolChange));
            if (word.starts_with('T'))
                handle_tool_select(word);
            return;
        }
    }
    if (comment.starts_with(tag(GCodeTag::ColorChange))) {
        handle_color_change(comment);
        return;
    }
    if (comment == tag(GCodeTag::PausePrint)) {
        store_event(MoveType::PausePrint, 1, m_extruder_id, {});
        m_time_processor.record_custom_gcode_time(1);
        return;
    }
    if (comment == tag(GCodeTag::CustomCode)) {
        store_event(MoveType::CustomGCode, 4, m_extruder_id, {});
        return;
    }
    if (comment == tag(GCodeTag::LayerChange))
        handle_layer_change();
}

void GCodeProcessor::store_event(MoveType type, int custom_gcode_type, int extruder, const std::string &color)
{
    append_move_record(type, MovePathType::Noop);
    m_result.custom_gcode_per_height.push_back({m_end_position[2], custom_gcode_type, extruder + 1, color, {}});
    m_event_relocator.arm(m_result);
}

void GCodeProcessor::handle_color_change(std::string_view comment)
{
    const std::vector<std::string_view> fields = split_fields(comment);
    int extruder = 0;
    if (fields.size() >= 2 && fields[1].starts_with('T')) {
        const std::string_view number = fields[1].substr(1);
        int        value  = -1;
        const auto parsed = std::from_chars(number.data(), number.data() + number.size(), value);
        if (parsed.ec != std::errc() || parsed.ptr != number.data() + number.size() || value < 0 || value > 255) {
            BOOST_LOG_TRIVIAL(error) << "GCodeProcessor encountered an invalid value for Color_Change (" << comment << ").";
            return;
        }
        extruder = value;
    }
    std::string color = color_change_palette[0];
    if (fields.size() < 3) {
        color           = color_change_palette[m_palette_index];
        m_palette_index = (m_palette_index + 1) % color_change_palette.size();
    } else if (is_hex_color(fields[2]))
        color = std::string(fields[2]);

    if (size_t(extruder) < m_extruder_color_ids.size()) {
        m_extruder_color_ids[size_t(extruder)] = uint8_t(m_extruder_offsets.size() + m_color_counter);
    }
    m_color_counter = m_color_counter + 1 == 255 ? 0 : uint8_t(m_color_counter + 1);

    if (extruder != int(m_extruder_id))
        return;
    if (size_t(extruder) < m_extruder_color_ids.size())
        m_current_color_id = m_extruder_color_ids[size_t(extruder)];
    store_event(MoveType::ColorChange, 0, extruder, color);
    m_time_processor.record_custom_gcode_time(0);
    m_filament_usage.settle_color_change();
}

void GCodeProcessor::handle_layer_change()
{
    ++m_layer_id;
    if (!m_layer_z_from_tags)
        return;
    std::vector<SpiralVaseLayer> &layers = m_result.spiral_vase_layers;
    uint64_t last = 0;
    if (!m_result.moves.empty() && !layers.empty()) {
        last                   = uint64_t(m_result.moves.size()) - uint64_t(m_seams_count) - 1;
        layers.back().last_move = last;
    }
    layers.push_back({FLT_MAX, last, last});
}

} // namespace Zintra
