#include "perimeters/ClassicFuzzySkin.hpp"

#include "clipping/ClipperLibZ.hpp"

#include <algorithm>
#include <cmath>

namespace Zintra {

bool ClassicWallLoop::has_no_inner_outline() const
{
    return is_outline &&
           std::none_of(children.begin(), children.end(), [](const ClassicWallLoop &c) { return c.is_outline; });
}

void jitter_points(Points &points, bool closed, const FuzzySkinSettings &settings)
{
    const size_t count = points.size();
    const double spacing = double(settings.point_distance);
    if (count < 2 || !(spacing > 0.))
        return;
    const double thickness = double(settings.thickness);
    double       along = uniform_random() * (3. * spacing / 4.) / 2.;
    Points       out;
    for (size_t i = closed ? 0 : 1; i < count; ++i) {
        const Point &from = points[(i + count - 1) % count];
        const Point &to = points[i];
        const Vec2d  d(double(to.x - from.x), double(to.y - from.y));
        const double length = d.norm();
        const Vec2d  normal = length > 0. ? Vec2d(-d.y() / length, d.x() / length) : Vec2d(0., 0.);
        for (; along < length; along += uniform_random() * spacing / 2. + 3. * spacing / 4.) {
            const double side = uniform_random() * 2. * thickness - thickness;
            const Vec2d  p = Vec2d(double(from.x), double(from.y)) + (along / length) * d + side * normal;
            out.emplace_back(coord_t(p.x()), coord_t(p.y()));
        }
        along -= length;
    }
    while (out.size() < 3) {
        out.push_back(points[count - 2]);
        if (count == 2)
            break;
    }
    if (out.size() >= 3)
        points = std::move(out);
}

std::vector<ClippedPathPoint> split_loop_by_regions(const Points &points, const ExPolygons &areas, bool closed)
{
    if (points.empty())
        return {};
    std::vector<ClipperLib_Z::ClipPoint> path;
    path.reserve(points.size() + 1);
    for (const Point &p : points)
        path.emplace_back(p.x, p.y, int64_t(path.size()));
    if (closed)
        path.emplace_back(points.front().x, points.front().y, int64_t(path.size()));
    return clip_extrusion(path, areas, closed);
}

namespace {

// Jitters only the stretches of the loop inside the area; the crossing points stay exact.
void jitter_inside(Points &loop, const ExPolygons &area, const FuzzySkinSettings &settings)
{
    const std::vector<ClippedPathPoint> tagged = split_loop_by_regions(loop, area, true);
    // Nothing inside leaves the loop as it is.
    if (tagged.empty())
        return;
    if (std::all_of(tagged.begin(), tagged.end(), [](const ClippedPathPoint &p) { return p.inside; })) {
        jitter_points(loop, true, settings);
        return;
    }
    Points     out, run;
    const auto emit_run = [&]() {
        const Point first = run.front(), last = run.back();
        jitter_points(run, false, settings);
        out.push_back(first);
        out.insert(out.end(), run.begin(), run.end());
        out.push_back(last);
        run.clear();
    };
    for (const ClippedPathPoint &p : tagged) {
        if (p.inside) {
            run.push_back(p.position);
        } else if (run.empty()) {
            out.push_back(p.position);
        } else {
            run.push_back(p.position);
            emit_run();
        }
    }
    if (!run.empty()) {
        run.push_back(tagged.front().position);
        emit_run();
    }
    loop = std::move(out);
}

} // namespace

const Polygon &fuzzify_wall_loop(const PerimeterGenerator &generator, const ClassicWallLoop &loop, Polygon &out)
{
    const auto &areas = generator.fuzzy_skin_areas;
    if (areas.size() == 1) {
        const FuzzySkinSettings &settings = areas.begin()->first;
        if (!settings.applies_to_wall(generator.layer_id, loop.depth, loop.is_outline))
            return loop.polygon;
        out = loop.polygon;
        jitter_points(out.points, true, settings);
        return out;
    }
    std::vector<const FuzzySkinAreas::value_type *> selected;
    for (const auto &entry : areas)
        if (entry.first.applies_to_wall(generator.layer_id, loop.depth, loop.is_outline))
            selected.push_back(&entry);
    if (selected.empty())
        return loop.polygon;
    out = loop.polygon;
    for (const auto *entry : selected)
        jitter_inside(out.points, entry->second, entry->first);
    return out;
}

} // namespace Zintra
