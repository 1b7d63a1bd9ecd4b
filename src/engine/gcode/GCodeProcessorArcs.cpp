// G2 and G3 arcs in the centre form: one move record each, with the arc's
// centre and the points the preview draws it through.
#include "gcode/GCodeProcessor.hpp"

#include "geometry/ArcSegment.hpp"

#include <cmath>
#include <numbers>

namespace Zintra {

namespace {

// The largest distance of the drawn chords from the arc.
constexpr float arc_chord_deviation = 0.0125f;

} // namespace

void GCodeProcessor::handle_arc_move(const GCodeReader::GCodeLine &line)
{
    const float area = filament_area();
    ++m_g1_line_id;
    m_time_processor.envelope_enabled = true;
    m_end_position = end_of_move(line);

    if (!line.has(GCodeReader::I) && !line.has(GCodeReader::J))
        return;
    const Vec3f start = Vec3f(float(m_start_position[0]), float(m_start_position[1]), float(m_start_position[2]));
    const Vec3f end = Vec3f(float(m_end_position[0]), float(m_end_position[1]), float(m_end_position[2]));
    const bool  full_turn = line.has(GCodeReader::P);
    // P truncated to an integer must be 1: one full circle, nothing more.
    const float turns = line.value(GCodeReader::P);
    if (full_turn && !(end.x() == start.x() && end.y() == start.y() && turns >= 1.f && turns < 2.f))
        return;

    const float factor = m_units == Units::Inches ? 25.4f : 1.f;
    const Vec3f center(start.x() + factor * line.value(GCodeReader::I), start.y() + factor * line.value(GCodeReader::J),
                       start.z());
    const std::string_view cmd = line.cmd();
    const bool             ccw = cmd[1] == '3';
    m_arc_center    = center;
    m_arc_path_type = ccw ? MovePathType::ArcCCW : MovePathType::ArcCW;

    const float radius = arc_radius(center, start);
    const float sweep  = full_turn ? 2.f * std::numbers::pi_v<float> : arc_sweep_angle(start, end, center, ccw);
    const float length = radius * sweep;
    // Numbers this large are no arc a printer can follow.
    if (!std::isfinite(length) || !std::isfinite(radius))
        return;

    m_interpolation_points.clear();
    if (radius > arc_chord_deviation) {
        float       step  = 2.f * std::acos((radius - arc_chord_deviation) / radius);
        float       count = sweep / step;
        if (!(count <= float(max_arc_interpolation_points))) {
            count = float(max_arc_interpolation_points);
            step  = sweep / count;
        }
        const float z_step = count >= 1.f ? (end.z() - start.z()) / count : end.z() - start.z();
        const size_t n     = size_t(count);
        m_interpolation_points.resize(n);
        const float sx = start.x() - center.x(), sy = start.y() - center.y();
        for (size_t i = 1; i <= n; ++i) {
            const float angle = (ccw ? 1.f : -1.f) * float(i) * step;
            const float c = std::cos(angle), s = std::sin(angle);
            m_interpolation_points[i - 1] =
                Vec3f(center.x() + sx * c - sy * s, center.y() + sx * s + sy * c, start.z() + float(i) * z_step);
        }
    }
    const Vec3f entry = arc_tangent(start, center, ccw);
    const Vec3f exit  = arc_tangent(end, center, ccw);

    if (line.has(GCodeReader::F))
        m_feedrate = line.f() * (1.f / 60.f);

    AxisCoords delta;
    for (size_t a = 0; a < 4; ++a)
        delta[a] = m_end_position[a] - m_start_position[a];
    if (length == 0.f && delta[2] == 0.)
        return;

    const MoveType type  = delta[3] != 0. ? MoveType::Extrude : MoveType::Travel;
    const double   helix = std::sqrt(double(length) * length + delta[2] * delta[2]);
    if (type == MoveType::Extrude)
        settle_extrusion_geometry(helix, delta[3], stored_float(double(area) * delta[3]));

    StraightMove move    = move_for_timers(type, delta);
    move.length          = float(helix);
    move.entry_direction = entry;
    move.exit_direction  = exit;
    m_time_processor.add_arc_move(move, {length, radius});

    detect_seam(type);
    track_spiral_layer(type, delta[2]);
    append_move_record(type, m_arc_path_type);
}

} // namespace Zintra
