// The printable bed of a configuration in scaled coordinates, and the
// smallest gap arrangement keeps between objects.
#pragma once

#include "geometry/Point.hpp"
#include "geometry/Polygon.hpp"

namespace Zintra {

class ConfigBase;
class PrintConfig;
class SLAPrinterConfig;

// Millimetre points to scaled points, truncated toward zero.
Points to_scaled_points(const Pointfs &points_mm);

// The points of "printable_area"; else the single point "center"; else none.
Points bed_outline_points(const ConfigBase &config);
Points bed_outline_points(const PrintConfig &config);
Points bed_outline_points(const SLAPrinterConfig &config);

// The printable area with the excluded areas cut out: consecutive fours of
// "bed_exclude_area" points each form one excluded polygon, a shorter rest is
// ignored. When nothing is left the whole printable area is returned.
Polygon printable_bed_polygon(const PrintConfig &config);

// 6 mm, or the extruder clearance radius when printing object by object
// needs more; 0 when the filament printer options are missing.
double minimum_object_gap(const ConfigBase &config);

} // namespace Zintra
