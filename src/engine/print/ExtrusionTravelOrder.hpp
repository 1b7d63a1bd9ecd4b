// Travel order for tool paths: which entity or path to print next and in which
// direction, through the end-point chainer of the geometry floor.
#pragma once

#include "geometry/ShortestPath.hpp"
#include "print/ExtrusionPath.hpp"

namespace Zintra {

// One pair per entity; entities that may not be reversed, loops among them,
// are never reported reversed.
TravelOrder order_extrusion_entities_for_travel(const ExtrusionEntitiesPtr &entities,
                                                const std::optional<Point> &start = std::nullopt);
// Puts the entities in pair order and reverses the flagged ones.
void apply_travel_order(ExtrusionEntitiesPtr &entities, const TravelOrder &order);

// Every path counts as reversible here, whatever its own flag says.
TravelOrder order_extrusion_paths_for_travel(const ExtrusionPaths &paths, const std::optional<Point> &start = std::nullopt);
void reorder_extrusion_paths_for_travel(ExtrusionPaths &paths, const std::optional<Point> &start = std::nullopt);
// Puts the paths in pair order and reverses the flagged ones.
void apply_travel_order(ExtrusionPaths &paths, const TravelOrder &order);

} // namespace Zintra
