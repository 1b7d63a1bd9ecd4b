// Adaptive layer heights from the slopes of an object's faces: thin layers
// where the surface is nearly horizontal, thick ones on steep walls.
#pragma once

#include "model/SlicingParams.hpp"

#include <cstddef>
#include <vector>

namespace Zintra {

class ModelObject;

class CuspHeightEstimator
{
public:
    // One mesh face: its z span and the vertical and horizontal parts of its unit normal.
    struct FaceSpan
    {
        float z_min;
        float z_max;
        float normal_cos;
        float normal_sin;
    };

    explicit CuspHeightEstimator(const ObjectSlicingParams &params) : m_params(params) {}

    // Collects the faces of the object's parts as placed by its first instance.
    void prepare(const ModelObject &object);

    // Largest layer height (mm) that keeps the surface deviation of the face within deviation.
    static float face_height_limit(const FaceSpan &face, float deviation);
    // Next layer height at print height z; quality 0 to 1 picks the allowed
    // deviation between the minimum and the maximum layer height. The face
    // cursor starts at 0 and is kept by the caller between rising queries.
    float next_layer_height(float z, float quality, size_t &face_cursor) const;
    // Distance up to the next horizontal face within reach, or the layer height to use without one.
    float distance_to_flat_face(float z) const;

    const std::vector<FaceSpan> &faces() const { return m_faces; }

private:
    ObjectSlicingParams   m_params;
    std::vector<FaceSpan> m_faces;
};

} // namespace Zintra
