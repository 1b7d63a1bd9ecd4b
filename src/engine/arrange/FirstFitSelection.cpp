#include "arrange/FirstFitSelection.hpp"

namespace Zintra::arrangement::libnest2d {

bool default_sort_order(const Item &a, const Item &b)
{
    if (a.priority != b.priority)
        return a.priority > b.priority;
    if (a.bed_temp != b.bed_temp)
        return a.bed_temp > b.bed_temp;
    if (a.height != b.height)
        return a.height < b.height;
    return a.area() > b.area();
}

bool is_fixed_not_wipe_tower(const Item &item) { return item.is_fixed && !item.is_wipe_tower; }

bool overlaps_any(const Item &item, const ItemRefs &others)
{
    const ExPolygons own{ item.transformed_outline() };
    for (const Item *other : others)
        for (const ExPolygon &common : intersection_to_expolygons(own, ExPolygons{ other->transformed_outline() }))
            if (common.area() > 0.)
                return true;
    return false;
}

} // namespace Zintra::arrangement::libnest2d
