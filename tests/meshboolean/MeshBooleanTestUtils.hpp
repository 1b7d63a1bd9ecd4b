// Closed test solids shared by the mesh Boolean tests.
#pragma once

#include "mesh/MeshPrimitives.hpp"
#include "mesh/TriangleMesh.hpp"

namespace Zintra::test {

inline TriangleMesh cube_at(double size, const Vec3d &offset = Vec3d::Zero())
{
    TriangleMesh cube(its_make_cube(size, size, size));
    cube.translate(offset.cast<float>());
    return cube;
}

inline TriangleMesh sphere_at(double radius, const Vec3d &centre, double facet_angle = 0.3)
{
    TriangleMesh sphere(its_make_sphere(radius, facet_angle));
    sphere.translate(centre.cast<float>());
    return sphere;
}

// A unit cube missing its top two triangles.
inline TriangleMesh open_box()
{
    indexed_triangle_set its = its_make_cube(1, 1, 1);
    std::erase_if(its.indices, [&its](const Vec3i &f) {
        return its.vertices[f[0]].z() == 1.f && its.vertices[f[1]].z() == 1.f && its.vertices[f[2]].z() == 1.f;
    });
    return TriangleMesh(std::move(its));
}

inline double volume_of(TriangleMesh mesh) { return mesh.volume(); }

} // namespace Zintra::test
