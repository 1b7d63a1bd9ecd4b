// How exposed the surface of one object is: its mesh is reduced and sampled,
// every sample casts rays over the hemisphere above it and loses visibility
// for each ray the object itself blocks; a seam candidate then takes a
// distance-weighted mean of the samples around it.
#pragma once

#include "geometry/PointKDTree.hpp"
#include "mesh/AABBTree.hpp"
#include "mesh/IndexedTriangleSet.hpp"
#include "mesh/SurfaceSampling.hpp"

#include <functional>
#include <vector>

namespace Zintra {

class PrintObject;

// Samples of one object's surface with their visibility. The sample tree reads
// the positions in place, so the model is neither copied nor moved.
struct SeamVisibilityModel
{
    SurfaceSamples     samples;
    std::vector<float> sample_visibility;
    PointKDTree        sample_tree{[this](uint64_t i) { return samples.positions[i]; }};
    float              sample_radius = 0.f;

    SeamVisibilityModel() = default;
    SeamVisibilityModel(const SeamVisibilityModel &) = delete;
    SeamVisibilityModel &operator=(const SeamVisibilityModel &) = delete;
};

// Radius holding on average 4 / -ln(0.9) samples at the density of
// sample_count over total_area; 0 when there is no area.
float visibility_sample_radius(size_t sample_count, float total_area);

// One value per sample: 1 minus 0.04 per blocked ray. Faces from
// negative_start on belong to negative volumes; a sample with a zero normal
// casts no rays.
std::vector<float> raycast_visibility(const AABBTree &tree, const indexed_triangle_set &mesh,
                                      const SurfaceSamples &samples, size_t negative_start);

// Fills the model from the object's parts and negative volumes (each reduced
// to at most 16000 faces) in the frame `transformation` maps them to. A mesh
// without any face of positive area leaves the model empty.
void build_visibility_model(SeamVisibilityModel &model, indexed_triangle_set parts, indexed_triangle_set negatives,
                            const Transform3d &transformation, const std::function<void()> &cancel_check);

// The same for a print object, in the frame of its layers.
void build_occlusion_model(SeamVisibilityModel &model, const PrintObject &object, const std::function<void()> &cancel_check);

// Weighted mean of the sample visibilities within the radius; 1 with none.
float candidate_visibility(const SeamVisibilityModel &model, const Vec3f &position);

} // namespace Zintra
