// The skirt's loops around a hull, counted against a minimum filament length
// per extruder.
#pragma once

#include "geometry/Polygon.hpp"
#include "print/ExtrusionEntityCollection.hpp"

#include <functional>
#include <vector>

namespace Zintra {

struct SkirtLoopSettings
{
    // Scaled units, single precision as the distances grow in it.
    float  spacing = 0.f;
    float  width   = 0.f;
    double mm3_per_mm = 0.;
    float  height  = 0.f;
    int    loops   = 0;
    // Millimetres of filament each extruder must use; 0 disables the rule.
    double min_length = 0.;
    // Millimetres of filament per millimetre of skirt, per extruder in use.
    std::vector<double> filament_per_mm;
};

// Appends the loops, innermost first, each one spacing further out than the
// last; distance starts at the gap before the first loop and is left at the
// last loop's. An offset that leaves nothing ends the loops.
void append_skirt_loops(const Polygon &hull, float &distance, const SkirtLoopSettings &settings, ExtrusionEntityCollection &out,
                        const std::function<void()> &throw_if_canceled);

// The hull grown by distance with the skirt's round joins, as outlines.
Polygons grow_skirt_hull(const Polygon &hull, float distance);

} // namespace Zintra
