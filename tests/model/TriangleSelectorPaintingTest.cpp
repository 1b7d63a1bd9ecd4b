#include "TriangleSelectorTestUtils.hpp"

#include "mesh/MeshPrimitives.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Zintra;
using namespace Zintra::test;
using Sel = TriangleSelector;

namespace {

const Transform3d identity = Transform3d::Identity();

float leaf_area(const Sel &s, FacetState state)
{
    float area = 0.f;
    for (const Sel::Triangle &t : s.triangles())
        if (t.valid && !t.is_split() && t.state == state) {
            const Vec3f &a = s.vertices()[t.vertex_indices[0]].position, &b = s.vertices()[t.vertex_indices[1]].position,
                        &c = s.vertices()[t.vertex_indices[2]].position;
            area += 0.5f * (b - a).cross(c - a).norm();
        }
    return area;
}

void paint_sphere(Sel &s, int facet, const Vec3f &center, float radius, FacetState state = FacetState::Enforcer,
                  bool allow_splitting = true)
{
    s.paint_with_cursor(facet, sphere_cursor(center, radius), state, identity, allow_splitting, 0.f);
}

std::vector<int> marked(const Sel &s)
{
    std::vector<int> out;
    for (size_t i = 0; i < s.triangles().size(); ++i)
        if (s.triangles()[i].valid && !s.triangles()[i].is_split() && s.triangles()[i].fill_selected)
            out.push_back(int(i));
    return out;
}

} // namespace

TEST(TriangleSelectorPainting, EdgeLimitFollowsTheBrush)
{
    const TriangleMesh mesh = square_mesh(1.f);
    Sel                s(mesh);
    paint_sphere(s, 0, {0.8f, 0.2f, 0}, 0.2f);
    EXPECT_NEAR(s.squared_edge_limit(), 0.04f * 0.04f, 1e-7f);
    s.paint_with_cursor(0, std::make_unique<Sel::HeightRange>(0.f, 1.f, Vec3f(0, 0, 10), identity, Sel::ClippingPlane{}),
                        FacetState::Blocker, identity, true, 0.f);
    EXPECT_NEAR(s.squared_edge_limit(), 0.01f, 1e-7f);
    paint_sphere(s, 0, {0.8f, 0.2f, 0}, 1.f);
    EXPECT_NEAR(s.squared_edge_limit(), 0.05f * 0.05f, 1e-7f);
}

TEST(TriangleSelectorPainting, ZeroOrTinyRadiusEndsAndPaintsNothing)
{
    for (const float radius : {0.f, 1e-30f, std::nanf("")}) {
        const TriangleMesh mesh = square_mesh(10.f);
        Sel                s(mesh);
        paint_sphere(s, 0, {7.3f, 2.9f, 0}, radius);
        EXPECT_EQ(s.count_state(FacetState::Enforcer), 0) << radius;
        EXPECT_FALSE(s.triangles()[0].is_split()) << radius;
    }
}

TEST(TriangleSelectorPainting, SplittingDecidesBetweenWholeFacetsAndTheBrushShape)
{
    const Vec3f        center(0.8f, 0.2f, 0);
    const TriangleMesh mesh = square_mesh(1.f);
    Sel                whole(mesh);
    paint_sphere(whole, 0, center, 0.2f, FacetState::Enforcer, false);
    EXPECT_EQ(whole.triangles()[0].state, FacetState::Enforcer);
    EXPECT_EQ(whole.triangles()[1].state, FacetState::None);
    EXPECT_EQ(whole.triangles().size(), 2u);

    Sel split(mesh);
    paint_sphere(split, 0, center, 0.2f);
    EXPECT_TRUE(split.triangles()[0].is_split());
    EXPECT_FALSE(split.triangles()[1].is_split());
    for (const Sel::Triangle &t : split.triangles())
        if (t.valid && !t.is_split() && t.state == FacetState::Enforcer) {
            for (int v : t.vertex_indices)
                EXPECT_LT((split.vertices()[v].position - center).norm(), 0.2f);
        }
    const float disc = 3.14159265f * 0.04f;
    EXPECT_GT(leaf_area(split, FacetState::Enforcer), 0.6f * disc);
    EXPECT_LT(leaf_area(split, FacetState::Enforcer), disc);
}

