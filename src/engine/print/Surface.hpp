// A typed area of a layer region: what kind of material fills it, the area
// itself, and the per-area values the slicing steps record.
#pragma once

#include "geometry/ExPolygon.hpp"

#include <cstdint>
#include <vector>

namespace Zintra {

enum class SurfaceType : int32_t {
    top             = 0,
    bottom          = 1,
    bottom_bridge   = 2,
    internal        = 3,
    internal_solid  = 4,
    internal_bridge = 5,
    internal_void   = 6,
    perimeter       = 7,
};

class Surface
{
public:
    SurfaceType surface_type;
    ExPolygon   expolygon;
    // Millimetres of material where a step records it; -1 when unknown.
    double      thickness = -1.;
    uint16_t    thickness_layers = 1;
    // Direction of bridge lines in radians; -1 when none was chosen.
    double      bridge_angle = -1.;
    uint16_t    extra_perimeters = 0;

    Surface(SurfaceType type, const ExPolygon &expolygon) : surface_type(type), expolygon(expolygon) {}
    Surface(SurfaceType type, ExPolygon &&expolygon) : surface_type(type), expolygon(std::move(expolygon)) {}
    // Every field of other but the area.
    Surface(const Surface &other, const ExPolygon &expolygon)
        : surface_type(other.surface_type), expolygon(expolygon), thickness(other.thickness),
          thickness_layers(other.thickness_layers), bridge_angle(other.bridge_angle),
          extra_perimeters(other.extra_perimeters)
    {}
};

using Surfaces    = std::vector<Surface>;
using SurfacesPtr = std::vector<Surface *>;

// The box of the surface's contour points.
BoundingBox get_bounding_box(const Surface &surface);
// The merged boxes of the surfaces; undefined, all corners at zero, for an empty list.
BoundingBox get_bounding_box(const Surfaces &surfaces);
BoundingBox get_bounding_box(const SurfacesPtr &surfaces);

// Contours and holes of the surfaces' areas, in order.
Polygons to_polygons(const Surfaces &surfaces);
Polygons to_polygons(const SurfacesPtr &surfaces);

// Moves the source surfaces onto the end of dst; src is left empty.
void append_surfaces(Surfaces &dst, Surfaces &&src);
// Appends a surface of the given type with default values for each island; src is left empty.
void append_surfaces(Surfaces &dst, ExPolygons &&src, SurfaceType surface_type);

} // namespace Zintra
