#include "mesh/TriangleMeshSlicer.hpp"
#include "mesh/IndexedTriangleSet.hpp"
#include "mesh/MeshConnectivity.hpp"
#include "mesh/MeshPrimitives.hpp"
#include "mesh/TriangleMesh.hpp"

#include "MeshShapes.hpp"

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <stdexcept>

using namespace Zintra;
using namespace Zintra::test;

namespace {

constexpr double UNITS2_PER_MM2 = 1e12;

double area_mm2(const Polygon &p) { return p.area() / UNITS2_PER_MM2; }
double area_mm2(const ExPolygons &islands)
{
    double a = 0.;
    for (const ExPolygon &e : islands)
        a += e.area();
    return a / UNITS2_PER_MM2;
}

} // namespace

TEST(SliceMesh, CubeAtMidTopAndBottom)
{
    const indexed_triangle_set cube = its_make_cube(10, 10, 10);
    const std::vector<Polygons> layers = slice_mesh(cube, {0.f, 5.f, 10.f}, MeshSliceSettings{});
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_TRUE(layers[0].empty()); // bottom face plane: only lower edges and flat facets
    for (size_t i : {1, 2}) {
        ASSERT_EQ(layers[i].size(), 1u) << i;
        EXPECT_NEAR(area_mm2(layers[i].front()), 100., 1e-6) << i;
        EXPECT_TRUE(layers[i].front().is_counter_clockwise());
    }
}

TEST(SliceMesh, SingleHeightMatchesList)
{
    const indexed_triangle_set sphere = its_make_sphere(10., 2. * std::numbers::pi / 64);
    for (float z : {-7.3f, 0.f, 2.5f}) {
        const Polygons single = slice_mesh(sphere, z, MeshSliceSettings{});
        const std::vector<Polygons> listed = slice_mesh(sphere, {z - 1.f, z}, MeshSliceSettings{});
        ASSERT_EQ(single.size(), 1u);
        ASSERT_EQ(listed[1].size(), 1u);
        EXPECT_NEAR(area_mm2(single.front()), area_mm2(listed[1].front()), 1e-3);
        const double r2 = 100. - double(z) * z;
        EXPECT_NEAR(area_mm2(single.front()), std::numbers::pi * r2, 0.01 * std::numbers::pi * r2);
    }
}

TEST(SliceMesh, PlaneThroughVerticesChainsByVertex)
{
    const indexed_triangle_set sphere = its_make_sphere(10., 2. * std::numbers::pi / 48);
    // Heights exactly at the sphere's vertex rings.
    std::vector<float> heights;
    for (const Vec3f &v : sphere.vertices)
        if (std::abs(v.z()) < 9.f)
            heights.push_back(v.z());
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    ASSERT_GT(heights.size(), 5u);
    const std::vector<Polygons> layers = slice_mesh(sphere, heights, MeshSliceSettings{});
    for (size_t i = 0; i < heights.size(); ++i) {
        ASSERT_EQ(layers[i].size(), 1u) << heights[i];
        Points points = layers[i].front().points;
        EXPECT_FALSE(has_duplicate_points(points)) << heights[i];
        EXPECT_GT(layers[i].front().area(), 0.);
    }
}

TEST(SliceMesh, ContourModes)
{
    const indexed_triangle_set block = block_with_hole(10.f, 4.f, 0.f, 5.f);
    struct Case { ContourMode mode; size_t loops; double area; bool all_ccw; size_t islands; size_t holes; double ex_area; };
    const Case cases[] = {
        {ContourMode::Keep, 2, 100. - 16., false, 1, 1, 84.},
        {ContourMode::EvenOdd, 2, 100. - 16., false, 1, 1, 84.},
        {ContourMode::AllCcw, 2, 116., true, 1, 0, 100.},
        {ContourMode::LargestCcw, 1, 100., true, 1, 0, 100.},
    };
    for (const Case &c : cases) {
        MeshSliceSettingsEx settings;
        settings.contour_mode = c.mode;
        const Polygons loops = slice_mesh(block, 2.f, settings);
        ASSERT_EQ(loops.size(), c.loops) << int(c.mode);
        double area = 0.;
        for (const Polygon &loop : loops) {
            area += area_mm2(loop);
            if (c.all_ccw) {
                EXPECT_TRUE(loop.is_counter_clockwise());
            }
        }
        EXPECT_NEAR(area, c.area, 1e-6) << int(c.mode);
        const std::vector<ExPolygons> islands = slice_mesh_ex(block, {1.f, 2.f}, settings);
        ASSERT_EQ(islands[1].size(), c.islands) << int(c.mode);
        EXPECT_EQ(islands[1].front().holes.size(), c.holes) << int(c.mode);
        EXPECT_NEAR(area_mm2(islands[1]), c.ex_area, 1e-6) << int(c.mode);
    }
}

