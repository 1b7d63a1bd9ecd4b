#include "gcode/OverhangEstimator.hpp"

#include "clipping/PolylineClipping.hpp"
#include "gcode/GCode.hpp"
#include "gcode/OverhangSpeedKeys.hpp"
#include "gcode/PathPointProperties.hpp"
#include "print/ExtrusionPath.hpp"
#include "print/Layer.hpp"

#include <algorithm>
#include <cmath>

namespace Zintra {

namespace {

struct SpeedSection
{
    float distance;
    float speed;
};

Vec2d to_mm(const Point &p) { return Vec2d(unscaled(double(p.x)), unscaled(double(p.y))); }

// The islands' outlines as rings with the island on their left.
LinesDistancer outline_distancer(const Layer &layer)
{
    Linefs              lines;
    std::vector<size_t> next;
    auto add_ring = [&](const Polygon &ring, bool counter_clockwise) {
        Points pts = ring.points;
        if (pts.size() < 2)
            return;
        if (ring.is_counter_clockwise() != counter_clockwise)
            std::reverse(pts.begin(), pts.end());
        const size_t first = lines.size();
        for (size_t i = 0; i < pts.size(); ++i) {
            lines.push_back({to_mm(pts[i]), to_mm(pts[(i + 1) % pts.size()])});
            next.push_back(i + 1 < pts.size() ? first + i + 1 : first);
        }
    };
    for (const ExPolygon &island : layer.lslices) {
        add_ring(island.contour, true);
        for (const Polygon &hole : island.holes)
            add_ring(hole, false);
    }
    return LinesDistancer(std::move(lines), std::move(next));
}

// Speed of a distance over the sections, sorted by distance.
float speed_of_distance(const std::vector<SpeedSection> &sections, float unslowed_speed, float distance)
{
    if (distance <= sections.front().distance)
        return std::round(unslowed_speed);
    if (distance >= sections.back().distance)
        return std::round(sections.back().speed);
    size_t k = 0;
    while (k + 2 < sections.size() && sections[k + 1].distance <= distance)
        ++k;
    const SpeedSection &a = sections[k], &b = sections[k + 1];
    const float span = b.distance - a.distance;
    const float w    = span > 0.f ? std::clamp((distance - a.distance) / span, 0.f, 1.f) : 1.f;
    return std::round((1.f - w) * a.speed + w * b.speed);
}

} // namespace

void OverhangEstimator::prepare_layer(const Layer &layer)
{
    m_current_object = layer.object();
    PreviousLayer &previous = m_previous_layers[m_current_object];
    previous = PreviousLayer();
    const Layer *below = layer.layer_below;
    if (below == nullptr)
        return;
    previous.outline = outline_distancer(*below);
    Lines curled;
    for (const CurledSegment &segment : below->curled_segments) {
        curled.emplace_back(segment.a, segment.b);
        previous.curled_heights.push_back(segment.height);
    }
    previous.curled = LinesDistancer(curled);
}

bool OverhangEstimator::has_previous_layer() const
{
    const auto it = m_previous_layers.find(m_current_object);
    return it != m_previous_layers.end() && !it->second.outline.empty();
}

float OverhangEstimator::curled_distance(const PreviousLayer &previous, const Vec2d &current, const Vec2d &next,
                                         float width, float height) const
{
    if (previous.curled.empty() || !(height > 0.f) || !(width > 0.f))
        return 0.f;
    const double reach  = 10. * width;
    const Vec2d  middle = 0.5 * (current + next);
    const Vec2d  middle_units(middle.x() / mm_per_unit, middle.y() / mm_per_unit);
    const double reach_units = reach / mm_per_unit;
    std::vector<size_t> found = previous.curled.segments_within_radius(middle_units, reach_units * reach_units);
    if (found.empty())
        return 0.f;
    const double length = (next - current).norm();
    if (length > 2.) {
        const Vec2d dir    = (next - current) / length;
        const Vec2d normal = Vec2d(-dir.y(), dir.x()) * reach;
        auto corner = [](const Vec2d &p) { return Point(scaled(p.x()), scaled(p.y())); };
        const Polygon band({corner(current + normal), corner(next + normal), corner(next - normal),
                            corner(current - normal)});
        double projected = 0.;
        for (size_t index : found) {
            const Linef &line = previous.curled.lines()[index];
            const Polyline segment{Point(coord_t(line.a.x()), coord_t(line.a.y())),
                                   Point(coord_t(line.b.x()), coord_t(line.b.y()))};
            const Polylines pieces = intersection_polylines(segment, Polygons{band});
            if (pieces.empty() || pieces.back().points.size() < 2)
                continue;
            const Vec2d start = to_mm(pieces.back().points.front()), end = to_mm(pieces.back().points.back());
            projected += std::abs(dir.dot(end - start));
        }
        if (projected < 0.4 * length)
            return 0.f;
    }
    float distance = 0.f;
    for (size_t index : found) {
        const Linef &line = previous.curled.lines()[index];
        const double dist =
            std::sqrt(project_on_segment(middle_units, line.a, line.b).squared_distance) * mm_per_unit;
        const double falloff = 1. - dist / reach;
        distance = std::max(distance, float(previous.curled_heights[index] / (height * 10.) * width * falloff * falloff));
    }
    return distance;
}

std::vector<OverhangEstimator::ProcessedPoint>
OverhangEstimator::estimate_path_speeds(const ExtrusionPath &path, const std::vector<double> &overlap_levels,
                                        const std::vector<SpeedValue> &speeds, float percentage_base,
                                        float unslowed_speed, bool slow_down_for_curled_edges) const
{
    const auto found = m_previous_layers.find(m_current_object);
    // Overlaps are fractions of the width: a path without one has none.
    if (found == m_previous_layers.end() || path.polyline.points.empty() || !(path.width > 0.f))
        return {};
    const PreviousLayer &previous = found->second;

    std::vector<SpeedSection> sections;
    for (size_t i = 0; i < std::min(overlap_levels.size(), speeds.size()); ++i) {
        const float distance = float((1. - overlap_levels[i] / 100.) * path.width);
        const float speed    = speeds[i].percent ? float(percentage_base * speeds[i].value / 100.) : float(speeds[i].value);
        sections.push_back({distance, speed});
    }
    if (sections.empty())
        return {};
    std::stable_sort(sections.begin(), sections.end(), [](const SpeedSection &a, const SpeedSection &b) {
        return a.distance < b.distance || (a.distance == b.distance && a.speed > b.speed);
    });
    for (size_t i = 1; i < sections.size(); ++i)
        if (sections[i].distance == sections[i - 1].distance)
            sections[i].speed = sections[i - 1].speed;
    float slow_distance = -1.f;
    for (const SpeedSection &section : sections)
        if (section.speed <= unslowed_speed) {
            slow_distance = section.distance;
            break;
        }

    const std::vector<PathPointProperties> extended =
        estimate_point_properties(path.polyline.points, previous.outline, path.width, -1., slow_distance);
    std::vector<ProcessedPoint> out;
    out.reserve(extended.size());
    for (size_t i = 0; i < extended.size(); ++i) {
        const PathPointProperties &current = extended[i];
        const PathPointProperties &next    = extended[std::min(i + 1, extended.size() - 1)];
        const float curled = slow_down_for_curled_edges ?
                                 curled_distance(previous, current.point_mm, next.point_mm, path.width, path.height) :
                                 0.f;
        float speed = std::min(speed_of_distance(sections, unslowed_speed, current.edge_distance),
                               speed_of_distance(sections, unslowed_speed, next.edge_distance));
        if (slow_down_for_curled_edges)
            speed = std::min(speed, speed_of_distance(sections, unslowed_speed, curled));
        const float overlap = std::min(1.f - (current.edge_distance + curled) / path.width,
                                       1.f - (next.edge_distance + curled) / path.width);
        out.push_back({Point(scaled(current.point_mm.x()), scaled(current.point_mm.y())), speed, overlap});
    }
    return out;
}

double GCode::overhang_degree_speed(double normal_speed, double overhang_degree) const
{
    return overhang_speed(overhang_degree, normal_speed,
                          [this](const std::string &key) { return m_config.get_abs_value(key); });
}

} // namespace Zintra
