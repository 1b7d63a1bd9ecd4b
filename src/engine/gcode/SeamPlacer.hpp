// Where every closed wall loop of every object layer begins: prepared once per
// export for the whole print, read while the layers are written.
#pragma once

#include "gcode/SeamRecords.hpp"

#include <functional>
#include <unordered_map>

namespace Zintra {

class ExtrusionLoop;
class Layer;
class Print;
class PrintObject;

class SeamPlacer
{
public:
    // Rebuilds the seams of every object; cancel_check throws to stop.
    void prepare(const Print &print, const std::function<void()> &cancel_check);

    // Starts the loop at its seam and returns the seam's unsupported distance.
    // A loop of an unprepared object, of a layer outside it or without points
    // starts at the point nearest to last_position instead (fully supported).
    float place_seam_on_loop(const Layer &layer, ExtrusionLoop &loop, const Point &last_position) const;

    std::unordered_map<const PrintObject *, ObjectSeamData> object_seams;
};

} // namespace Zintra
