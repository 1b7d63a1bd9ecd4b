#include "print/ExtrusionTravelOrder.hpp"

namespace Zintra {

TravelOrder order_extrusion_entities_for_travel(const ExtrusionEntitiesPtr &entities, const std::optional<Point> &start)
{
    TravelOrder order = chain_by_end_points(
        entities.size(),
        [&entities](size_t i, bool last) { return last ? entities[i]->last_point() : entities[i]->first_point(); },
        [&entities](size_t i) { return entities[i]->can_reverse(); }, start);
    for (auto &[index, reversed] : order)
        if (entities[index]->is_loop())
            reversed = false;
    return order;
}

void apply_travel_order(ExtrusionEntitiesPtr &entities, const TravelOrder &order)
{
    ExtrusionEntitiesPtr ordered;
    ordered.reserve(order.size());
    for (const auto &[index, reversed] : order) {
        ordered.push_back(entities[index]);
        if (reversed)
            ordered.back()->reverse();
    }
    entities = std::move(ordered);
}

TravelOrder order_extrusion_paths_for_travel(const ExtrusionPaths &paths, const std::optional<Point> &start)
{
    return chain_by_end_points(
        paths.size(), [&paths](size_t i, bool last) { return last ? paths[i].last_point() : paths[i].first_point(); },
        CanReverseFn(), start);
}

void reorder_extrusion_paths_for_travel(ExtrusionPaths &paths, const std::optional<Point> &start)
{
    apply_travel_order(paths, order_extrusion_paths_for_travel(paths, start));
}

void apply_travel_order(ExtrusionPaths &paths, const TravelOrder &order)
{
    if (paths.empty())
        return;
    ExtrusionPaths ordered;
    ordered.reserve(order.size());
    for (const auto &[index, reversed] : order) {
        ordered.push_back(std::move(paths[index]));
        if (reversed)
            ordered.back().reverse();
    }
    paths = std::move(ordered);
}

} // namespace Zintra
