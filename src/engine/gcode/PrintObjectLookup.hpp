// Lookups into a print object that the tool ordering and the travel planner
// share: its layers by print height and the extruders its regions print with.
#pragma once

#include <vector>

namespace Zintra {

class Layer;
class PrintObject;
class SupportLayer;

// The layer (support layer) whose print height lies within 1e-4 mm; null for none.
const Layer        *object_layer_at(const PrintObject &object, double print_z);
const SupportLayer *object_support_layer_at(const PrintObject &object, double print_z);
// The highest layer at or below the height (1e-4 mm tolerance); null for none.
const Layer *object_layer_at_or_below(const PrintObject &object, double print_z);
// The zero-based extruders of the walls and infill of the object's regions, sorted and unique.
std::vector<unsigned int> object_region_extruders(const PrintObject &object);

} // namespace Zintra
