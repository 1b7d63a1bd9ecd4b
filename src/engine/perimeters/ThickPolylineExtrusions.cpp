#include "perimeters/ThickPolylineExtrusions.hpp"

#include "print/ExtrusionLoop.hpp"

#include <algorithm>
#include <cmath>

namespace Zintra {

namespace {

constexpr double min_line_length = 100.;
constexpr double width_tolerance_mm = 0.05;
// More pieces than this for one segment would be finer than any extruder resolves.
constexpr size_t max_segment_pieces = 1000;

// Path over lines [first, end); a middle path ends at lines[end].a and weighs
// both end widths, the last one ends at lines[end - 1].b and weighs start widths.
void emit_path(const ThickLines &lines, size_t first, size_t end, bool last, ExtrusionRole role, const Flow &flow,
               ExtrusionPaths &out)
{
    ExtrusionPath path(role);
    Points       &points = path.polyline.points;
    const auto    add = [&points](const Point &p) {
        if (points.empty() || points.back() != p)
            points.push_back(p);
    };
    double length = 0., weighted = 0.;
    for (size_t j = first; j < end; ++j) {
        add(lines[j].a);
        const double l = lines[j].length();
        length += l;
        weighted += l * (last ? lines[j].a_width : 0.5 * (lines[j].a_width + lines[j].b_width));
    }
    add(last ? lines[end - 1].b : lines[end].a);
    if (!(length > min_line_length))
        return;
    const double mean_width = unscaled(weighted / length);
    if (!(mean_width > 0.))
        return;
    const Flow line_flow = flow.with_width(float(mean_width + flow.height * 0.21460183f));
    path.mm3_per_mm = line_flow.mm3_per_mm();
    path.width = line_flow.width;
    path.height = line_flow.height;
    out.push_back(std::move(path));
}

} // namespace

size_t split_thick_line(ThickLines &lines, size_t i, double tolerance)
{
    const ThickLine line = lines[i];
    const double    difference = std::abs(line.a_width - line.b_width);
    const size_t    count = std::min(max_segment_pieces, size_t(std::ceil(difference / tolerance)));
    const double    length = line.length();
    const Vec2d     direction = (Vec2d(double(line.b.x), double(line.b.y)) - Vec2d(double(line.a.x), double(line.a.y))) / length;
    ThickLines      pieces;
    pieces.reserve(count);
    Point  previous = line.a;
    double previous_width = line.a_width;
    for (size_t j = 1; j <= count; ++j) {
        const double along = double(j) * length / double(count);
        Point        p = line.b;
        double       width = line.b_width;
        if (j < count) {
            p = Point(coord_t(double(line.a.x) + direction.x() * along), coord_t(double(line.a.y) + direction.y() * along));
            width = line.a_width + (line.b_width - line.a_width) * along / length;
        }
        pieces.emplace_back(previous, p, previous_width, width);
        previous = p;
        previous_width = width;
    }
    lines.erase(lines.begin() + std::ptrdiff_t(i));
    lines.insert(lines.begin() + std::ptrdiff_t(i), pieces.begin(), pieces.end());
    return count;
}

ExtrusionPaths split_thick_polyline(const ThickPolyline &polyline, ExtrusionRole role, const Flow &flow,
                                    double tolerance)
{
    ExtrusionPaths paths;
    ThickLines     lines = polyline.thicklines();
    if (lines.empty())
        return paths;
    const bool can_split = tolerance > 0.;
    size_t     start = 0;
    // Lines before this index came from a split and are never split again.
    size_t split_end = 0;
    double max_width = lines.front().a_width, min_width = max_width;
    for (size_t i = 0; i < lines.size();) {
        const ThickLine &line = lines[i];
        if (line.length() < min_line_length) {
            ++i;
            continue;
        }
        const double drift = std::max(std::abs(min_width - line.b_width), std::abs(max_width - line.b_width));
        if (drift <= tolerance) {
            max_width = std::max({max_width, line.a_width, line.b_width});
            min_width = std::min({min_width, line.a_width, line.b_width});
            ++i;
            continue;
        }
        if (start != i)
            emit_path(lines, start, i, false, role, flow, paths);
        start = i;
        max_width = min_width = line.a_width;
        if (can_split && i >= split_end && std::abs(line.a_width - line.b_width) > tolerance) {
            split_end = i + split_thick_line(lines, i, tolerance);
            continue;
        }
        ++i;
    }
    if (start < lines.size())
        emit_path(lines, start, lines.size(), true, role, flow, paths);
    return paths;
}

void append_variable_width_extrusions(const ThickPolylines &polylines, ExtrusionRole role, const Flow &flow,
                                      ExtrusionEntitiesPtr &out)
{
    const double tolerance = width_tolerance_mm / mm_per_unit;
    for (const ThickPolyline &polyline : polylines) {
        ExtrusionPaths paths = split_thick_polyline(polyline, role, flow, tolerance);
        if (paths.empty())
            continue;
        if (paths.front().first_point() == paths.back().last_point()) {
            out.push_back(new ExtrusionLoop(std::move(paths), WallLoopRole::enclosing_outline));
            continue;
        }
        for (ExtrusionPath &path : paths)
            out.push_back(new ExtrusionPath(std::move(path)));
    }
}

} // namespace Zintra
