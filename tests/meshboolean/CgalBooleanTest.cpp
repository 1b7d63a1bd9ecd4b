#include "MeshBooleanTestUtils.hpp"

#include "platform/Exception.hpp"
#include "meshboolean/CgalBoolean.hpp"
#include "meshboolean/CgalMesh.hpp"
#include "meshboolean/CgalMeshChecks.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::test;

namespace {

void expect_closed_box(const TriangleMesh &mesh, const Vec3f &min, const Vec3f &max)
{
    CgalMesh m;
    its_to_cgal_mesh(mesh.its, m);
    EXPECT_TRUE(does_bound_a_volume(m));
    EXPECT_TRUE(mesh.stats().min.isApprox(min, 1e-6f)) << mesh.stats().min.transpose();
    EXPECT_TRUE(mesh.stats().max.isApprox(max, 1e-6f)) << mesh.stats().max.transpose();
    EXPECT_NEAR(volume_of(mesh), double((max - min).prod()), 1e-6);
}

} // namespace

TEST(CgalBoolean, OverlappingCubesOnEveryForm)
{
    const TriangleMesh a = cube_at(1.), b = cube_at(1., {0.5, 0, 0});
    TriangleMesh       u = a, d = a, i = a;
    cgal_boolean_union(u, b);
    cgal_boolean_difference(d, b);
    cgal_boolean_intersection(i, b);
    expect_closed_box(u, {0, 0, 0}, {1.5f, 1, 1});
    expect_closed_box(d, {0, 0, 0}, {0.5f, 1, 1});
    expect_closed_box(i, {0.5f, 0, 0}, {1, 1, 1});
    EXPECT_EQ(u.stats().repair_counts, MeshRepairCounts{});

    indexed_triangle_set its = a.its;
    cgal_boolean_intersection(its, b.its);
    EXPECT_NEAR(volume_of(TriangleMesh(its)), 0.5, 1e-6);
}

TEST(CgalBoolean, DisjointCubes)
{
    const TriangleMesh a = cube_at(1.), b = cube_at(1., {3, 0, 0});
    TriangleMesh       u = a, d = a, i = a;
    cgal_boolean_union(u, b);
    cgal_boolean_difference(d, b);
    cgal_boolean_intersection(i, b);
    EXPECT_NEAR(volume_of(u), 2., 1e-6);
    EXPECT_NEAR(volume_of(d), 1., 1e-6);
    EXPECT_TRUE(i.its.indices.empty());
}

TEST(CgalBoolean, FailuresKeepTheOperandsAndCrashesAreTold)
{
    indexed_triangle_set open = open_box().its;
    const indexed_triangle_set before = open;
    try {
        cgal_boolean_union(open, cube_at(1., {0.5, 0.5, 0.5}).its);
        ADD_FAILURE() << "an open operand was accepted";
    } catch (const HardCrash &) {
        ADD_FAILURE() << "a failure was reported as a crash";
    } catch (const RuntimeError &e) {
        EXPECT_STREQ(e.what(), "CGAL mesh boolean operation failed.");
    }
    EXPECT_EQ(open.vertices, before.vertices);
    EXPECT_EQ(open.indices, before.indices);

    CgalMesh a, b;
    const auto faulting = [](CgalMesh &, CgalMesh &, CgalMesh &) -> bool {
        volatile int *volatile p = nullptr;
        return *p == 0;
    };
    try {
        cgal_boolean_guarded(faulting, a, b);
        ADD_FAILURE() << "a fault was not caught";
    } catch (const HardCrash &e) {
        EXPECT_STREQ(e.what(), "CGAL mesh boolean operation crashed.");
    }
}
