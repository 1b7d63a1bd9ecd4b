// Small meshes and a selector with write access to its triangles, shared by
// the selector's tests.
#pragma once

#include "model/TriangleSelector.hpp"
#include "model/TriangleSelectorCursors.hpp"

namespace Zintra::test {

// A selector whose tests may set up split trees by hand.
class OpenSelector : public TriangleSelector
{
public:
    using TriangleSelector::TriangleSelector;
    Triangle &triangle(int i) { return m_triangles[i]; }
    // Splits triangle i as given, without the edge limit deciding.
    void force_split(int i, int split_sides, int special_side, FacetState state = FacetState::None)
    {
        const Vec3i neighbours = neighbours_of(i);
        m_triangles[i].split_sides = int8_t(split_sides);
        m_triangles[i].special_side = int8_t(special_side);
        apply_split(i, neighbours, state);
    }
    Vec3i neighbours_of(int i) const { return all_neighbours().first[i]; }
};

// The square [0, size]^2 at z = 0 as two facets sharing the diagonal (0, 2).
inline TriangleMesh square_mesh(float size)
{
    return TriangleMesh({{0, 0, 0}, {size, 0, 0}, {size, size, 0}, {0, size, 0}}, {{0, 1, 2}, {0, 2, 3}});
}

inline TriangleMesh single_triangle(const Vec3f &a, const Vec3f &b, const Vec3f &c)
{
    return TriangleMesh({a, b, c}, {{0, 1, 2}});
}

inline Vec3f facet_centroid(const TriangleMesh &mesh, int facet)
{
    const Vec3i &f = mesh.its.indices[facet];
    return (mesh.its.vertices[f[0]] + mesh.its.vertices[f[1]] + mesh.its.vertices[f[2]]) / 3.f;
}

inline std::unique_ptr<TriangleSelector::Sphere> sphere_cursor(const Vec3f &center, float radius,
                                                               const TriangleSelector::ClippingPlane &plane = {})
{
    return std::make_unique<TriangleSelector::Sphere>(center, center + Vec3f(0, 0, 10), radius,
                                                      Transform3d::Identity(), plane);
}

} // namespace Zintra::test
