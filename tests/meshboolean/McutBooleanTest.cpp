#include "MeshBooleanTestUtils.hpp"

#include "platform/Exception.hpp"
#include "mesh/MeshConnectivity.hpp"
#include "meshboolean/CgalBoolean.hpp"
#include "meshboolean/McutBoolean.hpp"

#include <gtest/gtest.h>
#include <tbb/parallel_for.h>

using namespace Zintra;
using namespace Zintra::test;

namespace {

TriangleMesh mcut(const TriangleMesh &a, const TriangleMesh &b, const char *operation)
{
    std::vector<TriangleMesh> out;
    mcut_make_boolean(a, b, out, operation);
    EXPECT_LE(out.size(), 1u);
    return out.empty() ? TriangleMesh() : std::move(out.front());
}

bool is_closed(const TriangleMesh &m) { return m.stats().open_edges == 0 && !m.its.indices.empty(); }

} // namespace

TEST(McutBoolean, CubeAndSphereVolumesAddUpOnBothRoutes)
{
    const TriangleMesh cube = cube_at(10.), sphere = sphere_at(6., {10, 10, 10});
    const double a = volume_of(cube), b = volume_of(sphere);

    const TriangleMesh u = mcut(cube, sphere, "UNION"), d = mcut(cube, sphere, "A_NOT_B"),
                       i = mcut(cube, sphere, "INTERSECTION");
    for (const TriangleMesh *m : {&u, &d, &i})
        EXPECT_TRUE(is_closed(*m));
    EXPECT_NEAR(volume_of(u), a + b - volume_of(i), 1e-4 * volume_of(u));
    EXPECT_NEAR(volume_of(d), a - volume_of(i), 1e-4 * volume_of(d));

    TriangleMesh cu = cube, cd = cube, ci = cube;
    cgal_boolean_union(cu, sphere);
    cgal_boolean_difference(cd, sphere);
    cgal_boolean_intersection(ci, sphere);
    EXPECT_NEAR(volume_of(cu), volume_of(u), 1e-4 * volume_of(u));
    EXPECT_NEAR(volume_of(cd), volume_of(d), 1e-4 * volume_of(d));
    EXPECT_NEAR(volume_of(ci), volume_of(i), 1e-4 * volume_of(i));
}

TEST(McutBoolean, OperandsOfSeveralParts)
{
    TriangleMesh two = cube_at(1.);
    two.merge(cube_at(1., {5, 0, 0}));
    // The cut notches only the first cube; both stay in one result.
    const TriangleMesh notched = mcut(two, cube_at(1., {0.5, 0.5, 0.5}), "A_NOT_B");
    EXPECT_EQ(its_split(notched.its).size(), 2u);
    EXPECT_NEAR(volume_of(notched), 2. - 0.125, 1e-6);

    // Two cut parts act on the source one after the other.
    TriangleMesh cuts = cube_at(1., {-0.5, 0, 0});
    cuts.merge(cube_at(1., {0.5, 0, 0.5}));
    EXPECT_NEAR(volume_of(mcut(cube_at(1.), cuts, "A_NOT_B")), 0.5 - 0.25, 1e-6);
}

TEST(McutBoolean, EmptyOperandsAndSourcesInsideTheCut)
{
    const TriangleMesh cube = cube_at(1.), big = cube_at(4., {-1, -1, -1});
    EXPECT_NEAR(volume_of(mcut(TriangleMesh(), cube, "UNION")), 1., 1e-6);
    EXPECT_TRUE(mcut(TriangleMesh(), cube, "A_NOT_B").its.empty());
    EXPECT_TRUE(mcut(TriangleMesh(), cube, "INTERSECTION").its.empty());
    EXPECT_NEAR(volume_of(mcut(cube, TriangleMesh(), "INTERSECTION")), 1., 1e-6);
    // Nothing of the source lies outside the cut: the difference is empty.
    EXPECT_TRUE(mcut(cube, big, "A_NOT_B").its.empty());
    EXPECT_TRUE(mcut(cube, cube_at(1., {3, 0, 0}), "INTERSECTION").its.empty());
}

TEST(McutBoolean, FailedRunsFallBackPerOperation)
{
    const TriangleMesh open = open_box(), cube = cube_at(1., {0.5, 0.5, 0.5});
    const TriangleMesh side_by_side = mcut(open, cube, "UNION");
    EXPECT_EQ(side_by_side.its.indices.size(), open.its.indices.size() + cube.its.indices.size());
    EXPECT_EQ(side_by_side.its.vertices.front(), open.its.vertices.front());
    EXPECT_EQ(mcut(open, cube, "A_NOT_B").its.indices.size(), open.its.indices.size());
    EXPECT_TRUE(mcut(open, cube, "INTERSECTION").its.empty());

    TriangleMesh crossing = cube_at(1.);
    crossing.merge(cube_at(1., {0.5, 0.5, 0.5}));
    McutMeshArrays src, cut;
    mesh_to_mcut_arrays(crossing, src, Transform3d::Identity());
    mesh_to_mcut_arrays(cube_at(1., {0.2, 0.2, 0.2}), cut, Transform3d::Identity());
    const McutMeshArrays before = src;
    EXPECT_FALSE(mcut_boolean_pair(src, cut, "A_NOT_B"));
    EXPECT_EQ(src.vertex_coords, before.vertex_coords);
}

TEST(McutBoolean, RecordsAreCheckedWhereTheyBecomeMeshes)
{
    McutMeshArrays good;
    mesh_to_mcut_arrays(cube_at(1.), good, Transform3d::Identity());
    EXPECT_NEAR(volume_of(mcut_arrays_to_mesh(good)), 1., 1e-6);
    EXPECT_FALSE(mcut_arrays_empty(good));
    EXPECT_TRUE(mcut_arrays_empty(McutMeshArrays{}));

    McutMeshArrays quad = good, out_of_range = good, partial = good, short_indices = good;
    quad.face_sizes[0] = 4;
    out_of_range.face_indices[5] = 8;
    partial.vertex_coords.pop_back();
    short_indices.face_indices.pop_back();
    for (const McutMeshArrays *bad : {&quad, &out_of_range, &partial, &short_indices})
        EXPECT_THROW(mcut_arrays_to_mesh(*bad), InvalidArgument);

    McutMeshArrays moved;
    Transform3d    shift = Transform3d::Identity();
    shift.translate(Vec3d(1, 2, 3));
    mesh_to_mcut_arrays(cube_at(1.), moved, shift);
    EXPECT_EQ(moved.vertex_coords[0], good.vertex_coords[0] + 1.);
    EXPECT_EQ(moved.vertex_coords[2], good.vertex_coords[2] + 3.);
}

TEST(McutBoolean, ParallelRunsGiveTheSerialResults)
{
    const TriangleMesh cube = cube_at(10.);
    std::vector<TriangleMesh> spheres, serial(8), parallel(8);
    for (int i = 0; i < 8; ++i)
        spheres.push_back(sphere_at(4. + 0.25 * i, {10, 10, 10}, 0.5));
    for (int i = 0; i < 8; ++i)
        serial[i] = mcut(cube, spheres[i], i % 2 ? "UNION" : "A_NOT_B");
    tbb::parallel_for(0, 8, [&](int i) { parallel[i] = mcut(cube, spheres[i], i % 2 ? "UNION" : "A_NOT_B"); });
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(parallel[i].its.vertices, serial[i].its.vertices) << i;
        EXPECT_EQ(parallel[i].its.indices, serial[i].its.indices) << i;
    }
}
