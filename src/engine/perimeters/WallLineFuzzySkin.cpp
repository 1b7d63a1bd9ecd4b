#include "perimeters/WallLineFuzzySkin.hpp"

#include "perimeters/ClassicFuzzySkin.hpp"

#include <algorithm>
#include <cmath>

namespace Zintra {

using Arachne::ExtrusionJunction;
using Arachne::ExtrusionJunctions;

void jitter_line_junctions(ExtrusionJunctions &junctions, const FuzzySkinSettings &settings)
{
    // A zero point distance would never advance along a segment.
    if (junctions.size() < 2 || settings.point_distance <= 0)
        return;
    const double point_dist = double(settings.point_distance);
    const double min_dist = point_dist * 3. * 0.25, range = point_dist * 0.5;
    const double thickness = double(settings.thickness);
    double       carry = uniform_random() * min_dist * 0.5;

    ExtrusionJunctions out;
    Point              previous = junctions.front().position;
    for (const ExtrusionJunction &j : junctions) {
        if (j.position == previous) {
            out.push_back(j);
            continue;
        }
        const Vec2d  seg(double(j.position.x - previous.x), double(j.position.y - previous.y));
        const double len = seg.norm();
        const Vec2d  normal(-seg.y() / len, seg.x() / len);
        for (; carry < len; carry += min_dist + uniform_random() * range) {
            const double offset = uniform_random() * 2. * thickness - thickness;
            const Vec2d  shift = seg * (carry / len) + normal * offset;
            out.emplace_back(Point(previous.x + coord_t(shift.x()), previous.y + coord_t(shift.y())), j.width,
                             j.wall_index);
        }
        carry -= len;
        previous = j.position;
    }
    while (out.size() < 3) {
        const size_t index = junctions.size() - 2;
        out.push_back(junctions[index]);
        if (index == 0)
            break;
    }
    if (junctions.front().position == junctions.back().position)
        out.front().position = out.back().position;
    if (out.size() >= 3)
        junctions = std::move(out);
}

namespace {

// Jitters only the runs of the line inside the area; their end points stay on
// the area's edge.
void jitter_inside(Arachne::ExtrusionLine &line, const ExPolygons &area, const FuzzySkinSettings &settings)
{
    Points points;
    points.reserve(line.size());
    for (const ExtrusionJunction &j : line.junctions)
        points.push_back(j.position);
    const std::vector<ClippedPathPoint> marks = split_loop_by_regions(points, area, false);
    if (marks.empty())
        return;
    if (std::all_of(marks.begin(), marks.end(), [](const ClippedPathPoint &m) { return m.inside; })) {
        jitter_line_junctions(line.junctions, settings);
        return;
    }
    const ExtrusionJunctions copy = std::move(line.junctions);
    line.junctions.clear();
    ExtrusionJunctions pending;
    const auto         flush = [&]() {
        line.junctions.push_back(pending.front());
        const ExtrusionJunction last = pending.back();
        jitter_line_junctions(pending, settings);
        line.junctions.insert(line.junctions.end(), pending.begin(), pending.end());
        line.junctions.push_back(last);
        pending.clear();
    };
    for (const ClippedPathPoint &m : marks) {
        const size_t      source = size_t(m.source_index >= 0 ? m.source_index : ~m.source_index);
        ExtrusionJunction junction = copy[std::min(source, copy.size() - 1)];
        junction.position = m.position;
        if (m.inside) {
            pending.push_back(junction);
        } else if (pending.empty()) {
            line.junctions.push_back(junction);
        } else {
            pending.push_back(junction);
            flush();
        }
    }
    if (!pending.empty())
        flush();
}

} // namespace

void fuzzify_wall_line(const PerimeterGenerator &generator, Arachne::ExtrusionLine &line, bool is_contour)
{
    const auto &areas = generator.fuzzy_skin_areas;
    const int   inset = int(line.inset_index);
    if (areas.size() == 1) {
        const FuzzySkinSettings &settings = areas.begin()->first;
        if (settings.applies_to_wall(generator.layer_id, inset, is_contour))
            jitter_line_junctions(line.junctions, settings);
        return;
    }
    for (const auto &[settings, area] : areas)
        if (settings.applies_to_wall(generator.layer_id, inset, is_contour))
            jitter_inside(line, area, settings);
}

} // namespace Zintra
