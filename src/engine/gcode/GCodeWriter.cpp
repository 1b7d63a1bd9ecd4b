// Writer set-up, extruder selection, program start and end, progress, object
// labels and the XY moves.
#include "gcode/GCodeWriter.hpp"

#include "gcode/GCodeCommentTags.hpp"
#include "gcode/GCodeLineFormatter.hpp"
#include "platform/Exception.hpp"

#include <algorithm>
#include <cmath>

namespace Zintra {

std::atomic<bool> GCodeWriter::full_comments{false};

bool has_separate_travel_acceleration(GCodeFlavor flavor)
{
    return flavor == gcfRepRapFirmware || flavor == gcfMarlinFirmware || flavor == gcfRepetier;
}

namespace {

bool applies_machine_limits(GCodeFlavor flavor)
{
    return flavor == gcfMarlinLegacy || flavor == gcfKlipper || flavor == gcfRepRapFirmware ||
           flavor == gcfMarlinFirmware;
}

double first_value(const ConfigOptionFloats &option) { return option.values.empty() ? 0. : option.values.front(); }

// A limit read from a profile, as an acceleration clamp; values that are no
// usable limit (negative, not a number) mean none.
uint32_t acceleration_limit(double rounded)
{
    if (!(rounded > 0))
        return 0;
    return rounded >= 4294967295.0 ? UINT32_MAX : uint32_t(rounded);
}

} // namespace

void GCodeWriter::apply_print_settings(const PrintConfig &print_config)
{
    config = static_cast<const GCodeConfig &>(print_config);
    m_single_extruder_multi_material = print_config.single_extruder_multi_material.value;
    const GCodeFlavor flavor         = print_config.gcode_flavor.value;
    const bool        limits         = applies_machine_limits(flavor);
    m_max_print_acceleration =
        limits ? acceleration_limit(std::nearbyint(first_value(print_config.machine_max_acceleration_extruding))) : 0;
    m_max_travel_acceleration = limits && (flavor == gcfRepRapFirmware || flavor == gcfMarlinFirmware) ?
                                    acceleration_limit(std::round(first_value(print_config.machine_max_acceleration_travel))) :
                                    0;
    if (limits) {
        m_max_jerk_x = std::nearbyint(first_value(print_config.machine_max_jerk_x));
        m_max_jerk_y = std::nearbyint(first_value(print_config.machine_max_jerk_y));
    }
    m_max_jerk_z = first_value(print_config.machine_max_jerk_z);
    m_max_jerk_e = first_value(print_config.machine_max_jerk_e);
}

void GCodeWriter::set_extruders(std::vector<unsigned int> extruder_ids)
{
    std::sort(extruder_ids.begin(), extruder_ids.end());
    m_extruder = nullptr;
    m_extruders.clear();
    m_extruders.reserve(extruder_ids.size());
    for (unsigned int id : extruder_ids)
        m_extruders.emplace_back(id, &config, m_single_extruder_multi_material ? &m_shared_axis : nullptr);
    multiple_extruders = !extruder_ids.empty() && extruder_ids.back() > 0;
}

std::string GCodeWriter::change_extruder(unsigned int extruder_id)
{
    auto it = std::lower_bound(m_extruders.begin(), m_extruders.end(), extruder_id,
                               [](const Extruder &e, unsigned int id) { return e.id() < id; });
    // Moving on with another extruder would silently print with the wrong filament.
    if (it == m_extruders.end())
        throw InvalidArgument("Extruder " + std::to_string(extruder_id) + " is not in use by this print.");
    m_extruder = &*it;
    if (!multiple_extruders && (config.filament_diameter.values.size() <= 1 || is_uvl_printer))
        return {};
    std::string text = tool_change_prefix() + std::to_string(extruder_id);
    if (full_comments)
        text += " ; change extruder";
    text += "\n";
    return text + reset_extrusion_distance(true);
}

std::string GCodeWriter::tool_change_prefix() const
{
    if (config.manual_filament_change.value)
        return ";" + comment_tag(GCodeTag::ManualToolChange) + "T";
    switch (flavor()) {
    case gcfMakerWare: return "M135 T";
    case gcfSailfish: return "M108 T";
    default: return "T";
    }
}

std::string GCodeWriter::preamble()
{
    std::string text;
    const GCodeFlavor f = flavor();
    if (f != gcfMakerWare)
        text += "G90\nG21\n";
    switch (f) {
    case gcfMarlinLegacy:
    case gcfKlipper:
    case gcfRepRapFirmware:
    case gcfMarlinFirmware:
    case gcfRepRapSprinter:
    case gcfRepetier:
    case gcfTeacup:
    case gcfSmoothie:
        text += config.use_relative_e_distances.value ? "M83 ; use relative distances for extrusion\n" :
                                                        "M82 ; use absolute distances for extrusion\n";
        text += reset_extrusion_distance(true);
        break;
    default: break;
    }
    return text;
}

std::string GCodeWriter::postamble() const
{
    return flavor() == gcfMachinekit ? "M2 ; end of program\n" : std::string();
}

std::string GCodeWriter::reset_extrusion_distance(bool force)
{
    const GCodeFlavor f = flavor();
    if (f == gcfMakerWare || f == gcfSailfish || f == gcfMach3)
        return {};
    if (m_extruder) {
        if (std::abs(m_extruder->e_position()) < 1e-6 && !force)
            return {};
        m_extruder->reset_e_position();
    }
    if (config.use_relative_e_distances.value)
        return {};
    return full_comments ? "G92 E0 ; reset extrusion distance\n" : "G92 E0\n";
}

std::string GCodeWriter::report_progress(unsigned int done, unsigned int total, bool allow_100) const
{
    if ((flavor() != gcfMakerWare && flavor() != gcfSailfish) || config.disable_m73.value)
        return {};
    // Without a total there is no progress to report beyond the start.
    unsigned int percent = total == 0 ? 0 : unsigned(std::floor(100. * double(done) / double(total) + 0.5));
    if (!allow_100)
        percent = std::min(percent, 99u);
    std::string text = "M73 P" + std::to_string(percent);
    if (full_comments)
        text += " ; update progress";
    return text + "\n";
}

void GCodeWriter::flush_object_labels(std::string &out)
{
    flush_object_end_label(out);
    flush_object_start_label(out);
}

void GCodeWriter::flush_object_end_label(std::string &out)
{
    if (pending_object_end.empty())
        return;
    out += pending_object_end;
    pending_object_end.clear();
    if (!config.use_relative_e_distances.value)
        out += reset_extrusion_distance(true);
}

void GCodeWriter::flush_object_start_label(std::string &out)
{
    if (pending_object_start.empty())
        return;
    out += pending_object_start;
    pending_object_start.clear();
}

double GCodeWriter::xy_travel_speed() const
{
    if (first_layer)
        return std::abs(config.initial_layer_travel_speed.get_abs_value(config.travel_speed.value));
    return config.travel_speed.value;
}

std::string GCodeWriter::set_feedrate(double feedrate, const std::string &comment, const std::string &cooling_marker)
{
    m_current_feedrate = feedrate;
    GCodeLineFormatter line("G1");
    line.add_axis('F', feedrate, GCodeLineFormatter::xyz_decimals);
    line.add_comment(full_comments, comment);
    line.append(cooling_marker);
    return line.finish();
}

std::string GCodeWriter::travel_xy(const Vec2d &point, const std::string &comment)
{
    position.x()   = point.x();
    position.y()   = point.y();
    position_known = true;
    GCodeLineFormatter line("G1");
    line.add_axis('X', point.x() - xy_offset.x(), GCodeLineFormatter::xyz_decimals);
    line.add_axis('Y', point.y() - xy_offset.y(), GCodeLineFormatter::xyz_decimals);
    line.add_axis('F', xy_travel_speed() * 60., GCodeLineFormatter::xyz_decimals);
    line.add_comment(full_comments, comment);
    return line.finish();
}

std::string GCodeWriter::extrude_xy(const Vec2d &point, double dE, const std::string &comment, bool no_extrusion)
{
    position.x() = point.x();
    position.y() = point.y();
    const bool without_extrusion = std::abs(dE) <= 2.220446049250313e-16;
    if (!without_extrusion && !no_extrusion)
        m_extruder->extrude(dE);
    GCodeLineFormatter line("G1");
    line.add_axis('X', point.x() - xy_offset.x(), GCodeLineFormatter::xyz_decimals);
    line.add_axis('Y', point.y() - xy_offset.y(), GCodeLineFormatter::xyz_decimals);
    if (!without_extrusion)
        line.add_axis('E', m_extruder->e_position(), GCodeLineFormatter::e_decimals);
    line.add_comment(full_comments, comment);
    return line.finish();
}

std::string GCodeWriter::extrude_xyz(const Vec3d &point, double dE, const std::string &comment, bool no_extrusion)
{
    position = point;
    m_lifted = 0;
    if (!no_extrusion)
        m_extruder->extrude(dE);
    GCodeLineFormatter line("G1");
    line.add_xyz(point.x() - xy_offset.x(), point.y() - xy_offset.y(), point.z());
    if (!no_extrusion)
        line.add_axis('E', m_extruder->e_position(), GCodeLineFormatter::e_decimals);
    line.add_comment(full_comments, comment);
    return line.finish();
}

std::string GCodeWriter::extrude_arc_xy(const Vec2d &end, const Vec2d &center_offset, double dE, bool ccw,
                                        const std::string &comment, bool no_extrusion)
{
    position.x() = end.x();
    position.y() = end.y();
    if (!no_extrusion)
        m_extruder->extrude(dE);
    GCodeLineFormatter line(ccw ? "G3" : "G2");
    line.add_axis('X', end.x() - xy_offset.x(), GCodeLineFormatter::xyz_decimals);
    line.add_axis('Y', end.y() - xy_offset.y(), GCodeLineFormatter::xyz_decimals);
    line.add_axis('I', center_offset.x(), GCodeLineFormatter::xyz_decimals);
    line.add_axis('J', center_offset.y(), GCodeLineFormatter::xyz_decimals);
    if (!no_extrusion)
        line.add_axis('E', m_extruder->e_position(), GCodeLineFormatter::e_decimals);
    line.add_comment(full_comments, comment);
    return line.finish();
}

} // namespace Zintra
