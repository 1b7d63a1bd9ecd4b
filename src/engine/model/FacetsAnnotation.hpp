// The painted facets of one kind of paint of a volume, kept only in the
// serialized form of the triangle selector, with a change stamp.
#pragma once

#include "model/ObjectBase.hpp"
#include "model/TriangleSelector.hpp"

#include <string>

namespace Zintra {

class ModelVolume;

class FacetsAnnotation final : public ObjectWithTimestamp
{
public:
    FacetsAnnotation() = default;
    explicit FacetsAnnotation(ObjectID id) : ObjectWithTimestamp(id) {}
    FacetsAnnotation(const FacetsAnnotation &) = default;
    // Copies record and stamp, never the id; equal stamps mean equal records.
    FacetsAnnotation &operator=(const FacetsAnnotation &rhs);

    const TriangleSelector::SerializedData &get_data() const { return m_data; }
    // The id too: used where a copy must keep being recognised.
    void copy_from(const FacetsAnnotation &other)
    {
        copy_id(other);
        copy_timestamp(other);
        m_data = other.m_data;
    }
    void set_new_unique_id() { assign_fresh_id(); }

    // Stores the selector's state; true when it differed from the stored one.
    bool set(const TriangleSelector &selector);
    bool equals(const FacetsAnnotation &other) const { return m_data == other.m_data; }
    bool has_facets(FacetState state) const { return TriangleSelector::has_state_in(m_data, state); }
    void reset();
    void reserve(int triangles) { m_data.facet_entries.reserve(triangles); }
    bool empty() const { return m_data.facet_entries.empty(); }

    std::string triangle_as_hex_string(int triangle) const { return m_data.triangle_as_hex_string(triangle); }
    // Appends the triangle's entry; the caller goes in ascending triangle order.
    void set_triangle_from_hex_string(int triangle, const std::string &text) { m_data.set_triangle_from_hex_string(triangle, text); }

    // The painted regions read back on the volume's mesh.
    indexed_triangle_set facets_of_state(const ModelVolume &volume, FacetState state) const;
    void                 facets_per_state(const ModelVolume &volume, std::vector<indexed_triangle_set> &out) const;
    indexed_triangle_set facets_of_state_conforming(const ModelVolume &volume, FacetState state) const;
    // Leaves of states above highest become unpainted.
    void limit_states(const ModelVolume &volume, FacetState highest);

private:
    TriangleSelector::SerializedData m_data;
};

} // namespace Zintra
