// The cross-section of one extruded line: width, height, the spacing of
// neighbouring centre lines and the volume extruded per millimetre. A squashed
// line is a rectangle with semicircular ends; a bridge is a round bead.
#pragma once

#include "platform/Exception.hpp"

#include <string>

namespace Zintra {

class ConfigOptionResolver;
class ConfigOptionFloatOrPercent;

// The kind of line a width setting belongs to.
enum class FlowRole : int {
    OuterWall        = 0,
    InnerWall        = 1,
    SparseInfill     = 2,
    SolidInfill      = 3,
    TopSolidInfill   = 4,
    Support          = 5,
    SupportInterface = 6,
};

ZINTRA_DECLARE_EXCEPTION(FlowError, InvalidArgument);
ZINTRA_DECLARE_EXCEPTION(FlowErrorNegativeSpacing, FlowError);
ZINTRA_DECLARE_EXCEPTION(FlowErrorNegativeFlow, FlowError);
ZINTRA_DECLARE_EXCEPTION(FlowErrorMissingVariable, FlowError);

class Flow
{
public:
    // All lengths in millimetres.
    float width           = 0.f;
    float height          = 0.f;
    float spacing         = 0.f;
    float nozzle_diameter = 0.f;
    bool  bridge          = false;

    Flow() = default;
    // A squashed line; the spacing follows from width and height.
    Flow(float width, float height, float nozzle_diameter);
    Flow(float width, float height, float spacing, float nozzle_diameter, bool bridge)
        : width(width), height(height), spacing(spacing), nozzle_diameter(nozzle_diameter), bridge(bridge)
    {}

    // Throws FlowErrorNegativeFlow when the section is not positive.
    double mm3_per_mm() const;

    // Throws FlowErrorNegativeSpacing when the result is not positive.
    static float spacing_of_width(float width, float height);
    static float width_of_spacing(float spacing, float height);
    static float bridge_extrusion_spacing(float diameter);
    // The width taken when a width setting is 0.
    static float auto_extrusion_width(FlowRole role, float nozzle_diameter);
    // A percentage setting is taken of the nozzle diameter.
    static Flow new_from_config_width(FlowRole role, const ConfigOptionFloatOrPercent &width, float nozzle_diameter,
                                      float height);
    // The effective width in millimetres of a width setting for an extruder
    // (zero-based; past the nozzle list the first nozzle counts).
    static double extrusion_width(const std::string &opt_key, const ConfigOptionResolver &config,
                                  unsigned int extruder_index);

    Flow with_width(float width) const;
    Flow with_spacing(float spacing) const;
    // A squashed line resized to a new section area.
    Flow with_cross_section(float area) const;

    bool operator==(const Flow &) const = default;
};

// The role of a width setting's key; throws RuntimeError for any other key.
FlowRole opt_key_to_flow_role(const std::string &opt_key);

} // namespace Zintra
