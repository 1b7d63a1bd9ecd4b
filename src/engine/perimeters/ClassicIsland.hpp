// What the classic pass hands from the walls of one island to its gap fill
// and infill boundary, and the run values both use (scaled units).
#pragma once

#include "perimeters/PerimeterGenerator.hpp"

namespace Zintra {

struct ClassicRunValues
{
    coord_t inner_width = 0;
    coord_t inner_spacing = 0;
    coord_t outer_width = 0;
    coord_t outer_spacing = 0;
    // Between the outer wall and the first inner wall.
    coord_t outer_to_inner_spacing = 0;
    coord_t solid_spacing = 0;
    double  min_spacing = 0.;
    double  ext_min_spacing = 0.;
    double  narrow_min_spacing = 0.;
    bool    has_gap_fill = false;
    // Simplification tolerance of the island outlines.
    double resolution = 0.;
};

struct ClassicIsland
{
    // Index of the innermost loop made; -1 without walls.
    int        innermost = -1;
    // The island appended its wall collection to the walls.
    bool       has_walls = false;
    // Inside the innermost shell.
    ExPolygons last;
    ExPolygons gaps;
    ExPolygons top_fills;
    ExPolygons fill_clip;
};

// Gap fill between the island's walls, then its fill surfaces with and
// without the wall overlap.
void finish_classic_island(PerimeterGenerator &generator, const ClassicRunValues &run, ClassicIsland &island);

} // namespace Zintra