TEST(SliceMesh, AltModeAppliesToFirstLayersOnly)
{
    MeshSliceSettings settings;
    settings.alt_mode_layers = 2;
    settings.alt_contour_mode = ContourMode::AllCcw;
    const std::vector<Polygons> layers = slice_mesh(block_with_hole(10.f, 4.f, 0.f, 5.f), {1.f, 2.f, 3.f, 4.f}, settings);
    for (size_t i = 0; i < layers.size(); ++i) {
        ASSERT_EQ(layers[i].size(), 2u);
        const bool both_ccw = layers[i][0].is_counter_clockwise() && layers[i][1].is_counter_clockwise();
        EXPECT_EQ(both_ccw, i < 2) << i;
    }
}

TEST(SliceMesh, LargestCcwReversesClockwiseLoop)
{
    indexed_triangle_set inside_out = its_make_cube(10, 10, 10);
    its_flip_triangles(inside_out);
    MeshSliceSettings settings;
    settings.contour_mode = ContourMode::LargestCcw;
    const Polygons loops = slice_mesh(inside_out, 5.f, settings);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_NEAR(area_mm2(loops.front()), 100., 1e-6);
}

TEST(SliceMeshEx, ClosingOffsetAndSimplify)
{
    const indexed_triangle_set cube = its_make_cube(10, 10, 10);
    struct Case { float closing; float offset; double simplify; double area; };
    const Case cases[] = {
        {0.f, 0.f, 0., 100.},
        {0.f, 1.f, 0., 144.},
        {0.5f, 1.f, 0., 144.},
        {0.f, -1.f, 0., 64.},
        {0.5f, 0.f, 0., 100.},
        {0.f, 0.f, 0.1, 100.},
    };
    for (const Case &c : cases) {
        MeshSliceSettingsEx settings;
        settings.closing_radius = c.closing;
        settings.outward_offset = c.offset;
        settings.simplify_tolerance = c.simplify;
        const std::vector<ExPolygons> layers = slice_mesh_ex(cube, {5.f}, settings);
        ASSERT_EQ(layers.size(), 1u);
        ASSERT_EQ(layers[0].size(), 1u);
        EXPECT_NEAR(area_mm2(layers[0]), c.area, 1e-3) << c.closing << " " << c.offset;
    }
}

TEST(SliceMeshEx, ClosingMergesIslandsAcrossNarrowGap)
{
    indexed_triangle_set two = its_make_cube(10, 10, 10);
    its_merge(two, translated_cube(10, 10, 10, 10.05f, 0, 0));
    MeshSliceSettingsEx settings;
    EXPECT_EQ(slice_mesh_ex(two, {5.f}, settings)[0].size(), 2u);
    settings.closing_radius = 0.05f;
    const ExPolygons closed = slice_mesh_ex(two, {5.f}, settings)[0];
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_NEAR(area_mm2(closed), 200.5, 0.01);
}

TEST(SliceMesh, OpenEdgeIsClosedAcrossGap)
{
    indexed_triangle_set sphere = its_make_sphere(10., 2. * std::numbers::pi / 64);
    // Drop the facets crossing the equator on one side: the loop opens there.
    size_t removed = 0;
    for (size_t f = 0; f < sphere.indices.size() && removed < 2;) {
        const Vec3i &t = sphere.indices[f];
        float lo = 1e9f, hi = -1e9f;
        float x = 0.f;
        for (int k = 0; k < 3; ++k) {
            lo = std::min(lo, sphere.vertices[size_t(t[k])].z());
            hi = std::max(hi, sphere.vertices[size_t(t[k])].z());
            x += sphere.vertices[size_t(t[k])].x();
        }
        if (lo < 0.1f && hi > 0.1f && x > 25.f) {
            sphere.indices.erase(sphere.indices.begin() + long(f));
            ++removed;
        } else
            ++f;
    }
    ASSERT_EQ(removed, 2u);
    const Polygons loops = slice_mesh(sphere, 0.1f, MeshSliceSettings{});
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_NEAR(area_mm2(loops.front()), std::numbers::pi * 100., 5.);
}

TEST(SliceMesh, EmptyInputsAndTransform)
{
    EXPECT_TRUE(slice_mesh(its_make_cube(1, 1, 1), std::vector<float>{}, MeshSliceSettings{}).empty());
    const std::vector<Polygons> empty = slice_mesh(indexed_triangle_set{}, {1.f, 2.f}, MeshSliceSettings{});
    ASSERT_EQ(empty.size(), 2u);
    EXPECT_TRUE(empty[0].empty() && empty[1].empty());

    MeshSliceSettings settings;
    settings.transform = Transform3d::Identity();
    settings.transform.scale(Vec3d(2., 1., 1.)).pretranslate(Vec3d(0., 0., 3.));
    for (const std::vector<float> &heights : {std::vector<float>{8.f}, std::vector<float>{4.f, 8.f}}) {
        const std::vector<Polygons> layers = slice_mesh(its_make_cube(10, 10, 10), heights, settings);
        ASSERT_EQ(layers.back().size(), 1u);
        EXPECT_NEAR(area_mm2(layers.back().front()), 200., 1e-3);
    }
}

