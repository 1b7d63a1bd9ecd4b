#include "MeshBooleanTestUtils.hpp"

#include "platform/Exception.hpp"
#include "meshboolean/MeshSubtraction.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::test;

TEST(MeshSubtraction, NotchedAndUntouchedCubes)
{
    TriangleMesh notched = cube_at(2.);
    libigl_subtract(notched, cube_at(1., {1.5, 0.5, 0.5}));
    EXPECT_EQ(notched.stats().open_edges, 0);
    EXPECT_NEAR(volume_of(notched), 8. - 0.5, 1e-5);
    for (const Vec3f &v : notched.its.vertices)
        EXPECT_TRUE(v.allFinite());

    TriangleMesh untouched = cube_at(2.);
    libigl_subtract(untouched, cube_at(1., {5, 0, 0}));
    EXPECT_NEAR(volume_of(untouched), 8., 1e-6);
}

TEST(MeshSubtraction, RefusesMeshesThatBoundNoVolumeAndKeepsTheFirst)
{
    TriangleMesh cube = cube_at(1.);
    EXPECT_THROW(libigl_subtract(cube, open_box()), RuntimeError);
    EXPECT_NEAR(volume_of(cube), 1., 1e-6);

    const MeshMatrices m = mesh_to_matrices(cube);
    EXPECT_EQ(m.vertices.rows(), 8);
    EXPECT_EQ(m.faces.rows(), 12);
    EXPECT_EQ(matrices_to_mesh(m).its.indices, cube.its.indices);
}
