// One footprint handed to the nesting engine, or one obstacle that stays where
// it is: the outline, where it sits and how it is turned, the plate it goes on
// and the filament facts that order and score items.
#pragma once

#include "geometry/ExPolygon.hpp"
#include "geometry/Point.hpp"

#include <functional>
#include <string>
#include <vector>

namespace Zintra::arrangement {

struct ArrangePolygon
{
    // Footprint about the object's own origin; only the contour is nested.
    ExPolygon        poly;
    // Scaled units; on return the placement found.
    Point            translation{ 0, 0 };
    // Radians about z; on return the rotation found.
    double           rotation = 0.;
    // How far the outline grows while nesting (half the wanted spacing).
    coord_t          inflation = 0;
    // Plate index: -1 takes no part on entry and means "fits nowhere" on return.
    int              bed_idx = -1;
    int              priority = 0;
    // Callers' note of a locked plate; the engine does not read it.
    int              locked_plate = -1;
    // A region (excluded, non-preferred, wipe tower), not an object.
    bool             is_virtual = false;
    bool             is_extrusion_cali_region = false;
    bool             is_wipe_tower = false;
    bool             uses_tree_supports = false;
    int              plate_row = 0;
    int              plate_col = 0;
    // 1-based extruder numbers; the first one orders items.
    std::vector<int> extrude_ids;
    int              filament_temp_type = -1;
    // Bed temperature of the first layer; orders and scores items.
    int              first_bed_temp = 0;
    int              print_temp = 0;
    // Bed temperature of the later layers.
    int              bed_temp = 0;
    int              first_print_temp = 0;
    int              vitrification_temp = 0;
    // On entry the caller's index; on return the order in which it was placed.
    int              item_id = 0;
    int              setter_applied = 0;
    // Millimetres.
    double           height = 0.;
    // Millimetres of clearance callers turn into inflation.
    double           extra_clearance = 0.;
    std::string      name;
    std::vector<double> rotation_choices{ 0. };
    // Applies a result to the model; called by callers, never by the engine.
    std::function<void(const ArrangePolygon &)> setter;
};

using ArrangePolygons = std::vector<ArrangePolygon>;

} // namespace Zintra::arrangement
