// The loop tree of one island turned into extrusion entities in printing
// order, with overhanging pieces split off and graded.
#pragma once

#include "perimeters/ClassicWallLoop.hpp"
#include "perimeters/PerimeterGenerator.hpp"

namespace Zintra {

// One tree level; thin_walls are taken at the top level and left empty. The
// steep flags are shared by the island and may only be raised here.
ExtrusionEntityCollection traverse_classic_wall_loops(const PerimeterGenerator &generator,
                                                      const ClassicWallLoops &loops, ThickPolylines &thin_walls,
                                                      bool &steep_outline, bool &steep_hole);

} // namespace Zintra
