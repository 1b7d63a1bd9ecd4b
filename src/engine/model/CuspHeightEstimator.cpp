#include "model/CuspHeightEstimator.hpp"

#include "model/Model.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zintra {

void CuspHeightEstimator::prepare(const ModelObject &object)
{
    m_faces.clear();
    TriangleMesh mesh = object.raw_mesh();
    // An object without placements is taken as it stands in object space.
    const Transform3d placement = object.instances.empty() ? Transform3d::Identity() : object.instances.front()->get_matrix();
    mesh.transform(placement, true);

    const indexed_triangle_set &its = mesh.its;
    m_faces.reserve(its.indices.size());
    for (const Vec3i &face : its.indices) {
        const Vec3f &p = its.vertices[size_t(face(0))];
        const Vec3f &q = its.vertices[size_t(face(1))];
        const Vec3f &r = its.vertices[size_t(face(2))];
        Vec3f        n = (q - p).cross(r - q);
        if (n.squaredNorm() > 0.f)
            n.normalize();
        m_faces.push_back({std::min({p.z(), q.z(), r.z()}), std::max({p.z(), q.z(), r.z()}), std::abs(n.z()),
                           std::sqrt(n.x() * n.x() + n.y() * n.y())});
    }
    std::sort(m_faces.begin(), m_faces.end(), [](const FaceSpan &a, const FaceSpan &b) {
        return a.z_min < b.z_min || (a.z_min == b.z_min && a.z_max < b.z_max);
    });
}

float CuspHeightEstimator::face_height_limit(const FaceSpan &face, float deviation)
{
    float limit = std::numeric_limits<float>::max();
    if (double(face.normal_cos) > 0.00001)
        limit = float(double(std::sqrt(face.normal_sin / face.normal_cos)) * (double(deviation) * 1.44));
    return std::min(limit, deviation / 0.184f);
}

float CuspHeightEstimator::next_layer_height(float z, float quality, size_t &face_cursor) const
{
    const double min_height = m_params.min_layer_height;
    const double nominal    = m_params.layer_height;
    const double max_height = m_params.max_layer_height;
    const double q          = quality;
    const float  deviation  = q < 0.5 ? float((1. - 2. * q) * min_height + 2. * q * nominal)
                                      : float(2. * (1. - q) * nominal + (1. - 2. * (1. - q)) * max_height);
    const auto   min_h      = float(min_height);
    float        h          = float(max_height);

    // Faces spanning z limit the height by their slope.
    size_t i            = face_cursor;
    bool   cursor_moved = false;
    for (; i < m_faces.size() && m_faces[i].z_min < z; ++i) {
        const FaceSpan &face = m_faces[i];
        if (face.z_max > z) {
            if (!cursor_moved) {
                face_cursor  = i;
                cursor_moved = true;
            }
            if (!(double(z) + layer_epsilon > double(face.z_max)))
                h = std::min(h, face_height_limit(face, deviation));
        }
    }
    h = std::max(h, min_h);
    if (!(h > min_h))
        return h;

    // Faces starting within the layer either end it where they begin or limit it by their slope.
    for (; i < m_faces.size() && m_faces[i].z_min < z + h; ++i) {
        const FaceSpan &face = m_faces[i];
        if (double(face.z_max) < double(z) + layer_epsilon)
            continue;
        const float gap   = face.z_min - z;
        const float limit = face_height_limit(face, deviation);
        h                 = gap > limit ? gap : std::min(h, limit);
    }
    return std::max(h, min_h);
}

float CuspHeightEstimator::distance_to_flat_face(float z) const
{
    const double max_height = m_params.max_layer_height;
    for (const FaceSpan &face : m_faces) {
        if (double(face.z_min) > double(z) + max_height)
            break;
        if (face.z_min > z && face.z_min == face.z_max)
            return face.z_min - z;
    }
    const auto object_height = float(m_params.object_top - m_params.object_bottom);
    if (float(max_height) + z > object_height)
        return std::max(object_height - z, 0.f);
    return float(max_height);
}

} // namespace Zintra
