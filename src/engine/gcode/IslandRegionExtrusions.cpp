#include "gcode/IslandRegionExtrusions.hpp"

#include "platform/Exception.hpp"
#include "print/ExtrusionEntityCollection.hpp"

namespace Zintra {

void IslandRegionExtrusions::append(IslandExtrusionKind kind, const ExtrusionEntityCollection &collection,
                                    const PerCopyExtruders *copy_extruders)
{
    std::vector<const ExtrusionEntity *>  *entities;
    std::vector<const PerCopyExtruders *> *overrides;
    switch (kind) {
    case IslandExtrusionKind::Perimeters:
        entities  = &perimeter_entities;
        overrides = &perimeter_copy_extruders;
        break;
    case IslandExtrusionKind::Infill:
        entities  = &infill_entities;
        overrides = &infill_copy_extruders;
        break;
    default: throw InvalidArgument("Unknown parameter!");
    }
    const size_t old_size = entities->size();
    const size_t added = collection.can_sort() ? collection.entities.size() : 1;
    entities->reserve(old_size + added);
    if (collection.can_sort())
        entities->insert(entities->end(), collection.entities.begin(), collection.entities.end());
    else
        entities->push_back(&collection);
    if (copy_extruders != nullptr) {
        // Earlier entities without overrides get null entries first.
        overrides->resize(old_size, nullptr);
        overrides->resize(old_size + added, copy_extruders);
    }
}

} // namespace Zintra
