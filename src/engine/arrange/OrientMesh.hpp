// One object handed to batch orientation and the rotation found for it.
#pragma once

#include "mesh/TriangleMesh.hpp"

#include <functional>
#include <string>
#include <vector>

namespace Zintra::orientation {

struct OrientMesh
{
    TriangleMesh mesh;
    // Degrees from straight down within which a facet is an overhang.
    double       overhang_limit_angle = 30.;
    // The turn (radians, unit axis) that brings `orientation` onto +Z.
    double       angle = 0.;
    Vec3d        axis{ 0., 0., 1. };
    // The chosen up direction in the mesh's own coordinates.
    Vec3d        orientation{ 0., 0., 1. };
    Matrix3d     rotation_matrix;
    Vec3d        euler_angles;
    std::string  name;
    // Applies the result to the model; the caller sets and calls it.
    std::function<void()> setter;
};

using OrientMeshes = std::vector<OrientMesh>;

} // namespace Zintra::orientation
