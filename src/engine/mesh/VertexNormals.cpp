#include "mesh/VertexNormals.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Zintra {

namespace {

Vec3f normalized_if_nonzero(const Vec3f &v)
{
    const float sq = v.squaredNorm();
    return sq > 0.f ? Vec3f(v / std::sqrt(sq)) : v;
}

std::array<float, 3> corner_weights(const Vec3i &face, const std::vector<Vec3f> &vertices, VertexNormalWeighting weighting)
{
    switch (weighting) {
    case VertexNormalWeighting::Equal: return {1.f, 1.f, 1.f};
    case VertexNormalWeighting::CornerAngle: {
        const float a0 = its_corner_angle(0, face, vertices), a1 = its_corner_angle(1, face, vertices);
        return {a0, a1, float(std::numbers::pi - double(a0) - double(a1))};
    }
    case VertexNormalWeighting::EdgeLength: break;
    }
    const Vec3f &a = vertices[face[0]], &b = vertices[face[1]], &c = vertices[face[2]];
    const float ab = (a - b).norm(), bc = (b - c).norm(), ca = (c - a).norm();
    return {ca * ab, bc * ab, ca * bc};
}

} // namespace

Vec3f its_face_normal_at(const Vec3i &face, const std::vector<Vec3f> &vertices)
{
    const Vec3f &a = vertices[face[0]], &b = vertices[face[1]], &c = vertices[face[2]];
    return normalized_if_nonzero((b - a).cross(c - a));
}

std::vector<Vec3f> its_all_face_normals(const indexed_triangle_set &its)
{
    std::vector<Vec3f> out;
    out.reserve(its.indices.size());
    for (const Vec3i &face : its.indices)
        out.push_back(its_face_normal_at(face, its.vertices));
    return out;
}

float its_corner_angle(int corner, const Vec3i &face, const std::vector<Vec3f> &vertices)
{
    const Vec3f &p = vertices[face[corner]];
    const Vec3f &a = vertices[face[corner == 0 ? 2 : corner - 1]];
    const Vec3f &b = vertices[face[corner == 2 ? 0 : corner + 1]];
    const Vec3f u = normalized_if_nonzero(a - p), w = normalized_if_nonzero(b - p);
    return std::acos(std::clamp(u.dot(w), -1.f, 1.f));
}

std::vector<Vec3f> its_vertex_normals(const indexed_triangle_set &its, VertexNormalWeighting weighting)
{
    std::vector<Vec3f> sums(its.vertices.size(), Vec3f::Zero());
    std::vector<float> weights(its.vertices.size(), 0.f);
    for (const Vec3i &face : its.indices) {
        const Vec3f n = its_face_normal_at(face, its.vertices);
        const std::array<float, 3> w = corner_weights(face, its.vertices, weighting);
        for (int k = 0; k < 3; ++k) {
            sums[face[k]] += n * w[k];
            weights[face[k]] += w[k];
        }
    }
    for (size_t v = 0; v < sums.size(); ++v)
        sums[v] = weights[v] != 0.f ? Vec3f(sums[v] / weights[v]) : Vec3f::Zero();
    return sums;
}

} // namespace Zintra
