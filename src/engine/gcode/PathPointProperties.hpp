// Per-point distance from the previous layer's outline and turning rate along
// an extrusion path, with points added where the path crosses the outline.
#pragma once

#include "geometry/LinesDistancer.hpp"
#include "geometry/Point.hpp"

#include <vector>

namespace Zintra {

struct PathPointProperties
{
    Vec2d point_mm;
    // Signed distance from the previous layer plus half the flow width; negative inside it.
    float edge_distance = 0.f;
    // Signed turning in radians per mm.
    float turn_rate = 0.f;
};

// max_segment_length <= 0 adds no subdivision points; distance_threshold <= 0
// turns off the threshold tests of the refinement near the outline.
std::vector<PathPointProperties> estimate_point_properties(const Points &path, const LinesDistancer &previous_layer,
                                                           double flow_width, double max_segment_length,
                                                           double distance_threshold);

} // namespace Zintra
