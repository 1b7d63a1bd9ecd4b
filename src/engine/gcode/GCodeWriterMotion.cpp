// Retraction, unretraction, the Z lift with its three kinds, and Z travel.
#include "gcode/GCodeWriter.hpp"

#include "gcode/GCodeLineFormatter.hpp"

#include <cmath>
#include <numbers>

namespace Zintra {

namespace {

constexpr double lift_epsilon = 1e-4;

} // namespace

double GCodeWriter::z_travel_speed() const
{
    const double speed = config.travel_speed_z.value;
    return speed == 0 ? xy_travel_speed() : speed;
}

bool GCodeWriter::inside_lift_window(double z) const
{
    if (m_lifted > 0)
        return z >= position.z() - m_lifted && z <= position.z();
    return std::abs(z - position.z()) < lift_epsilon;
}

std::string GCodeWriter::retract_by(double length, double restart_extra, const std::string &comment)
{
    std::string  text;
    const bool   firmware = m_extruder->use_firmware_retraction();
    const double dE       = m_extruder->retract(firmware ? 1. : length, restart_extra);
    if (std::abs(dE) >= 1e-6) {
        if (firmware) {
            text += flavor() == gcfMachinekit ? "G22 ; retract\n" : "G10 ; retract\n";
        } else {
            GCodeLineFormatter line("G1");
            line.add_axis('E', m_extruder->e_position(), GCodeLineFormatter::e_decimals);
            line.add_axis('F', m_extruder->retraction_speed() * 60., GCodeLineFormatter::xyz_decimals);
            line.add_comment(full_comments, comment);
            text += line.finish();
        }
    }
    if (flavor() == gcfMakerWare)
        text += "M103 ; extruder off\n";
    return text;
}

std::string GCodeWriter::retract(bool before_wipe, double length)
{
    const double factor = before_wipe ? m_extruder->retract_before_wipe() : 1.;
    const double amount = length > lift_epsilon ? length : m_extruder->retraction_length() * factor;
    return retract_by(amount, m_extruder->retract_restart_extra() * factor, "retract");
}

std::string GCodeWriter::retract_for_tool_change(bool before_wipe, double length)
{
    const double factor = before_wipe ? m_extruder->retract_before_wipe() : 1.;
    const double amount = length > lift_epsilon ? length : m_extruder->retract_length_toolchange() * factor;
    return retract_by(amount, m_extruder->retract_restart_extra_toolchange() * factor, "retract for toolchange");
}

std::string GCodeWriter::unretract()
{
    std::string text;
    if (flavor() == gcfMakerWare)
        text += "M101 ; extruder on\n";
    const double dE = m_extruder->unretract();
    if (std::abs(dE) >= 1e-6) {
        if (m_extruder->use_firmware_retraction()) {
            text += flavor() == gcfMachinekit ? "G23 ; unretract\n" : "G11 ; unretract\n";
            text += reset_extrusion_distance(false);
        } else {
            GCodeLineFormatter line("G1");
            line.add_axis('E', m_extruder->e_position(), GCodeLineFormatter::e_decimals);
            line.add_axis('F', m_extruder->deretraction_speed() * 60., GCodeLineFormatter::xyz_decimals);
            line.add_comment(full_comments, "unretract");
            text += line.finish();
        }
    }
    return text;
}

std::string GCodeWriter::schedule_lift(LiftKind kind, bool spiral_vase)
{
    const unsigned int id    = m_extruder ? m_extruder->id() : 0;
    const double       above = config.retract_lift_above.get_at(id);
    const double       below = config.retract_lift_below.get_at(id);
    double             h     = 0;
    if (position.z() >= above && (below == 0 || position.z() <= below))
        h = config.z_hop.get_at(id);
    if (m_lifted != 0 || m_to_lift != 0 || h <= 0)
        return {};
    if (spiral_vase) {
        m_lifted = h;
        return move_to_z(position.z() + h, "lift Z");
    }
    m_to_lift      = h;
    m_to_lift_kind = kind;
    return {};
}

std::string GCodeWriter::move_to_z(double z, const std::string &comment)
{
    position.z() = z;
    GCodeLineFormatter line("G1");
    line.add_axis('Z', z, GCodeLineFormatter::xyz_decimals);
    line.add_axis('F', z_travel_speed() * 60., GCodeLineFormatter::xyz_decimals);
    line.add_comment(full_comments, comment);
    return line.finish();
}

std::string GCodeWriter::spiral_lift_to_z(double z, const Vec2d &center_offset, const std::string &comment)
{
    position.z() = z;
    GCodeLineFormatter line("G3");
    line.add_axis('Z', z, GCodeLineFormatter::xyz_decimals);
    line.add_axis('I', center_offset.x(), GCodeLineFormatter::xyz_decimals);
    line.add_axis('J', center_offset.y(), GCodeLineFormatter::xyz_decimals);
    line.append(" P1 ");
    line.add_axis('F', z_travel_speed() * 60., GCodeLineFormatter::xyz_decimals);
    line.add_comment(full_comments, comment);
    return "G17\n" + line.finish();
}

// The travel to target (already offset in XY for known positions); an unknown
// position moves in XY first and then in Z.
std::string GCodeWriter::travel_line(const Vec3d &target, double speed, const std::string &comment)
{
    GCodeLineFormatter line("G1");
    line.add_axis('X', target.x() - xy_offset.x(), GCodeLineFormatter::xyz_decimals);
    line.add_axis('Y', target.y() - xy_offset.y(), GCodeLineFormatter::xyz_decimals);
    if (position_known)
        line.add_axis('Z', target.z(), GCodeLineFormatter::xyz_decimals);
    line.add_axis('F', speed * 60., GCodeLineFormatter::xyz_decimals);
    line.add_comment(full_comments, comment);
    std::string text = line.finish();
    if (!position_known)
        text += move_to_z(target.z(), comment);
    return text;
}

std::string GCodeWriter::travel_xyz(const Vec3d &target, const std::string &comment)
{
    Vec3d        T = target;
    const double v = xy_travel_speed();
    if (std::abs(m_to_lift) > lift_epsilon) {
        if ((!position_known || position != T) && position.z() + m_to_lift > T.z()) {
            m_lifted = position.z() + m_to_lift - T.z();
            T.z()    = position.z() + m_to_lift;
        }
        m_to_lift = 0;
        const Vec2d  C(position.x() - xy_offset.x(), position.y() - xy_offset.y());
        const Vec2d  D  = Vec2d(T.x() - xy_offset.x(), T.y() - xy_offset.y()) - C;
        const double dz = T.z() - position.z();
        const double L  = D.norm();
        const double s  = m_extruder ? m_extruder->travel_slope() : 0.;
        std::string  lift;
        if (dz > 0 && L != 0) {
            const Vec2d u = D / L;
            if (m_to_lift_kind == LiftKind::Spiral && position_known) {
                const double r = dz / (2. * std::numbers::pi * std::atan(s));
                lift           = spiral_lift_to_z(T.z(), Vec2d(-r * u.y(), r * u.x()), "spiral lift Z");
            } else if (m_to_lift_kind == LiftKind::Slope && position_known && std::atan2(dz, L) < s) {
                const Vec2d        top = C + u * dz / std::tan(s);
                GCodeLineFormatter line("G1");
                line.add_xyz(top.x(), top.y(), position.z() + dz);
                line.add_axis('F', v * 60., GCodeLineFormatter::xyz_decimals);
                line.add_comment(full_comments, comment);
                lift = line.finish();
            } else if (m_to_lift_kind == LiftKind::Normal) {
                lift = move_to_z(T.z(), "normal lift Z");
            }
        }
        std::string travel = travel_line(T, v, comment);
        position           = T;
        position_known     = true;
        return lift + travel;
    }
    if (inside_lift_window(T.z())) {
        m_lifted -= T.z() - (position.z() - m_lifted);
        if (std::abs(m_lifted) < lift_epsilon)
            m_lifted = 0;
        position_known = true;
        return travel_xy(Vec2d(T.x(), T.y()));
    }
    m_lifted           = 0;
    std::string travel = travel_line(T, config.travel_speed.value, comment);
    position           = T;
    position_known     = true;
    return travel;
}

std::string GCodeWriter::travel_z(double z, const std::string &comment)
{
    if (inside_lift_window(z)) {
        m_lifted -= z - (position.z() - m_lifted);
        if (std::abs(m_lifted) < lift_epsilon)
            m_lifted = 0;
        return {};
    }
    m_lifted = 0;
    return move_to_z(z, comment);
}

std::string GCodeWriter::restore_layer_z()
{
    m_to_lift = 0;
    if (m_lifted <= 0)
        return {};
    const double z = position.z() - m_lifted;
    m_lifted       = 0;
    return move_to_z(z, "restore layer Z");
}

} // namespace Zintra
