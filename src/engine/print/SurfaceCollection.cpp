#include "print/SurfaceCollection.hpp"

#include <algorithm>

namespace Zintra {

namespace {

bool is_one_of(SurfaceType type, std::initializer_list<SurfaceType> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

} // namespace

SurfacesPtr SurfaceCollection::filter_by_type(SurfaceType type) { return filter_by_types({ type }); }

SurfacesPtr SurfaceCollection::filter_by_types(std::initializer_list<SurfaceType> types)
{
    SurfacesPtr out;
    for (Surface &surface : surfaces)
        if (is_one_of(surface.surface_type, types))
            out.push_back(&surface);
    return out;
}

void SurfaceCollection::remove_types(std::initializer_list<SurfaceType> types)
{
    std::erase_if(surfaces, [types](const Surface &s) { return is_one_of(s.surface_type, types); });
}

void SurfaceCollection::retain_types(std::initializer_list<SurfaceType> types)
{
    std::erase_if(surfaces, [types](const Surface &s) { return !is_one_of(s.surface_type, types); });
}

void SurfaceCollection::append_expolygons(const ExPolygons &expolygons, SurfaceType type)
{
    surfaces.reserve(surfaces.size() + expolygons.size());
    for (const ExPolygon &expolygon : expolygons)
        surfaces.emplace_back(type, expolygon);
}

void SurfaceCollection::set(const ExPolygons &expolygons, SurfaceType type)
{
    surfaces.clear();
    append_expolygons(expolygons, type);
}

ExPolygons SurfaceCollection::take_by_types(std::initializer_list<SurfaceType> types, double &thickness)
{
    ExPolygons out;
    for (Surface &surface : surfaces)
        if (is_one_of(surface.surface_type, types)) {
            out.emplace_back(surface.expolygon.contour, std::move(surface.expolygon.holes));
            surface.expolygon.holes.clear();
            thickness = surface.thickness;
        }
    return out;
}

} // namespace Zintra
