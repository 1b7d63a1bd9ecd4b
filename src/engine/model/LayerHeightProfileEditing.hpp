// Layer-height profiles (flat z, height pairs) built from height ranges or
// adaptively from the object's surface, smoothed, and edited around one height.
#pragma once

#include "model/Model.hpp"
#include "model/SlicingParams.hpp"

#include <vector>

namespace Zintra {

struct HeightProfileSmoothingParams
{
    // Kernel radius in profile points; 0 acts as 1.
    unsigned int radius = 0;
    // A smoothed height never exceeds the height it replaces.
    bool keep_min = false;
};

enum class LayerEditAction : int { increase = 0, decrease = 1, reduce = 2, smooth = 3 };

// Appends (z, height), dropping a duplicate point and moving the end of a run
// of three equal heights instead of adding a point.
void profile_append_step(std::vector<double> &profile, double z, double height);

std::vector<double> profile_from_layer_ranges(const ObjectSlicingParams &params, const t_layer_config_ranges &ranges);

// quality: 0 (thinnest layers) to 1 (thickest).
std::vector<double> make_adaptive_profile(const ObjectSlicingParams &params, const ModelObject &object, float quality);

std::vector<double> gaussian_kernel(unsigned int radius);
std::vector<double> blur_profile_once(const ObjectSlicingParams &params, const std::vector<double> &profile,
                                      const HeightProfileSmoothingParams &smoothing);
std::vector<double> smooth_profile(const std::vector<double> &profile, const ObjectSlicingParams &params,
                                   const HeightProfileSmoothingParams &smoothing);

// Changes the heights in a cosine-shaped band of width band centred at z.
void edit_profile_at(const ObjectSlicingParams &params, std::vector<double> &profile, double z, double delta,
                     double band, LayerEditAction action);

} // namespace Zintra
