// Arranging a whole model: every instance on one bed, or copies of the whole
// model laid out by the nesting; and the plain duplication of instances.
#pragma once

#include "arrange/ArrangeParams.hpp"
#include "arrange/ArrangePolygon.hpp"

#include <functional>
#include <vector>

namespace Zintra {
class Model;
class ModelInstance;
} // namespace Zintra

namespace Zintra::arrangement {

// Called for an item that did not land on bed 0; may be empty.
using VirtualBedFn = std::function<void(const ArrangePolygon &)>;

// One item per instance, on bed 0; instances receives the instances in the same order.
ArrangePolygons get_model_arrange_items(const Model &model, std::vector<ModelInstance *> &instances);
// Writes placed items back; true when every item landed on bed 0.
bool apply_arrange_items(const ArrangePolygons &items, const std::vector<ModelInstance *> &instances, VirtualBedFn virtual_bed_fn);
// One item whose outline is the convex hull of every placed instance footprint.
ArrangePolygon model_footprint(const Model &model);
// Replaces every object's instances by one copy per arranged item, shifted by
// the item's translation; no copies leave the model as it is.
void duplicate_by_arrangement(Model &model, const ArrangePolygons &copies, VirtualBedFn virtual_bed_fn);
// Adds count - 1 copies of every instance where it stands.
void duplicate_instances(Model &model, size_t count);

// Arranges every instance of the model on the bed; true when all fit on bed 0.
bool arrange_objects(Model &model, const Points &bed, const ArrangeParams &params, VirtualBedFn virtual_bed_fn = {});
// Lays out copies_count copies of the whole model on the bed.
void duplicate(Model &model, size_t copies_count, const Points &bed, const ArrangeParams &params,
               VirtualBedFn virtual_bed_fn = {});

} // namespace Zintra::arrangement
