#include "print/Surface.hpp"

#include <iterator>

namespace Zintra {

namespace {

template<typename SurfaceList, typename Access> BoundingBox merged_box(const SurfaceList &surfaces, Access surface_of)
{
    if (surfaces.empty())
        return {};
    BoundingBox bbox = get_bounding_box(surface_of(surfaces.front()));
    for (auto it = std::next(surfaces.begin()); it != surfaces.end(); ++it)
        bbox.merge(get_bounding_box(surface_of(*it)));
    return bbox;
}

} // namespace

BoundingBox get_bounding_box(const Surface &surface) { return get_bounding_box(surface.expolygon); }

BoundingBox get_bounding_box(const Surfaces &surfaces)
{
    return merged_box(surfaces, [](const Surface &s) -> const Surface & { return s; });
}

BoundingBox get_bounding_box(const SurfacesPtr &surfaces)
{
    return merged_box(surfaces, [](const Surface *s) -> const Surface & { return *s; });
}

Polygons to_polygons(const Surfaces &surfaces)
{
    Polygons out;
    for (const Surface &surface : surfaces)
        append_polygons(out, to_polygons(surface.expolygon));
    return out;
}

Polygons to_polygons(const SurfacesPtr &surfaces)
{
    Polygons out;
    for (const Surface *surface : surfaces)
        append_polygons(out, to_polygons(surface->expolygon));
    return out;
}

void append_surfaces(Surfaces &dst, Surfaces &&src)
{
    if (dst.empty()) {
        dst = std::move(src);
    } else {
        std::move(src.begin(), src.end(), std::back_inserter(dst));
    }
    src.clear();
}

void append_surfaces(Surfaces &dst, ExPolygons &&src, SurfaceType surface_type)
{
    dst.reserve(dst.size() + src.size());
    for (const ExPolygon &island : src)
        dst.emplace_back(surface_type, island);
    src.clear();
}

} // namespace Zintra
