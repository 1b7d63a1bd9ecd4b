// One item of the nesting engine: an outline, where it sits and how it is
// turned, and the filaments it prints with.
#pragma once

#include "geometry/ExPolygon.hpp"
#include "geometry/Point.hpp"

#include <vector>

namespace Zintra::arrangement {

struct ArrangePolygon
{
    ExPolygon        poly;
    // Scaled units.
    Point            translation{ 0, 0 };
    // Radians about z.
    double           rotation = 0.;
    // 1-based extruder numbers.
    std::vector<int> extrude_ids;
};

} // namespace Zintra::arrangement
