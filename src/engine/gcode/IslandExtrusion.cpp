// The walls and the infill of one island, region by region, each region
// written under its own settings.
#include "gcode/GCode.hpp"

#include "print/ExtrusionEntityCollection.hpp"
#include "print/PrintRegion.hpp"

namespace Zintra {

namespace {

void apply_region(FullPrintConfig &config, const std::vector<const PrintRegion *> &print_regions, size_t index)
{
    if (index < print_regions.size() && print_regions[index] != nullptr)
        static_cast<PrintRegionConfig &>(config) = print_regions[index]->config();
}

} // namespace

std::string GCode::extrude_perimeters(const std::vector<const PrintRegion *> &print_regions,
                                      const std::vector<IslandRegionExtrusions> &regions)
{
    std::string text;
    for (size_t i = 0; i < regions.size(); ++i) {
        const IslandRegionExtrusions &region = regions[i];
        if (region.perimeter_entities.empty())
            continue;
        apply_region(m_config, print_regions, i);
        for (const ExtrusionEntity *wall : region.perimeter_entities)
            text += extrude_entity(*wall, "perimeter", -1., region.perimeter_entities);
    }
    return text;
}

std::string GCode::extrude_infill(const std::vector<const PrintRegion *> &print_regions,
                                  const std::vector<IslandRegionExtrusions> &regions, bool ironing)
{
    const std::string description = ironing ? "ironing" : "infill";
    std::string       text;
    for (size_t i = 0; i < regions.size(); ++i) {
        ExtrusionEntitiesPtr chosen;
        for (const ExtrusionEntity *entity : regions[i].infill_entities)
            if ((entity->role() == ExtrusionRole::Ironing) == ironing)
                // The chaining only reads and clones its candidates.
                chosen.push_back(const_cast<ExtrusionEntity *>(entity));
        if (chosen.empty())
            continue;
        apply_region(m_config, print_regions, i);
        const ExtrusionEntityCollection ordered = ExtrusionEntityCollection::chained_path_from(chosen, m_last_pos);
        for (const ExtrusionEntity *entity : ordered.entities) {
            const auto *collection = dynamic_cast<const ExtrusionEntityCollection *>(entity);
            if (collection == nullptr) {
                text += extrude_entity(*entity, description, -1.);
                continue;
            }
            const ExtrusionEntityCollection members =
                collection->no_sort ? *collection : ExtrusionEntityCollection::chained_path_from(collection->entities, m_last_pos);
            for (const ExtrusionEntity *member : members.entities)
                text += extrude_entity(*member, description, -1.);
        }
    }
    return text;
}

} // namespace Zintra
