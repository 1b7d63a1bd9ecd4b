#include "mesh/MeshConnectivity.hpp"
#include "mesh/MeshConvexHull.hpp"
#include "MeshTestUtils.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

TEST(MeshConvexHull, BoxCornersGiveClosedOutwardHull)
{
    std::vector<Vec3f> points;
    for (int i = 0; i < 8; ++i)
        points.emplace_back(float(i & 1) * 2.f, float((i >> 1) & 1) * 3.f, float((i >> 2) & 1) * 4.f);
    points.emplace_back(1.f, 1.f, 1.f); // inside, dropped
    const indexed_triangle_set hull = its_convex_hull(points);
    EXPECT_EQ(hull.vertices.size(), 8u);
    EXPECT_EQ(hull.indices.size(), 12u);
    EXPECT_NEAR(its_volume(hull), 24.f, 1e-4f);
    EXPECT_EQ(its_num_open_edges(hull), 0u);
    const Vec3f centre(1.f, 1.5f, 2.f);
    for (size_t i = 0; i < hull.indices.size(); ++i)
        EXPECT_GT(its_face_normals(hull)[i].dot(hull.vertices[size_t(hull.indices[i][0])] - centre), 0.f);
}

TEST(MeshConvexHull, DegenerateInputGivesEmptyMeshAndLogsQuietly)
{
    EXPECT_TRUE(its_convex_hull({}).indices.empty());
    for (const std::vector<Vec3f> &points : {std::vector<Vec3f>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                             std::vector<Vec3f>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 3, 0}}}) {
        test::LogCapture log;
        testing::internal::CaptureStderr();
        const indexed_triangle_set hull = its_convex_hull(points);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(hull.indices.empty());
        EXPECT_TRUE(hull.vertices.empty());
        EXPECT_TRUE(log.contains("error: its_convex_hull: Unable to create convex hull"));
    }
}

TEST(MeshConvexHull, FootprintIsScaledHullOfAllVertices)
{
    indexed_triangle_set its;
    its.vertices = {{0.f, 0.f, 5.f}, {2.f, 0.f, 0.f}, {2.f, 1.5f, 3.f}, {0.f, 1.5f, 1.f}, {1.f, 1.f, 9.f},
                    {std::nanf(""), 0.f, 0.f}, {1e30f, 1.f, 0.f}};
    EXPECT_EQ(its_convex_hull_2d(its).points, (Points{{0, 0}, {2'000'000, 0}, {2'000'000, 1'500'000}, {0, 1'500'000}}));
    EXPECT_TRUE(its_convex_hull_2d(indexed_triangle_set{}).points.empty());
}
