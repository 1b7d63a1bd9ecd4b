// Records of the model's process-wide digests of the current settings: the
// filament facts per extruder and the print speeds with the usable bed.
#pragma once

#include "geometry/Polygon.hpp"

#include <string>

namespace Zintra {

struct ExtruderFilamentInfo
{
    std::string filament_type;
    int         bed_temperature    = 0;
    double      nozzle_temperature = 0.;
};

// mm/s; every speed starts at 0.
struct PrintSpeedTable
{
    double  inner_wall_speed            = 0.;
    double  outer_wall_speed            = 0.;
    double  sparse_infill_speed         = 0.;
    double  internal_solid_infill_speed = 0.;
    double  top_surface_speed           = 0.;
    double  support_speed               = 0.;
    double  small_perimeter_speed       = 0.;
    double  max_speed                   = 0.;
    Polygon bed_poly;
};

} // namespace Zintra
