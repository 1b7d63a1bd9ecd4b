#include "mesh/MeshPrimitives.hpp"
#include "mesh/StlRepair.hpp"
#include "MeshTestUtils.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using Zintra::test::LogCapture;
using Zintra::test::stl_from_its;

namespace {

stl_mesh soup(const std::vector<Vec3f> &corners)
{
    indexed_triangle_set its;
    its_merge(its, corners);
    return stl_from_its(its);
}

} // namespace

TEST(StlRepair, ExactPassLinksByDirection)
{
    // Facet 1 runs the shared edge (1,0,0)-(0,1,0) the other way; facet 2 the same way as facet 0.
    stl_mesh mesh = soup({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
    stl_connect_exact(mesh);
    EXPECT_EQ(mesh.links[0].neighbour[1], 1);
    EXPECT_EQ(mesh.links[1].neighbour[0], 0);
    EXPECT_EQ(mesh.links[0].far_corner[1], 2); // facet 1's corner off the edge
    EXPECT_EQ(mesh.links[1].far_corner[0], 0);
    EXPECT_EQ(mesh.stats.connected_edge_count, 2);
    stl_check_links(mesh);
    EXPECT_EQ(mesh.stats.backwards_edges, 0);

    stl_mesh same_way = soup({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    stl_connect_exact(same_way);
    EXPECT_EQ(same_way.links[0].neighbour[1], 1);
    EXPECT_GE(same_way.links[0].far_corner[1], 3);
    EXPECT_GE(same_way.links[1].far_corner[0], 3);
    stl_check_links(same_way);
    EXPECT_EQ(same_way.stats.backwards_edges, 2);
}

TEST(StlRepair, SignedZerosMatch)
{
    stl_mesh mesh = soup({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, -0.f}, {1, -0.f, 0}, {1, 1, 0}});
    stl_connect_exact(mesh);
    EXPECT_EQ(mesh.links[0].neighbour[1], 1);
}

TEST(StlRepair, FourFacetsOnOneEdgePairInEntryOrder)
{
    const Vec3f a(0, 0, 0), b(1, 0, 0);
    stl_mesh mesh = soup({a, b, {0, 1, 0}, b, a, {0, -1, 0}, a, b, {0, 0, 1}, b, a, {0, 0, -1}});
    stl_connect_exact(mesh);
    EXPECT_EQ(mesh.links[0].neighbour[0], 1);
    EXPECT_EQ(mesh.links[1].neighbour[0], 0);
    EXPECT_EQ(mesh.links[2].neighbour[0], 3);
    EXPECT_EQ(mesh.links[3].neighbour[0], 2);
}

TEST(StlRepair, ExactPassDropsDegenerateFacetsAndCountsLinks)
{
    stl_mesh cube = stl_from_its(its_make_cube(1., 1., 1.));
    stl_connect_exact(cube);
    EXPECT_EQ(cube.stats.facets_with_1_link, 12);
    EXPECT_EQ(cube.stats.facets_with_2_links, 12);
    EXPECT_EQ(cube.stats.facets_with_3_links, 12);
    EXPECT_EQ(cube.stats.connected_edge_count, 36);
    const stl_mesh before = cube;
    stl_connect_nearby(cube, 0.1f);
    EXPECT_EQ(cube.stats.edges_fixed, 0);
    EXPECT_EQ(cube.links[5].neighbour, before.links[5].neighbour);

    indexed_triangle_set with_point = its_make_cube(1., 1., 1.);
    its_merge(with_point, std::vector<Vec3f>{{5, 5, 5}, {5, 5, 5}, {5, 5, 5}});
    stl_mesh mesh = stl_from_its(with_point);
    stl_connect_exact(mesh);
    EXPECT_EQ(mesh.stats.number_of_facets, 12u);
    EXPECT_EQ(mesh.facets.size(), 12u);
    EXPECT_EQ(mesh.links.size(), 12u);
    EXPECT_EQ(mesh.stats.degenerate_facets, 1);
    EXPECT_EQ(mesh.stats.facets_removed, 1);
}

TEST(StlRepair, NearbyPassClosesSmallGaps)
{
    // The second facet's copy of the shared edge is off by 1e-4.
    stl_mesh mesh = soup({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.0001f, 1, 0}, {1.0001f, 0, 0}, {1, 1, 0}});
    stl_connect_exact(mesh);
    EXPECT_EQ(mesh.links[0].neighbour[1], -1);
    stl_connect_nearby(mesh, 0.01f);
    EXPECT_EQ(mesh.links[0].neighbour[1], 1);
    EXPECT_EQ(mesh.stats.edges_fixed, 2);
    // The facet entered earlier moves onto the other facet's ends.
    EXPECT_EQ(mesh.facets[0].corners[1], Vec3f(1.0001f, 0, 0));
    EXPECT_EQ(mesh.facets[0].corners[2], Vec3f(0.0001f, 1, 0));
    EXPECT_EQ(mesh.facets[1].corners[0], Vec3f(0.0001f, 1, 0));

    stl_mesh untouched = soup({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.0001f, 1, 0}, {1.0001f, 0, 0}, {1, 1, 0}});
    stl_connect_exact(untouched);
    stl_connect_nearby(untouched, 0.f);
    EXPECT_EQ(untouched.stats.edges_fixed, 0);
}

TEST(StlRepair, NearbyPassSurvivesHugeCoordinates)
{
    stl_mesh mesh = soup({{0, 0, 0}, {3e38f, 0, 0}, {0, 3e38f, 0}, {-3e38f, 1, 0}, {1, -3e38f, 0}, {1, 1, 0}});
    stl_connect_exact(mesh);
    stl_connect_nearby(mesh, 1e-30f);
    stl_connect_nearby(mesh, std::numeric_limits<float>::infinity());
    EXPECT_EQ(mesh.stats.number_of_facets, 2u);
}

TEST(StlRepair, DropLooseFacetsRemovesUnlinkedFacets)
{
    indexed_triangle_set its = its_make_cube(1., 1., 1.);
    its_merge(its, std::vector<Vec3f>{{5, 5, 5}, {6, 5, 5}, {5, 6, 5}});
    stl_mesh mesh = stl_from_its(its);
    stl_connect_exact(mesh);
    stl_drop_loose_facets(mesh);
    EXPECT_EQ(mesh.stats.number_of_facets, 12u);
    EXPECT_EQ(mesh.facets.size(), 12u);
    EXPECT_EQ(mesh.stats.facets_removed, 1);
    EXPECT_EQ(mesh.stats.facets_with_1_link, 12);
}

// A back reference that does not point at the moved facet is reported; the
// lists still end with number_of_facets entries.
TEST(StlRepair, RemoveFacetKeepsListsConsistentOnBrokenLinks)
{
    stl_mesh mesh = stl_from_its(its_make_cube(1., 1., 1.));
    stl_connect_exact(mesh);
    const int moved_neighbour = mesh.links[11].neighbour[0];
    const int back_edge = (mesh.links[11].far_corner[0] + 1) % 3;
    mesh.links[size_t(moved_neighbour)].neighbour[size_t(back_edge)] = 4; // corrupt
    LogCapture log;
    remove_facet(mesh, 0);
    EXPECT_TRUE(log.contains("info: in remove_facet: neighbor = 4 numfacets = 11 this is wrong"));
    EXPECT_EQ(mesh.stats.number_of_facets, 11u);
    EXPECT_EQ(mesh.facets.size(), 11u);
    EXPECT_EQ(mesh.links.size(), 11u);
}

TEST(StlRepair, FanWalkStopsOnInconsistentLinks)
{
    // Three facets whose links form a cycle that never returns to the start facet.
    stl_mesh mesh = soup({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    for (stl_adjacency &l : mesh.links) {
        l.neighbour  = {-1, -1, -1};
        l.far_corner = {0, 0, 0};
    }
    mesh.links[0].neighbour[0] = 1;
    mesh.links[1].neighbour[0] = 2;
    mesh.links[2].neighbour[0] = 1;
    LogCapture log;
    stl_move_fan_vertex(mesh, 0, 0, Vec3f(9, 9, 9));
    EXPECT_TRUE(log.contains("stl_move_fan_vertex: Too many facets around one vertex"));
}

TEST(StlRepair, CollapseDegenerateRelinksItsNeighbours)
{
    // A strip of three facets; the middle one becomes a sliver after linking.
    stl_mesh mesh = soup({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 1, 0}, {0.5f, 2, 0}});
    stl_connect_exact(mesh);
    mesh.facets[1].corners[2] = mesh.facets[1].corners[1];
    stl_drop_loose_facets(mesh);
    ASSERT_EQ(mesh.stats.number_of_facets, 2u);
    EXPECT_EQ(mesh.links.size(), 2u);
    EXPECT_EQ(mesh.facets[1].corners[2], Vec3f(0.5f, 2, 0)); // the last facet moved into the gap
    EXPECT_EQ(mesh.links[0].neighbour[1], 1);
    EXPECT_EQ(mesh.links[1].neighbour[0], 0);
}

TEST(StlRepair, FanWalkAroundAClosedVertexMovesEveryFacetOnce)
{
    stl_mesh mesh = stl_from_its(its_make_cube(1., 1., 1.));
    stl_connect_exact(mesh);
    const Vec3f old_position = mesh.facets[0].corners[1];
    LogCapture log;
    stl_move_fan_vertex(mesh, 0, 0, Vec3f(7, 7, 7));
    EXPECT_TRUE(log.contains("info: Back to the first facet changing vertices: probably a mobius part. Try using a smaller tolerance or don't do a nearby check."));
    for (const stl_triangle &f : mesh.facets)
        for (const Vec3f &c : f.corners)
            EXPECT_NE(c, old_position);
}

TEST(StlRepair, CheckLinksReportsMismatchedEdges)
{
    stl_mesh mesh = soup({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
    stl_connect_exact(mesh);
    mesh.facets[1].corners[0] = Vec3f(0, 2, 0);
    LogCapture log;
    testing::internal::CaptureStdout();
    stl_check_links(mesh);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(log.contains("info: edge 1 of facet 0 doesn't match edge 3 of facet 1"));
    EXPECT_NE(printed.find("facet (0)/ first facet\n  vertex 0/0  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"), std::string::npos);
    EXPECT_NE(printed.find("facet (1)/ second facet\n  vertex 0/1  0.00000000E+00  2.00000000E+00"), std::string::npos);
}
