// The fill groups of a layer: its regions' fill surfaces gathered by the
// parameters they are filled with, ordered bridges first, and clipped
// against each other so that no area is filled twice.
#pragma once

#include "config/PrintConfig.hpp"
#include "geometry/ExPolygon.hpp"
#include "print/ExtrusionRole.hpp"
#include "print/Flow.hpp"
#include "print/Surface.hpp"

#include <cstdint>
#include <limits>
#include <vector>

namespace Zintra {

class Layer;

// The key of a fill group: surfaces with equal keys are filled together.
struct FillGroupParams
{
    unsigned int  extruder = 0;
    InfillPattern pattern  = ipConcentric;
    // Millimetres.
    double spacing = 0.;
    // Radians.
    float angle           = 0.f;
    bool  alternate_angle = true;
    bool  bridge          = false;
    // Radians; -1 without a bridge direction.
    float bridge_angle = 0.f;
    // Percent.
    float density = 0.f;
    // Millimetres.
    float infill_anchor     = 1000.f;
    float infill_anchor_max = 1000.f;
    Flow  flow;
    ExtrusionRole extrusion_role = ExtrusionRole::None;
    // Position in the group list.
    size_t index = 0;
    float  sparse_infill_speed         = 0.f;
    float  top_surface_speed           = 0.f;
    float  internal_solid_infill_speed = 0.f;

    // Larger bridge angles first, so bridges precede other fills; index,
    // flow spacing and the flow's bridge flag take no part.
    bool operator<(const FillGroupParams &rhs) const;
};

struct FillGroup
{
    static constexpr size_t no_region = std::numeric_limits<size_t>::max();
    // The type of a group's surface before any surface joined: no valid type.
    static constexpr SurfaceType no_surface_type = SurfaceType(8);

    // The layer's first region that contributed a surface.
    size_t region_index = no_region;
    // The first contributing surface's values; its area is set per island while filling.
    Surface surface{ no_surface_type, ExPolygon() };
    ExPolygons      expolygons;
    FillGroupParams params;
    // The united no-overlap areas of the contributing regions.
    ExPolygons no_overlap_areas;

    FillGroup() = default;
    explicit FillGroup(const FillGroupParams &params) : params(params) {}
};

// The layer's groups in key order; with "detect_narrow_internal_solid_infill"
// narrow internal solid areas become groups of the internal concentric fill.
std::vector<FillGroup> group_fill_surfaces(const Layer &layer);

} // namespace Zintra
