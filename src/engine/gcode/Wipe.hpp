// The wipe: the path of the last extrusion, remembered so that the next
// retraction can run part of itself while the nozzle moves back along it.
#pragma once

#include "geometry/Polyline.hpp"

#include <string>
#include <utility>

namespace Zintra {

class GCode;

class Wipe
{
public:
    // Some used extruder wipes.
    bool enabled = false;
    // Scaled, in the generator's frame.
    Polyline path;

    bool has_path() const { return !path.points.empty(); }
    void reset_path() { path = Polyline(); }

    // (length retracted before the wipe, length retracted while wiping), mm.
    std::pair<double, double> retract_split(const GCode &gcode, bool toolchange) const;
    // The wipe moves retracting retract_length on the way; the path is used up.
    std::string wipe(GCode &gcode, double retract_length, bool is_last_retraction);

private:
    static double speed(const GCode &gcode);
    // From the last position back along the remembered path.
    Polyline wipe_polyline(const GCode &gcode) const;
};

} // namespace Zintra