TEST(TriangleSelectorPainting, CoveringAFacetMergesItAndRepaintingTheSameStateSplitsNothing)
{
    const TriangleMesh mesh = square_mesh(1.f);
    Sel                s(mesh);
    paint_sphere(s, 0, {0.8f, 0.2f, 0}, 5.f);
    EXPECT_FALSE(s.triangles()[0].is_split());
    EXPECT_EQ(s.triangles()[0].state, FacetState::Enforcer);
    paint_sphere(s, 0, {0.8f, 0.2f, 0}, 0.2f);
    EXPECT_FALSE(s.triangles()[0].is_split());

    paint_sphere(s, 0, {0.8f, 0.2f, 0}, 0.2f, FacetState::Blocker);
    ASSERT_TRUE(s.triangles()[0].is_split());
    paint_sphere(s, 0, {0.5f, 0.5f, 0}, 5.f, FacetState::Blocker);
    EXPECT_FALSE(s.triangles()[0].is_split());
    EXPECT_EQ(s.count_state(FacetState::Blocker), 2);
    EXPECT_LE(s.triangles().size(), 2u + size_t(s.invalid_count()));
}

TEST(TriangleSelectorPainting, HeightRangeStartsFromEveryFacetCrossingTheSlab)
{
    indexed_triangle_set its = its_make_cube(1., 1., 1.);
    indexed_triangle_set other = its_make_cube(1., 1., 1.);
    its_transform(other, Transform3d(Eigen::Translation3d(5., 0., 0.)));
    its_merge(its, other);
    const TriangleMesh mesh(its);
    Sel                s(mesh);
    s.paint_with_cursor(0, std::make_unique<Sel::HeightRange>(0.4f, 0.2f, Vec3f(0, 0, 10), identity, Sel::ClippingPlane{}),
                        FacetState::Enforcer, identity, true, 0.f);
    bool first = false, second = false;
    for (const Sel::Triangle &t : s.triangles())
        if (t.valid && !t.is_split() && t.state == FacetState::Enforcer) {
            (t.source_facet < 12 ? first : second) = true;
            for (int v : t.vertex_indices)
                EXPECT_NEAR(s.vertices()[v].position.z(), 0.5f, 0.13f);
        }
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
}

TEST(TriangleSelectorPainting, OverhangAngleLimitsBrushAndSmartFillToDownwardFacets)
{
    const TriangleMesh mesh(its_make_cube(1., 1., 1.));
    int                bottom = -1;
    for (int i = 0; i < int(mesh.its.indices.size()) && bottom == -1; ++i)
        if (its_face_normals(mesh.its)[i].z() < -0.9f)
            bottom = i;
    ASSERT_NE(bottom, -1);
    Sel s(mesh);
    s.paint_with_cursor(bottom, sphere_cursor({0.5f, 0.5f, 0}, 10.f), FacetState::Enforcer, identity, true, 30.f);
    EXPECT_EQ(s.count_state(FacetState::Enforcer), 2);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(s.triangles()[i].state == FacetState::Enforcer, s.face_normals()[i].z() < -0.9f) << i;

    s.seed_fill_select({0.5f, 0.5f, 0}, bottom, identity, {}, 90.f, 30.f, true);
    EXPECT_EQ(marked(s).size(), 2u);
}

TEST(TriangleSelectorPainting, SmartFillFollowsTheAngleBetweenFacets)
{
    const float deg = 3.14159265f / 180.f;
    const Vec3f mid(0.5f, 0.5f, 0), out = Vec3f(1, 1, 0).normalized();
    const Vec3f lifted = mid + std::cos(30 * deg) * out + std::sin(30 * deg) * Vec3f(0, 0, 1);
    const TriangleMesh mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, lifted}, {{0, 1, 2}, {2, 1, 3}});
    Sel                s(mesh);
    ASSERT_NEAR(s.face_normals()[0].dot(s.face_normals()[1]), std::cos(30 * deg), 1e-5f);
    const Vec3f hit(0.2f, 0.2f, 0);
    s.seed_fill_select(hit, 0, identity, {}, 31.f, 0.f, true);
    EXPECT_EQ(marked(s), (std::vector<int>{0, 1}));
    s.seed_fill_select(hit, 0, identity, {}, 29.f, 0.f, true);
    EXPECT_EQ(marked(s), (std::vector<int>{0}));
    // The clicked leaf's state plays no part.
    OpenSelector painted(mesh);
    painted.triangle(1).state = FacetState::Blocker;
    painted.seed_fill_select(hit, 0, identity, {}, 31.f, 0.f, true);
    EXPECT_EQ(marked(painted), (std::vector<int>{0, 1}));
}

