// One extrusion path to G-code: the travel to its start, acceleration and
// jerk, the feed rate by role, layer and overhang, the annotation tags the
// post-processors and the analysis read, and the moves in straight,
// arc-fitted, variable-speed or sloped form.
#include "gcode/GCode.hpp"

#include "gcode/GCodeAnnotationTags.hpp"
#include "gcode/GCodeCommentTags.hpp"
#include "gcode/GCodeNumbers.hpp"
#include "print/ExtrusionLoopSloped.hpp"
#include "print/Layer.hpp"

#include <algorithm>
#include <cmath>

namespace Zintra {

namespace {

using Role = ExtrusionRole;

bool is_role(Role role, std::initializer_list<Role> roles)
{
    return std::find(roles.begin(), roles.end(), role) != roles.end();
}

double height_at(double z_ratio, double nominal_z, double path_height)
{
    return (1. - z_ratio) * (nominal_z - path_height) + z_ratio * nominal_z;
}

} // namespace

std::string GCode::emit_extrusion(const ExtrusionPath &path, std::string description, double speed)
{
    const Role role   = path.role();
    const auto *sloped = dynamic_cast<const ExtrusionPathSloped *>(&path);
    if (is_role(role, {Role::OverhangWall, Role::Bridge, Role::InternalBridge}))
        description += " (bridge)";

    std::string text;
    const bool same_slope = sloped == nullptr || std::abs(sloped->slope_begin.z_ratio - sloped->slope_end.z_ratio) < 1e-4;
    const bool at_start = m_last_pos_defined && m_last_pos == path.first_point() && !m_layer_lift_pending && same_slope;
    if (!at_start && !path.polyline.points.empty()) {
        const double z = sloped ? height_at(sloped->slope_begin.z_ratio, m_nominal_z, path.height) : keep_z;
        text += travel_to(path.first_point(), role, "move to first " + description + " point", z);
    }
    m_layer_lift_pending = false;
    text += unretract();
    if (const t_config_option_keys keys = m_calibration_overrides.option_keys(); !keys.empty())
        m_config.copy_listed_options(m_calibration_overrides, keys, true);

    const bool   first_layer = is_first_layer();
    unsigned int acceleration = 0;
    if (m_config.default_acceleration.value > 0) {
        double a = m_config.default_acceleration.value;
        if (first_layer && m_config.initial_layer_acceleration.value > 0)
            a = m_config.initial_layer_acceleration.value;
        else if (is_role(role, {Role::Bridge, Role::InternalBridge, Role::OverhangWall}) &&
                 m_config.get_abs_value("bridge_acceleration") > 0)
            a = m_config.get_abs_value("bridge_acceleration");
        else if (role == Role::SparseInfill && m_config.get_abs_value("sparse_infill_acceleration") > 0)
            a = m_config.get_abs_value("sparse_infill_acceleration");
        else if (role == Role::InternalSolidInfill && m_config.get_abs_value("internal_solid_infill_acceleration") > 0)
            a = m_config.get_abs_value("internal_solid_infill_acceleration");
        else if (role == Role::OuterWall && m_config.outer_wall_acceleration.value > 0)
            a = m_config.outer_wall_acceleration.value;
        else if (role == Role::InnerWall && m_config.inner_wall_acceleration.value > 0)
            a = m_config.inner_wall_acceleration.value;
        else if (role == Role::TopSurface && m_config.top_surface_acceleration.value > 0)
            a = m_config.top_surface_acceleration.value;
        acceleration = unsigned(std::floor(a + 0.5));
    }
    double jerk = 0.;
    if (m_config.default_jerk.value > 0) {
        jerk = m_config.default_jerk.value;
        if (first_layer && m_config.initial_layer_jerk.value > 0)
            jerk = m_config.initial_layer_jerk.value;
        else if (role == Role::OuterWall && m_config.outer_wall_jerk.value > 0)
            jerk = m_config.outer_wall_jerk.value;
        else if (role == Role::InnerWall && m_config.inner_wall_jerk.value > 0)
            jerk = m_config.inner_wall_jerk.value;
        else if (role == Role::TopSurface && m_config.top_surface_jerk.value > 0)
            jerk = m_config.top_surface_jerk.value;
        else if (m_config.infill_jerk.value > 0 && role >= Role::SparseInfill && role <= Role::InternalBridge)
            jerk = m_config.infill_jerk.value;
    }
    if (m_writer.flavor() == gcfKlipper) {
        text += m_writer.set_accel_and_jerk(acceleration, jerk);
    } else {
        text += m_writer.set_acceleration(AccelerationKind::Print, acceleration);
        text += m_writer.set_jerk(jerk);
    }

    double mm3_per_mm = path.mm3_per_mm * m_config.print_flow_ratio.value;
    if (role == Role::TopSurface)
        mm3_per_mm *= m_config.top_solid_infill_flow_ratio.value;
    else if (role == Role::BottomSurface)
        mm3_per_mm *= m_config.bottom_solid_infill_flow_ratio.value;
    else if (role == Role::InternalBridge)
        mm3_per_mm *= m_config.internal_bridge_flow.value;
    else if (sloped != nullptr)
        mm3_per_mm *= m_config.scarf_joint_flow_ratio.value;
    const double e_per_mm = mm3_per_mm * (m_writer.extruder() ? m_writer.extruder()->e_per_cubic_mm() : 0.);

    speed = extrusion_speed(path, speed, mm3_per_mm);
    const unsigned int id = current_extruder_id();
    const bool pa_at_path = m_config.adaptive_pressure_advance.get_at(id) &&
                            m_config.enable_pressure_advance.get_at(id) &&
                            (role != m_last_extrusion_role || !m_pa_request_done);

    if (role != m_last_extrusion_role && !m_config.change_extrusion_role_gcode.value.empty()) {
        DynamicConfig extra;
        extra.set_key_value("extrusion_role", std::make_unique<ConfigOptionString>(role_placeholder_name(role)));
        extra.set_key_value("last_extrusion_role",
                            std::make_unique<ConfigOptionString>(role_placeholder_name(m_last_extrusion_role)));
        extra.set_key_value("layer_num", std::make_unique<ConfigOptionInt>(m_layer_index + 1));
        extra.set_key_value("layer_z",
                            std::make_unique<ConfigOptionFloat>(m_layer ? m_layer->print_z : double(m_last_height)));
        text += evaluate_custom_gcode("change_extrusion_role_gcode", m_config.change_extrusion_role_gcode.value, id,
                                      &extra) +
                "\n";
    }
    const Role previous_role = m_last_extrusion_role;
    if (role_markers_enabled && role != previous_role)
        text += tag_extrusion_role + std::to_string(int(role)) + "\n";
    m_last_extrusion_role = role;

    const Role previous_announced = m_last_announced_role;
    if (role != m_last_announced_role) {
        m_last_announced_role = role;
        text += ";" + comment_tag(GCodeTag::Role) + extrusion_role_name(role) + "\n";
    }
    const bool after_tower = previous_announced == Role::PrimeTower;
    if (after_tower || path.width != m_last_width) {
        m_last_width = path.width;
        text += ";" + comment_tag(GCodeTag::Width) + format_general(path.width) + "\n";
    }
    if (after_tower || std::abs(path.height - m_last_height) > 1e-4) {
        m_last_height = path.height;
        text += ";" + comment_tag(GCodeTag::Height) + format_general(path.height) + "\n";
    }
    if (pa_at_path) {
        const double flow = m_multi_segment_flow > 0 ? m_multi_segment_flow : mm3_per_mm;
        if (flow > 0)
            text += pressure_advance_line(flow, acceleration, role != previous_role, role == Role::OverhangWall);
    }

    text += extrusion_moves(path, description, speed, e_per_mm, mm3_per_mm, acceleration, pa_at_path);
    if (cooling_markers_enabled)
        text += tag_extrude_end + "\n";
    if (role != Role::GapInfill)
        m_last_non_gap_fill_role = role;
    if (!path.polyline.points.empty())
        set_last_pos(path.last_point());
    return text;
}

double GCode::extrusion_speed(const ExtrusionPath &path, double speed, double mm3_per_mm) const
{
    const Role role   = path.role();
    const auto *sloped = dynamic_cast<const ExtrusionPathSloped *>(&path);
    if (speed == -1.) {
        switch (role) {
        case Role::InnerWall:
        case Role::OuterWall: {
            const char *key = role == Role::OuterWall ? "outer_wall_speed" : "inner_wall_speed";
            speed = m_config.get_abs_value(key);
            if (m_config.overhang_speed_classic.value && m_config.enable_overhang_speed.value) {
                const double overhang = overhang_degree_speed(speed, path.overhang_degree);
                if (overhang != 0.)
                    speed = overhang;
            }
            if (sloped != nullptr)
                speed = std::min(speed, m_config.scarf_joint_speed.get_abs_value(m_config.get_abs_value(key)));
            break;
        }
        case Role::InternalBridge: speed = m_config.get_abs_value("internal_bridge_speed"); break;
        case Role::OverhangWall:
        case Role::SupportTransition:
        case Role::Bridge: speed = m_config.get_abs_value("bridge_speed"); break;
        case Role::SparseInfill: speed = m_config.get_abs_value("sparse_infill_speed"); break;
        case Role::InternalSolidInfill: speed = m_config.get_abs_value("internal_solid_infill_speed"); break;
        case Role::TopSurface: speed = m_config.get_abs_value("top_surface_speed"); break;
        case Role::Ironing: speed = m_config.get_abs_value("ironing_speed"); break;
        case Role::BottomSurface: speed = m_config.get_abs_value("initial_layer_infill_speed"); break;
        case Role::GapInfill: speed = m_config.get_abs_value("gap_infill_speed"); break;
        case Role::Support: speed = m_config.get_abs_value("support_speed"); break;
        case Role::SupportInterface: speed = m_config.get_abs_value("support_interface_speed"); break;
        default: throw InvalidArgument("Invalid speed");
        }
    }
    const double max_volumetric = m_config.filament_max_volumetric_speed.get_at(current_extruder_id());
    // The volumetric rules only apply with a positive limit and flow.
    const bool volumetric = max_volumetric > 0 && mm3_per_mm > 0;
    if (speed == 0. && volumetric)
        speed = max_volumetric / mm3_per_mm;
    if (is_first_layer()) {
        if (role != Role::BottomSurface)
            speed = m_config.initial_layer_speed.value;
    } else if (const int layers = m_config.slow_down_layers.value; layers > 1 && m_layer != nullptr) {
        const double i = double(m_layer->id());
        if (i > 0 && i < layers) {
            const double f = role >= Role::InnerWall && role <= Role::OverhangWall ?
                                 m_config.initial_layer_speed.value :
                                 m_config.initial_layer_infill_speed.value;
            if (f < speed)
                speed = std::min(speed, (1. - i / layers) * f + (i / layers) * speed);
        }
    }
    if (role == Role::Skirt && m_config.skirt_speed.value > 0)
        speed = m_config.skirt_speed.value;
    if (volumetric)
        speed = std::min(speed, max_volumetric / mm3_per_mm);
    if (!(speed > 0.) || !std::isfinite(speed))
        throw InvalidArgument("No positive extrusion speed for the role \"" + extrusion_role_name(role) + "\"");
    return speed;
}

std::vector<OverhangEstimator::ProcessedPoint> GCode::dynamic_overhang_speeds(const ExtrusionPath &path, double speed,
                                                                             double mm3_per_mm) const
{
    const Role role = path.role();
    if (!m_config.enable_overhang_speed.value || m_config.overhang_speed_classic.value || is_first_layer() ||
        !is_role(role, {Role::InnerWall, Role::OuterWall, Role::OverhangWall, Role::Bridge, Role::InternalBridge}))
        return {};
    const double max_volumetric = m_config.filament_max_volumetric_speed.get_at(current_extruder_id());
    double reference = m_config.get_abs_value(role == Role::OuterWall ? "outer_wall_speed" : "inner_wall_speed");
    if (reference == 0. && max_volumetric > 0 && mm3_per_mm > 0)
        reference = max_volumetric / mm3_per_mm;
    if (max_volumetric > 0 && path.mm3_per_mm > 0)
        reference = std::min(reference, max_volumetric / path.mm3_per_mm);
    if (dynamic_cast<const ExtrusionPathSloped *>(&path) != nullptr)
        reference = std::min(reference, m_config.scarf_joint_speed.get_abs_value(reference));
    // Percentages of a speed that is not positive mean nothing.
    if (!(reference > 0.))
        return {};

    static const std::vector<double> overlap_levels = {75., 50., 25., 13., 12.99, 0.};
    std::vector<OverhangEstimator::SpeedValue> speeds;
    auto quarter = [&](const char *key) {
        const double v = m_config.get_abs_value(key, reference);
        return OverhangEstimator::SpeedValue{v < 0.5 ? 100. : v * 100. / reference, true};
    };
    for (const char *key : {"overhang_1_4_speed", "overhang_2_4_speed", "overhang_3_4_speed", "overhang_4_4_speed"})
        speeds.push_back(quarter(key));
    const bool curled = m_config.slowdown_for_curled_perimeters.value;
    const OverhangEstimator::SpeedValue last =
        curled ? quarter("overhang_4_4_speed")
               : OverhangEstimator::SpeedValue{m_config.get_abs_value("bridge_speed") * 100. / reference, true};
    speeds.push_back(last);
    speeds.push_back(last);

    std::vector<OverhangEstimator::ProcessedPoint> points = m_overhang_estimator.estimate_path_speeds(
        path, overlap_levels, speeds, float(reference), float(speed), curled);
    const bool varies = std::any_of(points.begin(), points.end(), [&](const OverhangEstimator::ProcessedPoint &p) {
        return std::abs(double(p.speed) - speed) > 1.;
    });
    return varies ? points : std::vector<OverhangEstimator::ProcessedPoint>{};
}

std::string GCode::pressure_advance_line(double flow, unsigned int acceleration, bool role_changed, bool overhang) const
{
    const Role role = m_last_extrusion_role;
    return ";" + comment_tag(GCodeTag::PaChange) + "T" + std::to_string(current_extruder_id()) +
           " MM3MM:" + format_general(flow) + " ACCEL:" + std::to_string(acceleration) +
           " BR:" + (role == Role::Bridge || role == Role::OverhangWall ? "1" : "0") +
           " RC:" + (role_changed ? "1" : "0") + " OV:" + (overhang ? "1" : "0") + "\n";
}

std::string GCode::ramp_marker(double f_old, double f_new, double mm3_per_mm, unsigned int acceleration, bool variable)
{
    const unsigned int id = current_extruder_id();
    if (!(std::abs(f_old - f_new) > 1e-4 || std::abs(mm3_per_mm - m_last_announced_flow) > 1e-4) || !(mm3_per_mm > 0) ||
        !m_config.adaptive_pressure_advance.get_at(id) || !m_config.enable_pressure_advance.get_at(id) ||
        !m_config.adaptive_pressure_advance_overhangs.get_at(id))
        return {};
    const bool  down = f_new < f_old;
    std::string text;
    if (m_config.gcode_comments.value)
        text += std::string("; Ramp ") + (down ? "down" : "up") + (variable ? "-variable\n" : "-non-variable\n");
    text += pressure_advance_line(mm3_per_mm, acceleration, true, down);
    m_last_announced_flow = mm3_per_mm;
    return text;
}

std::string GCode::support_interface_fan_tags(Role role)
{
    if (m_config.support_material_interface_fan_speed.get_at(current_extruder_id()) >= 0 &&
        role == Role::SupportInterface) {
        if (!m_support_interface_fan_open) {
            m_support_interface_fan_open = true;
            return tag_support_interface_fan_start + "\n";
        }
        return {};
    }
    if (m_support_interface_fan_open) {
        m_support_interface_fan_open = false;
        return tag_support_interface_fan_end + "\n";
    }
    return {};
}

std::string GCode::constant_fan_tags(const ExtrusionPath &path)
{
    if (!cooling_markers_enabled)
        return {};
    std::string        text;
    const unsigned int id = current_extruder_id();
    if (m_config.enable_overhang_bridge_fan.get_at(id)) {
        const int  threshold = m_config.overhang_fan_threshold.get_at(id);
        const int  k         = threshold != 0 ? threshold - 1 : 0;
        const Role role      = path.role();
        const bool on        = (threshold == 0 && role == Role::OuterWall) || int(path.overhang_degree) > k ||
                               is_role(role, {Role::Bridge, Role::InternalBridge, Role::OverhangWall});
        if (on && !m_overhang_fan_open) {
            m_overhang_fan_open = true;
            text += tag_overhang_fan_start + "\n";
        } else if (!on && m_overhang_fan_open) {
            m_overhang_fan_open = false;
            text += tag_overhang_fan_end + "\n";
        }
    }
    return text + support_interface_fan_tags(path.role());
}

} // namespace Zintra
