// The settings that decide how an object is layered, condensed into one
// record, and the layer list cut from that record and a layer-height profile.
#pragma once

#include "config/DynamicPrintConfig.hpp"
#include "config/PrintConfig.hpp"
#include "geometry/Point.hpp"

#include <cmath>
#include <cstdint>
#include <vector>

namespace Zintra {

// Tolerance of the approximate comparisons of layer heights and z values (mm).
inline constexpr double layer_epsilon = 0.0001;

inline bool approx_equal(double a, double b) { return std::abs(a - b) < layer_epsilon; }

// Lengths in millimetres.
struct ObjectSlicingParams
{
    bool     is_valid                     = false;
    uint64_t raft_base_layers             = 0;
    uint64_t raft_interface_layers        = 0;
    double   raft_base_layer_height       = 0.;
    double   raft_interface_layer_height  = 0.;
    double   raft_contact_layer_height    = 0.;
    double   layer_height                 = 0.;
    double   min_layer_height             = 0.;
    double   max_layer_height             = 0.;
    double   max_support_layer_height     = 0.;
    double   print_first_layer_height     = 0.;
    double   object_first_layer_height    = 0.;
    bool     object_first_layer_bridging  = false;
    bool     interface_is_soluble         = false;
    double   raft_object_gap              = 0.;
    double   object_support_gap           = 0.;
    double   support_object_gap           = 0.;
    double   raft_base_top                = 0.;
    double   raft_interface_top           = 0.;
    double   raft_contact_top             = 0.;
    double   object_bottom                = 0.;
    double   object_top                   = 0.;
    double   object_top_uncompensated     = 0.;
    double   z_shrink_factor              = 1.;

    // object_extruders: 1-based, sorted, without duplicates; may be empty.
    static ObjectSlicingParams from_config(const PrintConfig &print_config, const PrintObjectConfig &object_config,
                                           double object_height, const std::vector<unsigned int> &object_extruders,
                                           const Vec3d &shrinkage_compensation);

    uint64_t raft_layers() const { return raft_base_layers + raft_interface_layers; }
    bool     has_raft() const { return raft_layers() > 0; }
    // The object's first layer has the fixed height object_first_layer_height.
    bool     first_layer_fixed() const { return !has_raft() || object_first_layer_bridging; }
    // The space in which layers are produced (with shrinkage compensation).
    double   object_height() const { return object_top - object_bottom; }
    // The space in which layer-height profiles are expressed.
    double   object_height_uncompensated() const { return object_top_uncompensated - object_bottom; }
};

// Layer heights allowed by the nozzle of a 1-based extruder; a number outside
// the lists reads their first entries, an empty list reads 0.
double nozzle_min_layer_height(const PrintConfig &config, unsigned int extruder);
double nozzle_max_layer_height(const PrintConfig &config, unsigned int extruder);
double nozzle_min_layer_height(const DynamicPrintConfig &config, unsigned int extruder);
double nozzle_max_layer_height(const DynamicPrintConfig &config, unsigned int extruder);

bool is_slim_tree_support(SupportType type, SupportMaterialStyle style);

// Bottom and top z of each layer, flat, measured from the object's bottom.
std::vector<double> generate_object_layers(const ObjectSlicingParams &params, const std::vector<double> &profile,
                                           bool precise_z_height);
// Stretches or squeezes the last five layers so that the top layer ends at
// the object's height; false (list unchanged) when that cannot be done.
bool align_top_layers_to_object_height(const ObjectSlicingParams &params, std::vector<double> &layers);

// A single constant height, with the fixed first layer as its only step.
bool profile_is_uniform(const ObjectSlicingParams &params, const std::vector<double> &profile);
// Objects whose records agree here print with one shared layering.
bool same_layering(const ObjectSlicingParams &a, const ObjectSlicingParams &b);

void               sort_remove_duplicates(std::vector<uint32_t> &values);
std::vector<float> to_float_vector(const std::vector<double> &values);

} // namespace Zintra
