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

} // namespace Zintra