TEST(SliceMesh, NonFiniteVerticesAreSkipped)
{
    indexed_triangle_set cube = its_make_cube(10, 10, 10);
    cube.vertices.emplace_back(std::numeric_limits<float>::quiet_NaN(), 0.f, 5.f);
    cube.vertices.emplace_back(std::numeric_limits<float>::infinity(), 1.f, 0.f);
    cube.vertices.emplace_back(1.f, 1.f, 10.f);
    const int n = int(cube.vertices.size());
    cube.indices.emplace_back(n - 3, n - 2, n - 1);
    const std::vector<Polygons> layers = slice_mesh(cube, {4.f, 5.f}, MeshSliceSettings{});
    ASSERT_EQ(layers[0].size(), 1u);
    EXPECT_NEAR(area_mm2(layers[0].front()), 100., 1e-6);
}

TEST(SliceMesh, CancelPropagates)
{
    int calls = 0;
    auto cancel = [&] {
        if (++calls > 1)
            throw std::runtime_error("cancelled");
    };
    EXPECT_THROW(slice_mesh(its_make_cube(10, 10, 10), {1.f, 2.f}, MeshSliceSettings{}, cancel), std::runtime_error);
}

TEST(SliceMesh, SharedSampleFile)
{
    TriangleMesh mesh;
    if (!read_sample_stl("rear_case.stl", mesh))
        GTEST_SKIP() << "shared STL test file rear_case.stl not found";
    ASSERT_FALSE(mesh.its.empty());
    const BoundingBoxf3 box = mesh.bounding_box();
    std::vector<float> heights;
    for (int i = 1; i < 20; ++i)
        heights.push_back(float(box.min.z() + (box.max.z() - box.min.z()) * i / 20.));
    const std::vector<ExPolygons> layers = slice_mesh_ex(mesh.its, heights, MeshSliceSettingsEx{});
    for (size_t i = 0; i < layers.size(); ++i) {
        EXPECT_FALSE(layers[i].empty()) << i;
        EXPECT_GT(area_mm2(layers[i]), 0.) << i;
    }
}

// The facet pass runs on many threads; each height's lines must come out as a
// serial walk over the facets gives them, in facet order, whatever the thread
// count. Heights through vertices and on the cubes' top faces are included.
TEST(SliceMesh, FacetPassMatchesASerialWalk)
{
    indexed_triangle_set mesh = its_make_sphere(10., 0.05);
    for (int i = 0; i < 40; ++i) {
        indexed_triangle_set cube = its_make_cube(1., 1., 1. + 0.25 * i);
        for (Vec3f &v : cube.vertices)
            v += Vec3f(float(3 * i) - 60.f, 15.f, -5.f);
        its_merge(mesh, cube);
    }
    std::vector<float> heights;
    for (float z = -10.f; z <= 10.f; z += 0.25f)
        heights.push_back(z);
    const std::vector<Vec3i> edge_ids = its_face_edge_ids(mesh);
    const std::vector<Vec3f> vertices = vertices_for_slicing(mesh, Transform3d::Identity());

    std::vector<FacetSliceLines> expected(heights.size());
    for (size_t i = 0; i < heights.size(); ++i)
        for (size_t f = 0; f < mesh.indices.size(); ++f) {
            const Vec3i &face = mesh.indices[f];
            const FacetCorners c{vertices[size_t(face[0])], vertices[size_t(face[1])], vertices[size_t(face[2])]};
            const float min_z = std::min({c[0].z(), c[1].z(), c[2].z()}), max_z = std::max({c[0].z(), c[1].z(), c[2].z()});
            if (min_z == max_z || heights[i] < min_z || heights[i] > max_z)
                continue;
            const int lowest = c[1].z() == min_z ? 1 : c[2].z() == min_z ? 2 : 0;
            FacetSliceLine line;
            if (intersect_facet_with_plane(heights[i], c, face, edge_ids[f], lowest, false, line) == FacetHit::Slice)
                expected[i].push_back(line);
        }
    auto same = [](const FacetSliceLine &l, const FacetSliceLine &r) {
        return l.a == r.a && l.b == r.b && l.a_vertex == r.a_vertex && l.b_vertex == r.b_vertex && l.a_edge == r.a_edge &&
               l.b_edge == r.b_edge && l.kind == r.kind && l.flags == r.flags;
    };
    size_t total = 0;
    for (size_t threads : {size_t(1), size_t(8)}) {
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
        const std::vector<FacetSliceLines> lines = make_slice_lines(vertices, SlicingMapping{}, mesh, edge_ids, heights, [] {});
        ASSERT_EQ(lines.size(), heights.size());
        for (size_t i = 0; i < heights.size(); ++i) {
            ASSERT_EQ(lines[i].size(), expected[i].size()) << "height " << heights[i] << ", " << threads << " threads";
            for (size_t k = 0; k < lines[i].size(); ++k)
                ASSERT_TRUE(same(lines[i][k], expected[i][k])) << "height " << heights[i] << " line " << k;
            total += lines[i].size();
        }
    }
    EXPECT_GT(total, 20000u);
}
