// The tuning of automatic orientation and the measured record of one
// candidate up direction.
#pragma once

#include <functional>
#include <string>

namespace Zintra::orientation {

struct OrientParams
{
    float overhang_linear_weight      = 0.01f;
    float overhang_linear_offset      = 0.177f;
    float ratio_weight                = 6.610621f;
    float contour_weight              = 0.23228623f;
    float bottom_weight               = 1.167152f;
    float bottom_hull_weight          = 0.1f;
    float overhang_weight             = 0.2430807f;
    float base_offset                 = 0.6284515f;
    float overhang_denominator_weight = 0.f;
    // Millimetres above the lowest point that count as footing.
    float footing_height = 0.2f;
    // A facet whose normal points down more steeply than this is an overhang.
    float overhang_cos      = -0.5f;
    float low_angle_cos_max = 0.999f;
    float low_angle_cos_min = 0.9703f;
    float low_angle_weight  = 0.01f;
    float projected_area_weight = 0.1f;
    // Square millimetres of footing below which a direction is penalised.
    float bottom_min        = 0.1f;
    // An overhanging appearance facet counts (1 + this) times its area.
    float appearance_weight = 3.f;
    bool  use_low_angle_face = true;
    // Weighs overhangs by the volume they would need supported.
    bool  min_volume = false;
    // Batches orient their objects in parallel.
    bool  parallel = false;

    std::function<void(unsigned, std::string)> progress_fn;
    // Carried to the batch; a started batch always finishes.
    std::function<bool()> stop_fn;
};

// The features and cost of one up direction (square millimetres, millimetres).
struct OrientCosts
{
    float overhang       = 0.f;
    float bottom         = 0.f;
    float bottom_hull    = 0.f;
    float contour        = 0.f;
    float area_laf       = 0.f;
    float area_projected = 0.f;
    float unprintability = 0.f;

    static std::string field_names();
    std::string        field_values() const;
};

} // namespace Zintra::orientation
