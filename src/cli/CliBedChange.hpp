// Whether the plates of a project laid out for another printer must shrink
// into the run's bed or be centred on it, and how wide a bed outline is.
#pragma once

#include "config/Config.hpp"
#include "geometry/Point.hpp"

#include <vector>

namespace Zintra {

struct BedSize
{
    int width  = 0;
    int depth  = 0;
    int height = 0;
};

// The points of a point-list option; empty when absent.
std::vector<Vec2d> points_option(const ConfigBase &config, const std::string &key);

// Width and depth from points 0 and 2 of the outline (truncated), height as
// given; zero width and depth for an outline of fewer than three points.
BedSize bed_size_of(const std::vector<Vec2d> &outline, double height);

// 0: nothing to do, 1: centre on a larger bed, 2: shrink into a smaller or
// differently excluded bed. Only a project of the printer family's dialect
// with a known old size is ever moved.
int decide_bed_change(const BedSize &old_size, const BedSize &new_size, bool is_uvl_3mf,
                      const std::vector<Vec2d> &old_exclude_area, const std::vector<Vec2d> &new_exclude_area);

} // namespace Zintra
