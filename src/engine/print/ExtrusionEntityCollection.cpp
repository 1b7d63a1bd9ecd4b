#include "print/ExtrusionEntityCollection.hpp"

#include "print/ExtrusionTravelOrder.hpp"

#include <limits>

namespace Zintra {

namespace {

void flatten_into(const ExtrusionEntityCollection &collection, bool preserve_ordering, ExtrusionEntitiesPtr &out)
{
    if (preserve_ordering && collection.no_sort) {
        out.push_back(collection.clone());
        return;
    }
    for (const ExtrusionEntity *entity : collection.entities) {
        if (entity->is_collection())
            flatten_into(*static_cast<const ExtrusionEntityCollection *>(entity), preserve_ordering, out);
        else
            out.push_back(entity->clone());
    }
}

} // namespace

ExtrusionEntityCollection::ExtrusionEntityCollection(const ExtrusionEntityCollection &rhs)
    : ExtrusionEntity(rhs), no_sort(rhs.no_sort), m_can_reverse(rhs.m_can_reverse)
{
    entities.reserve(rhs.entities.size());
    for (const ExtrusionEntity *entity : rhs.entities)
        entities.push_back(entity->clone());
}

ExtrusionEntityCollection::ExtrusionEntityCollection(ExtrusionEntityCollection &&rhs) noexcept
    : ExtrusionEntity(rhs), entities(std::move(rhs.entities)), no_sort(rhs.no_sort), m_can_reverse(rhs.m_can_reverse)
{
    rhs.entities.clear();
}

ExtrusionEntityCollection &ExtrusionEntityCollection::operator=(const ExtrusionEntityCollection &rhs)
{
    if (this != &rhs) {
        ExtrusionEntityCollection copy(rhs);
        *this = std::move(copy);
    }
    return *this;
}

ExtrusionEntityCollection &ExtrusionEntityCollection::operator=(ExtrusionEntityCollection &&rhs) noexcept
{
    if (this != &rhs) {
        clear();
        entities = std::move(rhs.entities);
        rhs.entities.clear();
        no_sort       = rhs.no_sort;
        m_can_reverse = rhs.m_can_reverse;
    }
    return *this;
}

ExtrusionEntityCollection::~ExtrusionEntityCollection() { clear(); }

ExtrusionEntityCollection ExtrusionEntityCollection::chained_path_from(const ExtrusionEntitiesPtr &candidates,
                                                                       const std::optional<Point> &start_near,
                                                                       ExtrusionRole role)
{
    ExtrusionEntityCollection out;
    for (const ExtrusionEntity *candidate : candidates)
        if (role == ExtrusionRole::Multiple || candidate->role() == role)
            out.entities.push_back(candidate->clone());
    reorder_for_travel(out.entities, start_near);
    return out;
}

ExtrusionRole ExtrusionEntityCollection::role() const
{
    ExtrusionRole out = ExtrusionRole::None;
    for (const ExtrusionEntity *entity : entities) {
        const ExtrusionRole r = entity->role();
        out = out == ExtrusionRole::None || out == r ? r : ExtrusionRole::Multiple;
    }
    return out;
}

void ExtrusionEntityCollection::reverse()
{
    for (ExtrusionEntity *entity : entities)
        if (!entity->is_loop())
            entity->reverse();
    std::reverse(entities.begin(), entities.end());
}

void ExtrusionEntityCollection::append_width_polygons(Polygons &out, float scaled_epsilon) const
{
    for (const ExtrusionEntity *entity : entities)
        entity->append_width_polygons(out, scaled_epsilon);
}

void ExtrusionEntityCollection::append_spacing_polygons(Polygons &out, float scaled_epsilon) const
{
    for (const ExtrusionEntity *entity : entities)
        entity->append_spacing_polygons(out, scaled_epsilon);
}

double ExtrusionEntityCollection::min_mm3_per_mm() const
{
    double out = std::numeric_limits<double>::max();
    for (const ExtrusionEntity *entity : entities)
        out = std::min(out, entity->min_mm3_per_mm());
    return out;
}

Polyline ExtrusionEntityCollection::as_polyline() const
{
    throw RuntimeError("Calling as_polyline() on a ExtrusionEntityCollection");
}

void ExtrusionEntityCollection::collect_polylines(Polylines &dst) const
{
    for (const ExtrusionEntity *entity : entities)
        entity->collect_polylines(dst);
}

void ExtrusionEntityCollection::collect_points(Points &dst) const
{
    for (const ExtrusionEntity *entity : entities)
        entity->collect_points(dst);
}

double ExtrusionEntityCollection::length() const
{
    throw RuntimeError("Calling length() on a ExtrusionEntityCollection");
}

double ExtrusionEntityCollection::total_volume() const
{
    double out = 0.;
    for (const ExtrusionEntity *entity : entities)
        out += entity->total_volume();
    return out;
}

void ExtrusionEntityCollection::clear()
{
    for (ExtrusionEntity *entity : entities)
        delete entity;
    entities.clear();
}

void ExtrusionEntityCollection::replace(size_t index, const ExtrusionEntity &entity)
{
    if (index >= entities.size())
        throw OutOfRange("ExtrusionEntityCollection::replace: index out of range");
    ExtrusionEntity *copy = entity.clone();
    delete entities[index];
    entities[index] = copy;
}

void ExtrusionEntityCollection::append(const ExtrusionEntitiesPtr &source)
{
    entities.reserve(entities.size() + source.size());
    for (const ExtrusionEntity *entity : source)
        entities.push_back(entity->clone());
}

ExtrusionEntityCollection ExtrusionEntityCollection::flatten(bool preserve_ordering) const
{
    ExtrusionEntityCollection out;
    flatten_into(*this, preserve_ordering, out.entities);
    return out;
}

size_t ExtrusionEntityCollection::items_count() const
{
    size_t count = 0;
    for (const ExtrusionEntity *entity : entities)
        count += entity->is_collection() ? static_cast<const ExtrusionEntityCollection *>(entity)->items_count() : 1;
    return count;
}

void ExtrusionEntityCollection::swap(ExtrusionEntityCollection &other)
{
    std::swap(entities, other.entities);
    std::swap(no_sort, other.no_sort);
}

void ExtrusionEntityCollection::reorder_for_travel(ExtrusionEntitiesPtr &entities, const std::optional<Point> &start)
{
    apply_travel_order(entities, order_extrusion_entities_for_travel(entities, start));
}

} // namespace Zintra
