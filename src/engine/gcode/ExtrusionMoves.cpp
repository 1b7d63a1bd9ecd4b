// The moves of one extrusion path: constant speed along straight segments or
// fitted arcs, per-point speeds from the overhang estimate, and the rising
// height and flow of a sloped seam path.
#include "gcode/GCode.hpp"

#include "gcode/GCodeAnnotationTags.hpp"
#include "print/ExtrusionLoopSloped.hpp"

#include <cmath>

namespace Zintra {

namespace {

constexpr double shortest_move = 1e-4;

// The height and extrusion factor at fraction t of a sloped path.
struct SlopeAt
{
    double z;
    double e_ratio;
};

SlopeAt slope_at(const ExtrusionPathSloped &path, double t, double nominal_z)
{
    const double z_ratio = (1. - t) * path.slope_begin.z_ratio + t * path.slope_end.z_ratio;
    const double e_ratio = (1. - t) * path.slope_begin.e_ratio + t * path.slope_end.e_ratio;
    return {(1. - z_ratio) * (nominal_z - path.height) + z_ratio * nominal_z, e_ratio};
}

bool overhang_fan_at(ExtrusionRole role, int threshold, float overlap)
{
    if (role == ExtrusionRole::Bridge || role == ExtrusionRole::InternalBridge || role == ExtrusionRole::OverhangWall)
        return true;
    static constexpr float bounds[] = {0.9f, 0.75f, 0.5f, 0.25f, 0.05f};
    if (threshold == 0)
        return role == ExtrusionRole::OuterWall;
    return threshold >= 1 && threshold <= 5 && overlap <= bounds[threshold - 1];
}

} // namespace

std::string GCode::extrusion_moves(const ExtrusionPath &path, const std::string &description, double speed,
                                   double e_per_mm, double mm3_per_mm, unsigned int acceleration, bool pa_at_path)
{
    const double F       = speed * 60.;
    const std::string comment = GCodeWriter::full_comments ? description : std::string();
    const std::vector<OverhangEstimator::ProcessedPoint> points = dynamic_overhang_speeds(path, speed, mm3_per_mm);
    if (!points.empty())
        return variable_speed_moves(path, comment, points, F, e_per_mm, mm3_per_mm, acceleration);

    std::string text;
    if (!pa_at_path)
        text += ramp_marker(m_writer.current_feedrate(), F, mm3_per_mm, acceleration, false);
    const std::string cooling_marker =
        cooling_markers_enabled ? tag_extrude_set_speed + (path.role() == ExtrusionRole::OuterWall ? tag_external_perimeter : "")
                                : std::string();
    text += m_writer.set_feedrate(F, {}, cooling_marker);
    text += constant_fan_tags(path);

    const auto  *sloped = dynamic_cast<const ExtrusionPathSloped *>(&path);
    const Points &pts    = path.polyline.points;
    auto extrude_segment = [&](const Point &a, const Point &b) {
        const double length = unscaled(std::sqrt(distance_squared(a, b)));
        if (length < shortest_move)
            return;
        text += m_writer.extrude_xy(point_to_gcode(b), length * e_per_mm, comment, path.no_extrusion);
    };
    if (m_config.enable_arc_fitting.value && !path.polyline.fit_spans.empty() && !m_config.spiral_mode.value &&
        sloped == nullptr) {
        for (const FitSpan &span : path.polyline.fit_spans) {
            if (span.kind == SpanKind::Straight) {
                for (uint64_t k = span.first + 1; k <= span.last && k < pts.size(); ++k)
                    extrude_segment(pts[k - 1], pts[k]);
            } else if (span.is_arc()) {
                const double length = unscaled(span.arc.length);
                if (length < shortest_move)
                    continue;
                const Vec2d center_offset = point_to_gcode(span.arc.center) - point_to_gcode(span.arc.start_point);
                text += m_writer.extrude_arc_xy(point_to_gcode(span.arc.end_point), center_offset, length * e_per_mm,
                                                span.arc.turn == ArcTurn::CounterClockwise, comment, path.no_extrusion);
            }
        }
        return text;
    }
    const double total = sloped ? unscaled(path.polyline.length()) : 0.;
    double       done  = 0.;
    for (size_t i = 1; i < pts.size(); ++i) {
        if (sloped == nullptr) {
            extrude_segment(pts[i - 1], pts[i]);
            continue;
        }
        const double length = unscaled(std::sqrt(distance_squared(pts[i - 1], pts[i])));
        if (length < shortest_move)
            continue;
        done += length;
        const SlopeAt at = slope_at(*sloped, total > 0 ? done / total : 1., m_nominal_z);
        const Vec2d   xy = point_to_gcode(pts[i]);
        text += m_writer.extrude_xyz(Vec3d(xy.x(), xy.y(), at.z), length * e_per_mm * at.e_ratio, comment,
                                     path.no_extrusion);
    }
    return text;
}

std::string GCode::variable_speed_moves(const ExtrusionPath &path, const std::string &comment,
                                        const std::vector<OverhangEstimator::ProcessedPoint> &points, double nominal_f,
                                        double e_per_mm, double mm3_per_mm, unsigned int acceleration)
{
    const ExtrusionRole role = path.role();
    const unsigned int  id   = current_extruder_id();
    const std::string cooling_marker =
        cooling_markers_enabled ? tag_extrude_set_speed + (role == ExtrusionRole::OuterWall ? tag_external_perimeter : "")
                                : std::string();
    const auto *sloped = dynamic_cast<const ExtrusionPathSloped *>(&path);

    std::string text;
    double      F = points.front().speed * 60.;
    text += m_writer.set_feedrate(F, {}, cooling_marker);
    double total = 0.;
    if (sloped != nullptr)
        for (size_t i = 1; i < points.size(); ++i)
            total += unscaled(std::sqrt(distance_squared(points[i - 1].position, points[i].position)));

    const bool overhang_fan = cooling_markers_enabled && m_config.enable_overhang_bridge_fan.get_at(id);
    const int  threshold    = m_config.overhang_fan_threshold.get_at(id);
    bool       previous_fan = overhang_fan && overhang_fan_at(role, threshold, points.front().overlap);
    size_t     previous     = 0;
    double     done         = 0.;
    for (size_t i = 1; i < points.size(); ++i) {
        if (cooling_markers_enabled) {
            if (overhang_fan) {
                const bool fan = overhang_fan_at(role, threshold, points[i].overlap);
                if (previous_fan && fan) {
                    if (!m_overhang_fan_open) {
                        m_overhang_fan_open = true;
                        text += tag_overhang_fan_start + "\n";
                    }
                } else if (m_overhang_fan_open) {
                    m_overhang_fan_open = false;
                    text += tag_overhang_fan_end + "\n";
                }
                previous_fan = fan;
            }
            text += support_interface_fan_tags(role);
        }
        const Vec2d  from   = point_to_gcode(points[previous].position);
        const Vec2d  to     = point_to_gcode(points[i].position);
        const double length = (to - from).norm();
        if (length < shortest_move)
            continue;
        const double new_f = points[i - 1].speed * 60.;
        done += length;
        text += ramp_marker(F, new_f, mm3_per_mm, acceleration, true);
        if (std::abs(F - new_f) > 60.) {
            text += m_writer.set_feedrate(new_f, {}, cooling_marker);
            F = new_f;
        } else if (std::abs(nominal_f - new_f) <= 60.) {
            text += m_writer.set_feedrate(nominal_f, {}, cooling_marker);
            F = nominal_f;
        }
        const double e = length * e_per_mm;
        if (sloped != nullptr) {
            const SlopeAt at = slope_at(*sloped, total > 0 ? done / total : 1., m_nominal_z);
            text += m_writer.extrude_xyz(Vec3d(to.x(), to.y(), at.z), e * at.e_ratio, comment);
        } else {
            text += m_writer.extrude_xy(to, e, comment);
        }
        previous = i;
    }
    return text;
}

} // namespace Zintra
