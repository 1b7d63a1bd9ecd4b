#include "gcode/CutterPath.hpp"

#include "gcode/GCode.hpp"
#include "print/Print.hpp"

#include <algorithm>
#include <cmath>

namespace Zintra {

namespace {

constexpr double bed_right_x = 255;
constexpr double margin      = 2;

using Range = std::pair<double, double>;

// Merges the range into every listed range it overlaps (closed intervals).
void merge_range(std::vector<Range> &ranges, Range range)
{
    std::vector<Range> kept;
    for (const Range &other : ranges) {
        if (other.first <= range.second && range.first <= other.second) {
            range.first  = std::min(range.first, other.first);
            range.second = std::max(range.second, other.second);
        } else {
            kept.push_back(other);
        }
    }
    kept.push_back(range);
    ranges = std::move(kept);
}

} // namespace

std::vector<Vec2d> plan_cutter_path(const Vec2d &start, const Vec2d &end, double cutter_y,
                                    const std::vector<BoundingBoxf> &object_boxes)
{
    bool               from_left_allowed = true;
    std::vector<Range> ranges;
    for (const BoundingBoxf &box : object_boxes) {
        if (box.min.x() < start.x() && box.min.y() < cutter_y)
            from_left_allowed = false;
        merge_range(ranges, {box.min.x() - margin, box.max.x() + margin});
    }
    std::sort(ranges.begin(), ranges.end());
    std::vector<Range> free_ranges;
    double             previous_end = 0;
    for (const Range &range : ranges) {
        if (range.first > previous_end)
            free_ranges.emplace_back(previous_end, range.first);
        previous_end = std::max(previous_end, range.second);
    }
    free_ranges.emplace_back(previous_end, bed_right_x);

    double path_x = bed_right_x;
    for (const Range &free : free_ranges) {
        if (free.first > end.x()) {
            if (free.first - end.x() <= std::abs(end.x() - path_x))
                path_x = free.first;
            break;
        }
        if (end.x() <= free.second) {
            path_x = end.x();
            break;
        }
        if (from_left_allowed || free.second >= start.x())
            path_x = free.second;
    }
    if (path_x < start.x())
        return {Vec2d(start.x(), cutter_y), Vec2d(path_x, cutter_y), Vec2d(path_x, end.y())};
    return {Vec2d(path_x, 0), Vec2d(path_x, 0), Vec2d(path_x, end.y())};
}

std::vector<Vec2d> GCode::cutter_path(const Print &print)
{
    const PrintConfig &config = print.config();
    if (config.start_end_points.values.size() != 2 || config.bed_exclude_area.values.size() != 4)
        return {Vec2d(54, 0), Vec2d(54, 0), Vec2d(54, 245)};
    const double              cutter_y = config.bed_exclude_area.values[2].y() + 2;
    std::vector<BoundingBoxf> boxes;
    for (const PrintObject *object : print.objects()) {
        if (object->instances().empty())
            continue;
        const BoundingBoxf3 box = get_bounding_box(object->instances().front());
        boxes.emplace_back(Vec2d(box.min.x(), box.min.y()), Vec2d(box.max.x(), box.max.y()));
    }
    return plan_cutter_path(config.start_end_points.values[0], config.start_end_points.values[1], cutter_y, boxes);
}

} // namespace Zintra
