#include "gcode/SeamVisibility.hpp"

#include "mesh/MeshPrimitives.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zintra;

namespace {

void no_cancel() {}

// A single sample at a point with a normal.
SurfaceSamples one_sample(const Vec3f &position, const Vec3f &normal, uint64_t face = 0)
{
    SurfaceSamples s;
    s.positions.push_back(position);
    s.normals.push_back(normal);
    s.triangle_indices.push_back(face);
    return s;
}

std::vector<float> visibility_of(const indexed_triangle_set &mesh, const SurfaceSamples &samples, size_t negative_start)
{
    const AABBTree tree = build_aabb_tree_over_triangles(mesh.vertices, mesh.indices, 0.f);
    return raycast_visibility(tree, mesh, samples, negative_start);
}

} // namespace

TEST(SeamVisibility, ConvexBodyIsFullyVisibleEnclosedSampleFullyBlocked)
{
    SeamVisibilityModel model;
    build_visibility_model(model, its_make_cube(10, 10, 10), {}, Transform3d::Identity(), no_cancel);
    ASSERT_EQ(model.sample_visibility.size(), 30000u);
    for (float v : model.sample_visibility)
        ASSERT_EQ(v, 1.f);

    // Inside a cube turned inside out every one of the 25 rays meets a front face.
    indexed_triangle_set inside_out = its_make_cube(10, 10, 10);
    its_flip_triangles(inside_out);
    const std::vector<float> blocked = visibility_of(inside_out, one_sample({5, 5, 0}, {0, 0, 1}), inside_out.indices.size());
    EXPECT_FLOAT_EQ(blocked[0], -1.7881393e-07f);
    // The same rays leaving through the back of the faces count as open.
    const indexed_triangle_set cube = its_make_cube(10, 10, 10);
    EXPECT_EQ(visibility_of(cube, one_sample({5, 5, 0.5f}, {0, 0, 1}), cube.indices.size())[0], 1.f);
    // A sample without a normal casts no rays.
    EXPECT_EQ(visibility_of(inside_out, one_sample({5, 5, 5}, {0, 0, 0}), inside_out.indices.size())[0], 1.f);
}

TEST(SeamVisibility, SlotBottomIsHiddenOpenTopIsNot)
{
    // Two tall walls 1 mm apart on a floor: a sample on the floor between them
    // sees sky only straight up; one on a wall's outer face sees everything.
    indexed_triangle_set body = its_make_cube(1, 10, 20);
    indexed_triangle_set other = its_make_cube(1, 10, 20);
    its_transform(other, Transform3d(Eigen::Translation3d(2, 0, 0)));
    its_merge(body, other);
    indexed_triangle_set floor = its_make_cube(3, 10, 1);
    its_transform(floor, Transform3d(Eigen::Translation3d(0, 0, -1)));
    its_merge(body, floor);
    SurfaceSamples samples = one_sample({1.5f, 5, 0}, {0, 0, 1});
    samples.positions.push_back({3, 5, 10});
    samples.normals.push_back({1, 0, 0});
    samples.triangle_indices.push_back(0);
    const std::vector<float> v = visibility_of(body, samples, body.indices.size());
    EXPECT_LT(v[0], 0.5f);
    EXPECT_EQ(v[1], 1.f);
}

TEST(SeamVisibility, NegativeVolumeMode)
{
    // A part with a negative cube inside: a ray from the part's top face that
    // goes up meets nothing; one from a sample on the negative volume is cast
    // from below its surface against the reversed normal side.
    indexed_triangle_set mesh = its_make_cube(10, 10, 10);
    const size_t negative_start = mesh.indices.size();
    indexed_triangle_set hole = its_make_cube(2, 2, 2);
    its_transform(hole, Transform3d(Eigen::Translation3d(4, 4, 4)));
    its_merge(mesh, hole);
    EXPECT_EQ(visibility_of(mesh, one_sample({5, 5, 10}, {0, 0, 1}), negative_start)[0], 1.f);
    // On the negative cube's top face: every ray goes down into the part and
    // crosses the cube's own faces and the part's bottom, which cancel out.
    const std::vector<float> v = visibility_of(mesh, one_sample({5, 5, 6}, {0, 0, 1}, negative_start), negative_start);
    EXPECT_LT(v[0], 1.f);
}

TEST(SeamVisibility, RadiusAndCandidateWeighting)
{
    EXPECT_NEAR(visibility_sample_radius(30000, 10000.f), 2.007f, 0.001f);
    EXPECT_NEAR(visibility_sample_radius(30000, 40000.f), 4.014f, 0.001f);
    EXPECT_EQ(visibility_sample_radius(30000, 0.f), 0.f);

    SeamVisibilityModel model;
    model.samples = one_sample({0, 0, 0}, {0, 0, 1});
    model.samples.positions.push_back({1, 0, 0});
    model.samples.normals.push_back({0, 0, 1});
    model.samples.triangle_indices.push_back(0);
    model.sample_visibility = {0.2f, 1.f};
    model.sample_radius = 2.f;
    model.sample_tree.build(2);
    // On top of sample 0: weights 2r = 4 and (2 - 0) + (2 - 1) = 3.
    EXPECT_FLOAT_EQ(candidate_visibility(model, {0, 0, 0}), (4.f * 0.2f + 3.f * 1.f) / 7.f);
    EXPECT_EQ(candidate_visibility(model, {50, 0, 0}), 1.f);
}

TEST(SeamVisibility, EmptyMeshGivesAnEmptyModel)
{
    SeamVisibilityModel model;
    build_visibility_model(model, {}, {}, Transform3d::Identity(), no_cancel);
    EXPECT_TRUE(model.samples.positions.empty());
    EXPECT_TRUE(model.sample_visibility.empty());
    EXPECT_EQ(candidate_visibility(model, {0, 0, 0}), 1.f);
}
