// The parameters the curl estimate of a print object's layers runs with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Zintra::SupportSpotsGenerator {

struct CurlEstimateParams
{
    float       constant_a = 16.f;
    // mm/s².
    float       acceleration;
    int32_t     raft_layers;
    std::string filament_type;
    int32_t     brim_type;
    // Millimetres.
    float brim_width;
    // New curl is added only while the distance to the layer below lies
    // strictly between these multiples of the extrusion width.
    float distance_band_low  = 0.2f;
    float distance_band_high = 1.1f;
    // Cap of the curled height in layer heights.
    float max_curl_height_factor = 10.f;
    float distance_scale         = 1.f;
    // Millimetres; lower curl is not recorded.
    float  curl_tolerance = 0.1f;
    float  constant_b     = 3.f;
    float  constant_c     = 1.5f;
    float  constant_d     = 1.f;
    float  gravity        = 9806.65f;
    double constant_e     = double(0.00125f);
    double constant_f     = 33000000.;
    float  gravity_x10    = 98066.5f;
    float  gravity_x65    = 637432.25f;

    // Only the first filament type is used; "PLA" when there is none.
    CurlEstimateParams(const std::vector<std::string> &filament_types, float acceleration, int32_t raft_layers, int32_t brim_type,
                       float brim_width);
};

} // namespace Zintra::SupportSpotsGenerator
