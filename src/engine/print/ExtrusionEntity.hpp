// The common interface of every tool path: single paths, chains, loops and the
// owning collections that nest them. Entities live on the heap when a
// collection holds them; clone and clone_move give owning raw pointers that
// the receiving collection deletes.
#pragma once

#include "geometry/Polygon.hpp"
#include "geometry/Polyline.hpp"
#include "print/ExtrusionRole.hpp"

#include <cstdint>
#include <vector>

namespace Zintra {

class ExtrusionEntity
{
public:
    // The wall ring a generator built this entity for; -1 when new. Copies of
    // loops keep it, copies of every other kind start again at -1.
    int32_t inset_idx = -1;

    virtual ExtrusionRole role() const = 0;
    virtual bool is_collection() const { return false; }
    virtual bool is_loop() const { return false; }
    virtual bool can_reverse() const { return true; }
    virtual bool can_sort() const { return true; }
    virtual void disable_reverse() {}
    virtual ExtrusionEntity *clone() const = 0;
    // Takes over this entity's contents.
    virtual ExtrusionEntity *clone_move() = 0;
    virtual ~ExtrusionEntity() = default;
    virtual void reverse() = 0;
    // The origin for an entity without points.
    virtual Point first_point() const = 0;
    virtual Point last_point() const = 0;
    // The area the extrusion's width covers, grown by scaled_epsilon.
    virtual void append_width_polygons(Polygons &out, float scaled_epsilon) const = 0;
    // The area its spacing covers, grown by scaled_epsilon.
    virtual void append_spacing_polygons(Polygons &out, float scaled_epsilon) const = 0;
    virtual double min_mm3_per_mm() const = 0;
    virtual Polyline as_polyline() const = 0;
    virtual void collect_polylines(Polylines &dst) const = 0;
    virtual void collect_points(Points &dst) const = 0;
    Polylines as_polylines() const
    {
        Polylines out;
        collect_polylines(out);
        return out;
    }
    // In units.
    virtual double length() const = 0;
    // In cubic millimetres.
    virtual double total_volume() const = 0;

protected:
    ExtrusionEntity() = default;
    // A copy starts as a new entity; the loop restores the index itself.
    ExtrusionEntity(const ExtrusionEntity &) {}
    ExtrusionEntity &operator=(const ExtrusionEntity &) { return *this; }
};

using ExtrusionEntitiesPtr = std::vector<ExtrusionEntity *>;

} // namespace Zintra
