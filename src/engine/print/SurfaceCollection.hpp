// A list of typed areas of a layer region with the type filters the slicing
// steps use.
#pragma once

#include "print/Surface.hpp"

#include <initializer_list>

namespace Zintra {

class SurfaceCollection
{
public:
    Surfaces surfaces;

    SurfaceCollection() = default;
    explicit SurfaceCollection(const Surfaces &surfaces) : surfaces(surfaces) {}
    explicit SurfaceCollection(Surfaces &&surfaces) : surfaces(std::move(surfaces)) {}

    bool   empty() const { return surfaces.empty(); }
    size_t size() const { return surfaces.size(); }
    void   clear() { surfaces.clear(); }

    // Pointers to the surfaces of the type(s), in collection order.
    SurfacesPtr filter_by_type(SurfaceType type);
    SurfacesPtr filter_by_types(std::initializer_list<SurfaceType> types);
    // Removes the surfaces of the types (not of the types); the others keep their order.
    void remove_types(std::initializer_list<SurfaceType> types);
    void retain_types(std::initializer_list<SurfaceType> types);
    // New surfaces of the type with default values, one per island.
    void append_expolygons(const ExPolygons &expolygons, SurfaceType type);
    // Replaces every surface by one of the type per island.
    void set(const ExPolygons &expolygons, SurfaceType type);
    // The islands of the surfaces of the types, in order; their holes are
    // moved out of the surfaces. thickness receives that of the last match
    // and stays untouched without one.
    ExPolygons take_by_types(std::initializer_list<SurfaceType> types, double &thickness);
};

} // namespace Zintra
