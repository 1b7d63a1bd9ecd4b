// The owning, nestable list of tool paths: a layer region's walls and fills, a
// support layer's extrusions, or a group of paths that must stay together.
#pragma once

#include "print/ExtrusionEntity.hpp"

#include <optional>

namespace Zintra {

class ExtrusionEntityCollection : public ExtrusionEntity
{
public:
    // Owned members in printing order.
    ExtrusionEntitiesPtr entities;
    // Members print in their stored order, and the collection keeps its place among its siblings.
    bool no_sort = false;

    ExtrusionEntityCollection() = default;
    // Clones every member.
    ExtrusionEntityCollection(const ExtrusionEntityCollection &rhs);
    ExtrusionEntityCollection(ExtrusionEntityCollection &&rhs) noexcept;
    ExtrusionEntityCollection &operator=(const ExtrusionEntityCollection &rhs);
    ExtrusionEntityCollection &operator=(ExtrusionEntityCollection &&rhs) noexcept;
    // Clones of the candidates of the role (all for Multiple) in travel order
    // from start_near; the candidates stay the caller's.
    static ExtrusionEntityCollection chained_path_from(const ExtrusionEntitiesPtr &candidates,
                                                       const std::optional<Point> &start_near,
                                                       ExtrusionRole role = ExtrusionRole::Multiple);
    ~ExtrusionEntityCollection() override;

    // None when empty, Multiple when the members differ.
    ExtrusionRole role() const override;
    bool is_collection() const override { return true; }
    bool can_reverse() const override { return !no_sort && m_can_reverse; }
    bool can_sort() const override { return !no_sort; }
    void disable_reverse() override { m_can_reverse = false; }
    ExtrusionEntity *clone() const override { return new ExtrusionEntityCollection(*this); }
    ExtrusionEntity *clone_move() override { return new ExtrusionEntityCollection(std::move(*this)); }
    // Members other than loops turn, then their order does.
    void reverse() override;
    Point first_point() const override { return entities.empty() ? Point() : entities.front()->first_point(); }
    Point last_point() const override { return entities.empty() ? Point() : entities.back()->last_point(); }
    void append_width_polygons(Polygons &out, float scaled_epsilon) const override;
    void append_spacing_polygons(Polygons &out, float scaled_epsilon) const override;
    double min_mm3_per_mm() const override;
    // Not defined for a collection: throws RuntimeError.
    Polyline as_polyline() const override;
    void collect_polylines(Polylines &dst) const override;
    void collect_points(Points &dst) const override;
    // Not defined for a collection: throws RuntimeError.
    double length() const override;
    double total_volume() const override;

    bool empty() const { return entities.empty(); }
    // Deletes the members; the flags stay.
    void clear();
    // Appends a clone of every entity, in order; the source stays the caller's.
    void append(const ExtrusionEntitiesPtr &source);
    // Deletes the member at index and stores a clone of entity there.
    void replace(size_t index, const ExtrusionEntity &entity);
    // Clones of every member that is not a collection, nested ones included;
    // with preserve_ordering a collection that may not be sorted stays whole.
    ExtrusionEntityCollection flatten(bool preserve_ordering = false) const;
    // Members that are not collections, counted through nested collections.
    size_t items_count() const;
    // Exchanges the members and the no_sort flags; the reversal flags stay.
    void swap(ExtrusionEntityCollection &other);

    // Reorders the entities in place along a short travel chain, turning the
    // reversible ones entered from their end; loops keep their direction.
    static void reorder_for_travel(ExtrusionEntitiesPtr &entities, const std::optional<Point> &start = std::nullopt);

private:
    bool m_can_reverse = true;
};

} // namespace Zintra
