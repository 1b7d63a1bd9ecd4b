// The bed area that extrusions cover, in millimetres, with half the
// extrusion width on every side: used to test whether the wipe tower's
// priming lines lie in the way of the print.
#pragma once

#include "gcode/ToolChangeResult.hpp"
#include "geometry/BoundingBox.hpp"

#include <vector>

namespace Zintra {

class ExtrusionEntity;
class ExtrusionEntityCollection;
class Print;
class PrintObject;

// Undefined for a null entity and for paths without area. Throws RuntimeError
// for an entity kind it does not know.
BoundingBoxf extrusionentity_extents(const ExtrusionEntity *entity);
BoundingBoxf extrusion_collection_extents(const ExtrusionEntityCollection &collection);
BoundingBoxf skirt_extents(const Print &print);
// Object and support layers printed at or below max_print_z, over every instance.
BoundingBoxf object_extents_up_to(const PrintObject &object, double max_print_z);
// The tower's results stand at the origin unrotated; they are rotated by
// `rotation_degrees` about the origin and then moved by `position`.
BoundingBoxf wipe_tower_extents_up_to(const std::vector<std::vector<WipeTower::ToolChangeResult>> &tool_changes,
                                      double rotation_degrees, const Vec2d &position, double max_print_z);
BoundingBoxf wipe_tower_priming_extents(const std::vector<WipeTower::ToolChangeResult> &priming);

} // namespace Zintra
