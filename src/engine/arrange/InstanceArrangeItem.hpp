// The arrangement item of one model instance: its footprint and position,
// the facts that order and score it (filament temperatures and class, brim,
// tree supports, height, name) and the setter that writes a result back.
#pragma once

#include "arrange/ArrangePolygon.hpp"

#include <set>

namespace Zintra {

class DynamicPrintConfig;
class ModelInstance;

// 0 when only high-temperature filaments (0) are in the set, 1 when only low
// ones (1); 2 for both, neither or an empty set.
int combined_temperature_class(const std::set<int> &classes);

// Turns the instance about z and moves it in x and y to the item's placement
// (z stays); its object's boxes become stale.
void apply_arrange_placement(ModelInstance &instance, const arrangement::ArrangePolygon &item);

// Footprint, position, extruders, bed 0 and the setter.
arrangement::ArrangePolygon get_arrange_poly(ModelInstance *instance, const DynamicPrintConfig &config);
// The base item with temperatures of the bed type and first filament, the
// temperature class, brim width, tree-support flag, height and name.
arrangement::ArrangePolygon get_instance_arrange_poly(ModelInstance *instance, const DynamicPrintConfig &config);

} // namespace Zintra
