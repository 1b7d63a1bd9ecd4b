// The extrusions of one region of one island on a layer, walls apart from
// infill, each with the per-copy extruder overrides that apply to it.
#pragma once

#include "gcode/WipingExtrusions.hpp"

#include <vector>

namespace Zintra {

class ExtrusionEntity;
class ExtrusionEntityCollection;

enum class IslandExtrusionKind : int { Perimeters = 0, Infill = 1 };

struct IslandRegionExtrusions
{
    std::vector<const ExtrusionEntity *> perimeter_entities;
    std::vector<const ExtrusionEntity *> infill_entities;
    // Entry k belongs to entity k; a list shorter than its entities leaves the rest without overrides.
    std::vector<const PerCopyExtruders *> infill_copy_extruders;
    std::vector<const PerCopyExtruders *> perimeter_copy_extruders;

    // Adds the collection's members, or the collection whole when it may not be
    // reordered; throws InvalidArgument for an unknown kind.
    void append(IslandExtrusionKind kind, const ExtrusionEntityCollection &collection, const PerCopyExtruders *copy_extruders);
};

} // namespace Zintra
