// Travels with their retraction, wipe and lift decisions, the retraction and
// unretraction of the generator, and the conversions between the generator's
// scaled points and G-code coordinates.
#include "gcode/GCode.hpp"

#include "print/ExtrusionRole.hpp"
#include "print/Layer.hpp"

#include <algorithm>
#include <cmath>

namespace Zintra {

namespace {

bool is_perimeter(ExtrusionRole role)
{
    return role == ExtrusionRole::InnerWall || role == ExtrusionRole::OuterWall || role == ExtrusionRole::OverhangWall;
}

// "retract_lift_enforce" values.
enum LiftEnforce : int { lift_all = 0, lift_top = 1, lift_bottom = 2, lift_top_and_bottom = 3 };
// "z_hop_types" values.
enum ZHopType : int { zhop_auto = 0, zhop_normal = 1, zhop_slope = 2, zhop_spiral = 3 };

} // namespace

void GCode::set_origin(const Vec2d &origin)
{
    const Point shift(round_coord((m_origin.x() - origin.x()) / mm_per_unit),
                      round_coord((m_origin.y() - origin.y()) / mm_per_unit));
    m_last_pos += shift;
    for (Point &p : m_wipe.path.points)
        p += shift;
    m_origin = origin;
}

Vec2d GCode::point_to_gcode(const Point &point) const
{
    const unsigned int id = current_extruder_id();
    const Vec2d offset = m_config.extruder_offset.values.empty() ? Vec2d::Zero() : m_config.extruder_offset.get_at(id);
    return Vec2d(m_origin.x() + unscaled(double(point.x)) - offset.x(),
                 m_origin.y() + unscaled(double(point.y)) - offset.y());
}

Vec2d GCode::point_to_gcode_quantized(const Point &point) const
{
    const Vec2d p = point_to_gcode(point);
    return Vec2d(std::round(p.x() * 1000.) * 0.001, std::round(p.y() * 1000.) * 0.001);
}

Point GCode::gcode_to_point(float x, float y) const
{
    return Point(round_coord((double(x) - m_origin.x()) / mm_per_unit),
                 round_coord((double(y) - m_origin.y()) / mm_per_unit));
}

Polyline GCode::plan_travel(const Point &point)
{
    TravelContext context;
    context.layer                      = m_layer;
    context.last_pos                   = m_last_pos;
    context.origin                     = m_origin;
    context.z_hop                      = m_config.z_hop.get_at(current_extruder_id());
    context.max_travel_detour_distance = {m_config.max_travel_detour_distance.value,
                                          m_config.max_travel_detour_distance.percent};
    bool could_skip_wipe = false;
    return m_travel_planner.plan_travel(context, point, could_skip_wipe);
}

std::string GCode::travel_to(const Point &point, ExtrusionRole role, std::string comment, double z)
{
    Polyline travel{m_last_pos, point};
    LiftKind   lift_kind          = LiftKind::Spiral;
    bool       needs_retract      = needs_retraction(travel, role, lift_kind);
    const bool route_outside_once = m_travel_planner.route_outside_once;

    unsigned int acceleration = 0;
    double       jerk         = 0.;
    const bool   first_layer  = is_first_layer();
    const double layer_acceleration =
        first_layer ? m_config.initial_layer_acceleration.value : m_config.travel_acceleration.value;
    const double layer_jerk = first_layer ? m_config.initial_layer_jerk.value : m_config.travel_jerk.value;
    if (m_config.default_acceleration.value > 0 && layer_acceleration > 0)
        acceleration = unsigned(std::floor(layer_acceleration + 0.5));
    if (m_config.default_jerk.value > 0 && layer_jerk > 0)
        jerk = layer_jerk;
    std::string text;
    if (m_writer.flavor() == gcfKlipper) {
        text += m_writer.set_accel_and_jerk(acceleration, jerk);
    } else {
        text += m_writer.set_acceleration(AccelerationKind::Travel, acceleration);
        text += m_writer.set_jerk(jerk);
    }

    const bool avoid_crossing = m_config.reduce_crossing_wall.value;
    if (needs_retract && avoid_crossing && !m_travel_planner.skip_once && m_writer.position_known) {
        travel        = plan_travel(point);
        needs_retract = needs_retraction(travel, role, lift_kind);
    }
    m_travel_planner.route_outside_once = false;
    m_travel_planner.skip_once          = false;

    if (needs_retract) {
        const Point before_wipe = m_last_pos;
        text += retract(false, false, lift_kind);
        // The wipe moved the nozzle: the route starts where it ended.
        if (m_last_pos != before_wipe && avoid_crossing) {
            m_travel_planner.route_outside_once = route_outside_once;
            travel                              = plan_travel(point);
            m_travel_planner.route_outside_once = false;
        }
    } else {
        m_wipe.reset_path();
    }
    m_writer.flush_object_labels(text);

    if (travel.points.size() < 2)
        return text;
    const std::string xy_comment  = comment + " travel_to_xy";
    const std::string xyz_comment = comment + " travel_to_xyz";
    auto at_height = [&](const Point &p, double height) {
        const Vec2d xy = point_to_gcode(p);
        return Vec3d(xy.x(), xy.y(), height);
    };
    const Points &points = travel.points;
    if (spiral_vase_active) {
        for (size_t i = 1; i < points.size(); ++i)
            text += m_writer.travel_xy(point_to_gcode(points[i]), xy_comment);
    } else if (points.size() == 2) {
        text += m_writer.travel_xyz(at_height(points.back(), z == keep_z ? m_nominal_z : z), xyz_comment);
    } else {
        text += m_writer.travel_xyz(at_height(points[1], m_nominal_z), xyz_comment);
        for (size_t i = 2; i + 1 < points.size(); ++i)
            text += m_writer.travel_xy(point_to_gcode(points[i]), xy_comment);
        if (z != keep_z)
            text += m_writer.travel_xyz(at_height(points.back(), z), xyz_comment);
        else
            text += m_writer.travel_xy(point_to_gcode(points.back()), xy_comment);
    }
    set_last_pos(points.back());
    return text;
}

bool GCode::needs_retraction(const Polyline &travel, ExtrusionRole role, LiftKind &lift_kind)
{
    const unsigned int id = current_extruder_id();
    if (travel.length() < m_config.retraction_minimum_travel.get_at(id) / mm_per_unit)
        return false;

    // The part of the travel a slope lift climbs over, moved onto the bed.
    float max_z_hop = 0.f;
    for (double hop : m_config.z_hop.values)
        max_z_hop = std::max(max_z_hop, float(hop));
    const double slope = m_writer.extruder() ? m_writer.extruder()->travel_slope() : 0.;
    const double tan_slope = std::tan(slope);
    Polyline first_segment{travel.points[0], travel.points.size() > 1 ? travel.points[1] : travel.points[0]};
    if (tan_slope > 0.) {
        const float  slope_length = float(double(max_z_hop) / tan_slope / mm_per_unit);
        const Point &a = first_segment.points[0];
        Point       &b = first_segment.points[1];
        const double length = std::sqrt(distance_squared(a, b));
        if (length > slope_length) {
            const double t = slope_length / length;
            b = Point(a.x + coord_t(double(b.x - a.x) * t), a.y + coord_t(double(b.y - a.y) * t));
        }
    }
    const Point shift(coord_t(float(m_origin.x() - m_writer.xy_offset.x()) / mm_per_unit),
                      coord_t(float(m_origin.y() - m_writer.xy_offset.y()) / mm_per_unit));
    for (Point &p : first_segment.points)
        p += shift;

    if (m_last_announced_role != ExtrusionRole::OuterWall && m_last_announced_role != ExtrusionRole::OverhangWall) {
        const auto *support_layer = dynamic_cast<const SupportLayer *>(m_layer);
        if ((role == ExtrusionRole::Support || role == ExtrusionRole::SupportTransition) && support_layer != nullptr &&
            std::any_of(support_layer->support_islands.begin(), support_layer->support_islands.end(),
                        [&](const ExPolygon &island) { return island.contains(travel); }))
            return false;
        if (!is_perimeter(role) && m_config.reduce_infill_retraction.value && m_layer != nullptr &&
            m_config.sparse_infill_density.value > 0 &&
            m_retract_when_crossing.travel_within_internal_islands(*m_layer, travel))
            return false;
    }

    switch (m_config.z_hop_types.get_at(id)) {
    case zhop_auto: lift_kind = travel_crosses_printed_parts(first_segment) ? LiftKind::Spiral : LiftKind::Slope; break;
    case zhop_slope: lift_kind = LiftKind::Slope; break;
    case zhop_spiral: lift_kind = LiftKind::Spiral; break;
    default: lift_kind = LiftKind::Normal; break;
    }
    return true;
}

std::string GCode::retract(bool toolchange, bool is_last_retraction, LiftKind lift_kind)
{
    Extruder *extruder = m_writer.extruder();
    if (extruder == nullptr)
        return {};
    const unsigned int id = extruder->id();
    std::string        text;
    auto writer_retract = [&](bool before_wipe, double length) {
        return toolchange ? m_writer.retract_for_tool_change(before_wipe, length) : m_writer.retract(before_wipe, length);
    };
    if (m_config.wipe.get_at(id) && m_wipe.has_path() && m_config.wipe_distance.get_at(id) > 1e-4) {
        const auto [before_wipe, during_wipe] = m_wipe.retract_split(*this, toolchange);
        text += writer_retract(true, before_wipe);
        text += m_wipe.wipe(*this, during_wipe, is_last_retraction);
    }
    text += writer_retract(false, 0.);
    text += m_writer.reset_extrusion_distance(false);

    const bool lift_wanted =
        toolchange || extruder->retraction_length() > 0 || m_config.use_firmware_retraction.value;
    const int  enforce       = m_config.retract_lift_enforce.get_at(id);
    const bool after_top     = m_last_non_gap_fill_role == ExtrusionRole::TopSurface ||
                               m_last_non_gap_fill_role == ExtrusionRole::Ironing;
    const bool lift_allowed = enforce == lift_all ||
                              (m_layer_index == 0 && (enforce == lift_bottom || enforce == lift_top_and_bottom)) ||
                              ((enforce == lift_top || enforce == lift_top_and_bottom) && after_top);
    if (lift_wanted && lift_allowed)
        text += m_writer.schedule_lift(spiral_vase_active ? LiftKind::Normal : lift_kind, false);
    return text;
}

std::string GCode::unretract() { return m_writer.restore_layer_z() + m_writer.unretract(); }

} // namespace Zintra
