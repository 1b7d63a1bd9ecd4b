#include "gcode/SpiralVase.hpp"

namespace Zintra {

SpiralVase::SpiralVase(const PrintConfig &config) : m_config(config), m_smooth_spiral(config.spiral_mode_smooth.value)
{
    m_reader.apply_config(config);
    m_reader.set_z(float(config.z_offset.value));
}

std::optional<SpiralVase::NearestPoint> SpiralVase::nearest_point_on_polyline(const Vec2f &point,
                                                                             const std::vector<Vec2f> &polyline)
{
    if (polyline.size() < 2)
        return std::nullopt;
    NearestPoint best;
    bool         found = false;
    for (size_t i = 0; i + 1 < polyline.size(); ++i) {
        const Vec2f a = polyline[i];
        const Vec2f ab = polyline[i + 1] - a;
        const float length_sq = ab.squaredNorm();
        const float t = length_sq > 0.f ? std::clamp((point - a).dot(ab) / length_sq, 0.f, 1.f) : 0.f;
        const Vec2f foot     = a + t * ab;
        const float distance = (point - foot).norm();
        if (!found || distance < best.distance) {
            best  = {foot, distance};
            found = true;
        }
    }
    return best;
}

std::string SpiralVase::process_layer(const std::string &gcode, bool last_layer)
{
    const auto pass_through = [&] {
        m_reader.parse_buffer(gcode, [](GCodeReader &, const GCodeReader::GCodeLine &) {});
        return gcode;
    };
    if (!m_enabled)
        return pass_through();

    // Measure the layer on a copy of the reader so the real position stays.
    float total_length = 0.f;
    float layer_height = 0.f;
    float z            = 0.f;
    bool  z_found      = false;
    {
        GCodeReader measure = m_reader;
        measure.parse_buffer(gcode, [&](GCodeReader &reader, const GCodeReader::GCodeLine &line) {
            if (!line.cmd_is("G1"))
                return;
            if (line.extruding(reader)) {
                total_length += line.dist_XY(reader);
            } else if (line.has(GCodeReader::Z)) {
                layer_height += line.dist_Z(reader);
                if (!z_found) {
                    z       = line.new_Z(reader);
                    z_found = true;
                }
            }
        });
    }
    // Without a layer-change Z move or without extrusion there is no spiral to make.
    if (!z_found || !(total_length > 0.f))
        return pass_through();
    const float start_z = z - layer_height;

    const bool relative_e = m_config.use_relative_e_distances.value;
    const bool ramp_in    = m_transition_layer && relative_e;
    const bool ramp_out   = last_layer && relative_e;
    Vec2f      last_point = m_previous_layer && !m_previous_layer->empty() ? m_previous_layer->back() : Vec2f::Zero();
    float      covered    = 0.f;
    std::vector<Vec2f> points;
    std::string        out;
    std::string        ramp_out_text;
    out.reserve(gcode.size() + gcode.size() / 4);

    m_reader.parse_buffer(gcode, [&](GCodeReader &reader, const GCodeReader::GCodeLine &read) {
        const auto keep = [&] {
            out += read.raw();
            out += '\n';
            if (ramp_out) {
                ramp_out_text += read.raw();
                ramp_out_text += '\n';
            }
        };
        if (!read.cmd_is("G1"))
            return keep();
        if (read.retracting(reader))
            return;
        const bool  extruding = read.extruding(reader);
        const float distance  = read.dist_XY(reader);
        if (extruding && distance < 1e-4f)
            return;
        GCodeReader::GCodeLine line = read;
        if (line.has(GCodeReader::Z)) {
            line.set(GCodeReader::Z, start_z);
            out += line.raw();
            out += '\n';
            return;
        }
        if (!line.has(GCodeReader::X) && !line.has(GCodeReader::Y))
            return keep();
        if (!extruding || !(distance > 0.f))
            return;
        covered += distance;
        const float f = covered / total_length;
        if (ramp_in)
            line.set(GCodeReader::E, line.e() * f, 5);
        if (ramp_out) {
            GCodeReader::GCodeLine tail = line;
            tail.set(GCodeReader::E, line.e() * (1.f - f), 5);
            ramp_out_text += tail.raw();
            ramp_out_text += '\n';
        }
        line.set(GCodeReader::Z, start_z + f * layer_height);
        bool emptied = false;
        if (m_smooth_spiral) {
            const Vec2f p(line.x(), line.y());
            points.push_back(p);
            std::optional<NearestPoint> nearest;
            if (m_previous_layer)
                nearest = nearest_point_on_polyline(p, *m_previous_layer);
            if (nearest && nearest->distance < m_max_xy_smoothing) {
                const Vec2f target = nearest->point * (1.f - f) + p * f;
                if ((target - last_point).norm() < 0.001f) {
                    emptied = true;
                } else {
                    line.set(GCodeReader::X, target.x());
                    line.set(GCodeReader::Y, target.y());
                    line.set(GCodeReader::E, line.e() * (target - last_point).norm() / distance, 5);
                    last_point = target;
                }
            } else {
                last_point = p;
            }
        }
        if (!emptied)
            out += line.raw();
        out += '\n';
    });
    m_previous_layer = std::move(points);
    return out + ramp_out_text;
}

} // namespace Zintra
