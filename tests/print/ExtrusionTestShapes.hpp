// Small tool paths shared by the extrusion tests.
#pragma once

#include "print/ExtrusionLoop.hpp"

namespace Zintra::test {

inline ExtrusionPath make_path(const Points &points, ExtrusionRole role = ExtrusionRole::InnerWall)
{
    ExtrusionPath path(role);
    path.polyline   = Polyline(points);
    path.mm3_per_mm = 0.05;
    path.width      = 0.45f;
    path.height     = 0.2f;
    return path;
}

// A counter-clockwise square loop of side `side` units from the origin, as one path.
inline ExtrusionLoop make_square_loop(coord_t side, ExtrusionRole role = ExtrusionRole::OuterWall)
{
    return ExtrusionLoop(ExtrusionPaths{ make_path({ { 0, 0 }, { side, 0 }, { side, side }, { 0, side }, { 0, 0 } }, role) });
}

} // namespace Zintra::test
