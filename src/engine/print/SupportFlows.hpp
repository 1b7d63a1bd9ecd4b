// The flows of an object's support extrusions: base, first layer and interface.
#pragma once

#include "print/Flow.hpp"

namespace Zintra {

class PrintConfig;
class PrintObject;

// The nozzle diameter of a one-based extruder number; the first nozzle when the number is out of range.
float nozzle_diameter_of(const PrintConfig &config, int extruder_number);

// A layer height that is not positive takes the object's (first-layer) height.
Flow support_material_flow(const PrintObject &object, float layer_height = 0.f);
Flow support_material_1st_layer_flow(const PrintObject &object, float layer_height = 0.f);
Flow support_material_interface_flow(const PrintObject &object, float layer_height = 0.f);

} // namespace Zintra
