// Small scenes for the model tests: cubes made in the test.
#pragma once

#include "mesh/MeshPrimitives.hpp"
#include "mesh/TriangleMesh.hpp"
#include "model/Model.hpp"

namespace Zintra::test {

inline TriangleMesh cube_mesh(double x, double y, double z) { return TriangleMesh(its_make_cube(x, y, z)); }

// An object with one cube part of the given size and one instance at the origin.
inline ModelObject *add_cube_object(Model &model, double x = 10., double y = 10., double z = 10.)
{
    ModelObject *object = model.add_object("cube", "cube.stl", cube_mesh(x, y, z));
    object->add_instance();
    return object;
}

} // namespace Zintra::test
