#include "mesh/SurfaceSampling.hpp"

#include "mesh/MeshPrimitives.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zintra;

TEST(SurfaceSampling, RepeatableAndOnTheSurface)
{
    const indexed_triangle_set sphere = its_make_sphere(10., 2. * M_PI / 40.);
    const SurfaceSamples a = sample_surface_uniformly(2000, sphere), b = sample_surface_uniformly(2000, sphere);
    ASSERT_EQ(a.positions.size(), 2000u);
    EXPECT_EQ(a.positions, b.positions);
    EXPECT_EQ(a.triangle_indices, b.triangle_indices);
    EXPECT_NEAR(a.total_area, 4. * M_PI * 100., 0.05 * 4. * M_PI * 100.);
    for (size_t i = 0; i < a.positions.size(); ++i) {
        EXPECT_NEAR(a.positions[i].norm(), 10.f, 0.3f);
        EXPECT_NEAR(a.normals[i].norm(), 1.f, 1e-5f);
        EXPECT_GT(a.normals[i].dot(a.positions[i]), 0.f); // outward
    }
}

TEST(SurfaceSampling, FacesPickedByAreaAndZeroAreaNever)
{
    // Areas 1, 0 (degenerate, after a positive face) and 3: the zero-area face
    // must not take over its predecessor's share.
    indexed_triangle_set its({{0, 1, 2}, {3, 4, 5}, {6, 7, 8}},
                             {{0, 0, 0}, {2, 0, 0}, {0, 1, 0},
                              {5, 5, 0}, {6, 5, 0}, {7, 5, 0},
                              {0, 0, 1}, {6, 0, 1}, {0, 1, 1}});
    const SurfaceSamples s = sample_surface_uniformly(20000, its);
    EXPECT_FLOAT_EQ(s.total_area, 4.f);
    size_t on_first = 0;
    for (size_t i = 0; i < s.triangle_indices.size(); ++i) {
        ASSERT_NE(s.triangle_indices[i], 1u);
        on_first += s.triangle_indices[i] == 0;
    }
    EXPECT_NEAR(double(on_first) / 20000., 0.25, 0.02);
}

TEST(SurfaceSampling, NothingToPickGivesNoSamples)
{
    const indexed_triangle_set cases[] = {
        {},
        indexed_triangle_set({{0, 1, 2}}, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}),
    };
    for (const indexed_triangle_set &its : cases) {
        const SurfaceSamples s = sample_surface_uniformly(100, its);
        EXPECT_EQ(s.total_area, 0.f);
        EXPECT_TRUE(s.positions.empty() && s.normals.empty() && s.triangle_indices.empty());
    }
    EXPECT_TRUE(sample_surface_uniformly(0, its_make_cube(1, 1, 1)).positions.empty());
}
