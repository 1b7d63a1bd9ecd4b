#include "mesh/VertexNormals.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zintra;

namespace {

const VertexNormalWeighting all_weightings[] = {VertexNormalWeighting::Equal, VertexNormalWeighting::CornerAngle,
                                                VertexNormalWeighting::EdgeLength};

} // namespace

TEST(VertexNormals, SingleTriangleGivesItsUnitNormalToEveryVertex)
{
    indexed_triangle_set its({{0, 1, 2}}, {{0, 0, 0}, {3, 0, 0}, {0, 1, 0}});
    for (VertexNormalWeighting w : all_weightings)
        for (const Vec3f &n : its_vertex_normals(its, w))
            EXPECT_TRUE(n.isApprox(Vec3f(0, 0, 1), 1e-6f)) << int(w);
}

TEST(VertexNormals, MeanIsNotRenormalised)
{
    // Vertex 0 and 1 lie on a fold between a floor face (0,0,1) and a wall
    // normal (-1,0,0), both right isosceles triangles of the same size, so every weighting is equal.
    indexed_triangle_set its({{0, 1, 2}, {1, 0, 3}}, {{0, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}});
    const std::vector<Vec3f> normals = its_vertex_normals(its, VertexNormalWeighting::Equal);
    EXPECT_TRUE(normals[0].isApprox(Vec3f(-0.5f, 0, 0.5f), 1e-6f)) << normals[0].transpose();
}

TEST(VertexNormals, UnusedVertexAndDegenerateFaceGiveZero)
{
    indexed_triangle_set its({{0, 0, 0}}, {{1, 1, 1}, {5, 5, 5}});
    for (VertexNormalWeighting w : all_weightings) {
        const std::vector<Vec3f> normals = its_vertex_normals(its, w);
        for (const Vec3f &n : normals)
            EXPECT_TRUE(n.allFinite() && n.isZero()) << int(w) << ": " << n.transpose();
    }
}

TEST(VertexNormals, CornerAnglesOfARightTriangle)
{
    const std::vector<Vec3f> v{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const Vec3i face(0, 1, 2);
    EXPECT_NEAR(its_corner_angle(0, face, v), M_PI / 2, 1e-6);
    EXPECT_NEAR(its_corner_angle(1, face, v), M_PI / 4, 1e-6);
    EXPECT_NEAR(its_corner_angle(2, face, v), M_PI / 4, 1e-6);
}
