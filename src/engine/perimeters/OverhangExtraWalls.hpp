// Extra walls over overhangs: concentric overhang paths grown out of the
// anchored part of an island's infill area into the part over air, printed
// before the island's walls and cut out of the fill surfaces.
#pragma once

#include "geometry/ExPolygon.hpp"
#include "geometry/Polyline.hpp"
#include "print/ExtrusionPath.hpp"
#include "print/Flow.hpp"

#include <utility>
#include <vector>

namespace Zintra {

struct OverhangExtraWalls
{
    // One path list per treated overhang region (possibly empty), in order.
    std::vector<ExtrusionPaths> regions;
    Polygons                    filled;
};

OverhangExtraWalls build_overhang_extra_walls(const ExPolygons &infill_area, const Polygons &lower, int wall_loops,
                                              const Flow &overhang_flow);

struct BridgingDirection
{
    double cost = 0.;
    Vec2d  direction{1., 0.};
};

// How well straight lines can span to_cover from the anchors: the sum over the
// floating edges of their extent across the direction, and the direction.
BridgingDirection estimate_bridging_direction(const Polygons &to_cover, const Polygons &anchors);
BridgingDirection bridging_direction_of_edges(const Lines &floating_edges, const Polygons &overhang_area);

// Axes of the polygons' area in millimetres: the direction of least spread,
// then the other; zero vectors for no area.
std::pair<Vec2f, Vec2f> principal_axes(const Polygons &polygons);

// Paths of the polylines of at least two points; the list is emptied.
void append_polylines_as_paths(ExtrusionPaths &paths, Polylines &polylines, ExtrusionRole role, double mm3_per_mm,
                               float width, float height);

} // namespace Zintra