namespace {

// Facet 0 a leaf of state 1; facet 1 split in four of state 1 except its
// child 1, which lies along the shared diagonal and has state 0.
struct BucketFixture
{
    BucketFixture() : mesh(square_mesh(1.f)), s(mesh)
    {
        s.triangle(0).state = FacetState::Enforcer;
        s.force_split(1, 3, 0, FacetState::Enforcer);
        c = s.triangles()[1].children;
        s.triangle(c[1]).state = FacetState::None;
    }
    TriangleMesh       mesh;
    OpenSelector       s;
    std::array<int, 4> c{};
};

} // namespace

TEST(TriangleSelectorPainting, BucketFillSpreadsOverLeavesOfTheClickedState)
{
    BucketFixture f;
    const Vec3f   hit(0.8f, 0.2f, 0);
    f.s.bucket_fill_select(hit, 0, {}, 90.f, true, false);
    std::vector<int> expected{0, f.c[0], f.c[2], f.c[3]};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(marked(f.s), expected);

    // Hovering again over a marked leaf keeps the marks unless forced.
    f.s.bucket_fill_select(hit, 0, {}, 90.f, false, false);
    EXPECT_EQ(marked(f.s), expected);
    f.s.bucket_fill_select(hit, 0, {}, 90.f, false, true);
    EXPECT_EQ(marked(f.s), (std::vector<int>{0}));

    f.s.apply_fill_selection(FacetState::Blocker);
    EXPECT_EQ(f.s.triangles()[0].state, FacetState::Blocker);
    EXPECT_EQ(f.s.count_state(FacetState::Blocker), 1);
}

TEST(TriangleSelectorPainting, ApplyingMarksOverAWholeFacetMergesIt)
{
    BucketFixture f;
    f.s.seed_fill_select({0.8f, 0.2f, 0}, 0, identity, {}, 10.f, 0.f, true);
    f.s.apply_fill_selection(FacetState::Blocker);
    EXPECT_FALSE(f.s.triangles()[1].is_split());
    EXPECT_EQ(f.s.count_state(FacetState::Blocker), 2);
}

TEST(TriangleSelectorPainting, OutlineIncludesHalvesOfASplitNeighboursEdge)
{
    BucketFixture f;
    f.s.bucket_fill_select({0.8f, 0.2f, 0}, 0, {}, 90.f, false, true);
    const int m = f.s.edge_midpoint(1, 0, 2);
    ASSERT_NE(m, -1);
    auto contour = f.s.fill_selection_contour();
    std::sort(contour.begin(), contour.end());
    EXPECT_EQ(contour, (std::vector<std::pair<int, int>>{{0, m}, {m, 2}}));
    f.s.clear_fill_selection();
    EXPECT_TRUE(marked(f.s).empty());
    EXPECT_TRUE(f.s.fill_selection_contour().empty());
}

TEST(TriangleSelectorPainting, FacetIndicesOutsideTheMeshChangeNothing)
{
    const TriangleMesh mesh = square_mesh(1.f);
    Sel                s(mesh);
    for (const int facet : {-1, 2, 1000}) {
        paint_sphere(s, facet, {0.5f, 0.5f, 0}, 5.f);
        EXPECT_FALSE(s.paint_triangle(facet, FacetState::Enforcer, true));
        s.seed_fill_select({0.5f, 0.5f, 0}, facet, identity, {}, 90.f, 0.f, true);
        s.bucket_fill_select({0.5f, 0.5f, 0}, facet, {}, 90.f, true, true);
        EXPECT_EQ(s.leaf_at_point({0.5f, 0.5f, 0}, facet), -1);
    }
    EXPECT_EQ(s.count_state(FacetState::None), 2);
    EXPECT_TRUE(marked(s).empty());
}
