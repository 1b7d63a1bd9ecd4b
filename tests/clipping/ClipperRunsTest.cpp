#include "WrapperTestUtils.hpp"

#include "clipping/ClipperRuns.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::testing;
using ClipperLib::ClipPath;
using ClipperLib::ClipPaths;

namespace {

template<class Source> std::vector<const Points *> walk(const Source &source)
{
    std::vector<const Points *> out;
    for (const Points &p : source)
        out.push_back(&p);
    return out;
}

} // namespace

TEST(PathSources, YieldContoursThenHolesWithoutCopying)
{
    const ExPolygon  a(square(0, 0, 100), { reversed(square(10, 10, 10)), reversed(square(50, 50, 10)) });
    const ExPolygon  b(square(200, 0, 100), { reversed(square(210, 10, 10)), reversed(square(250, 50, 10)) });
    const ExPolygons list{ a, b };

    const ExPolygonPathSource one(a);
    EXPECT_EQ(one.size(), 3u);
    EXPECT_EQ(walk(one), (std::vector<const Points *>{ &a.contour.points, &a.holes[0].points, &a.holes[1].points }));

    const ExPolygonsPathSource many(list);
    const auto                 paths = walk(many);
    ASSERT_EQ(many.size(), 6u);
    ASSERT_EQ(paths.size(), 6u);
    EXPECT_EQ(paths[0], &list[0].contour.points);
    EXPECT_EQ(paths[3], &list[1].contour.points);
    EXPECT_EQ(paths[5], &list[1].holes[1].points);
    EXPECT_EQ(walk(many), paths) << "a source walks alike every time";

    Surfaces          surfaces{ Surface(SurfaceType::internal, a), Surface(SurfaceType::top, b) };
    const SurfacesPtr pointers{ &surfaces[1], &surfaces[0] };
    EXPECT_EQ(SurfacesPathSource(surfaces).size(), 6u);
    EXPECT_EQ(walk(SurfacesPathSource(surfaces))[3], &surfaces[1].expolygon.contour.points);
    EXPECT_EQ(walk(SurfacePtrsPathSource(pointers))[0], &surfaces[1].expolygon.contour.points);

    const Polygons  polygons{ square(0, 0, 1), square(5, 5, 1) };
    const Polylines polylines{ Polyline{ { 0, 0 }, { 1, 1 } } };
    EXPECT_EQ(walk(PolygonsPathSource(polygons)), (std::vector<const Points *>{ &polygons[0].points, &polygons[1].points }));
    EXPECT_EQ(walk(PolylinesPathSource(polylines)), (std::vector<const Points *>{ &polylines[0].points }));
    EXPECT_EQ(walk(SinglePathSource(polygons[1].points)), (std::vector<const Points *>{ &polygons[1].points }));
    EXPECT_TRUE(walk(EmptyPathSource()).empty());
    EXPECT_EQ(ExPolygonsPathSource(ExPolygons{}).size(), 0u);
}

TEST(AddPaths, TrimsClosingAndTrailingRepeats)
{
    struct Case { const char *name; Points path; bool closed; bool usable; };
    const Case cases[] = {
        { "all points equal", { { 5, 5 }, { 5, 5 }, { 5, 5 }, { 5, 5 } }, true, false },
        { "two distinct points", { { 0, 0 }, { 10, 0 } }, true, false },
        { "three points, last repeats first", { { 0, 0 }, { 10, 0 }, { 0, 0 } }, true, false },
        { "triangle closed explicitly", { { 0, 0 }, { 10, 0 }, { 0, 10 }, { 0, 0 } }, true, true },
        { "triangle with trailing repeats", { { 0, 0 }, { 10, 0 }, { 0, 10 }, { 0, 10 }, { 0, 0 } }, true, true },
        { "open, two equal points", { { 3, 3 }, { 3, 3 } }, false, false },
        { "open, two distinct points", { { 0, 0 }, { 10, 0 } }, false, true },
    };
    const Points unusable{ { 1, 1 } };
    for (const Case &c : cases) {
        // One path takes the single-path add; two go through one edge block.
        const ClipPaths single{ c.path }, pair{ unusable, c.path };
        ClipperLib::Clipper one, two;
        EXPECT_EQ(one.add_paths(SinglePathSource(c.path), ClipperLib::role_subject, c.closed), c.usable) << c.name;
        EXPECT_EQ(two.add_paths(PolygonsPathSource(Polygons{ Polygon(unusable), Polygon(c.path) }), ClipperLib::role_subject, c.closed), c.usable) << c.name;
        EXPECT_EQ(two.add_paths(pair, ClipperLib::role_subject, c.closed), c.usable) << c.name;
    }
    ClipperLib::Clipper empty;
    EXPECT_FALSE(empty.add_paths(EmptyPathSource(), ClipperLib::role_subject, true));

    const Polygons triangle{ Polygon{ { 0, 0 }, { 10, 0 }, { 0, 10 }, { 0, 0 } }, Polygon{ { 7, 7 } } };
    EXPECT_EQ(ClipperLib::testing::canonical(union_to_paths(PolygonsPathSource(triangle), ClipperLib::winding_non_zero)),
              ClipperLib::testing::canonical({ { { 0, 0 }, { 10, 0 }, { 0, 10 } } }));
}

TEST(SingleRuns, BooleanAndUnion)
{
    const Polygons a{ square(0, 0, 100) }, b{ square(50, 0, 100) };
    EXPECT_TRUE(boolean_to_paths(ClipperLib::clip_difference, EmptyPathSource(), PolygonsPathSource(b), ClipperLib::winding_non_zero).empty());
    EXPECT_EQ(ClipperLib::testing::canonical(boolean_to_paths(ClipperLib::clip_difference, PolygonsPathSource(a), PolygonsPathSource(b), ClipperLib::winding_non_zero)),
              ClipperLib::testing::canonical({ ClipperLib::testing::rect(0, 0, 50, 100) }));
    const Polygons both{ a[0], b[0] };
    const ClipperLib::PolyTree tree = union_to_polytree(paths_of(both), ClipperLib::winding_non_zero);
    ASSERT_EQ(tree.children.size(), 1u);
    EXPECT_EQ(ClipperLib::area(tree.children[0]->contour), 150. * 100.);
}

TEST(OffsetPathsRaw, KeepsEachPathsOrientation)
{
    const Polygon ccw = square(0, 0, 100), cw = reversed(ccw);
    const ClipPaths grown = offset_paths_raw(SinglePathSource(ccw.points), 5.f, ClipperLib::join_miter, 3., ClipperLib::end_closed_polygon);
    const ClipPaths shrunk = offset_paths_raw(SinglePathSource(cw.points), 5.f, ClipperLib::join_miter, 3., ClipperLib::end_closed_polygon);
    EXPECT_EQ(ClipperLib::testing::canonical(grown), ClipperLib::testing::canonical({ ClipperLib::testing::rect(-5, -5, 105, 105) }));
    ASSERT_EQ(shrunk.size(), 1u);
    EXPECT_LT(ClipperLib::area(shrunk[0]), 0) << "a clockwise path comes back clockwise";
    ClipPath inner = shrunk[0];
    std::reverse(inner.begin(), inner.end());
    EXPECT_EQ(ClipperLib::testing::canonical({ inner }), ClipperLib::testing::canonical({ ClipperLib::testing::rect(5, 5, 95, 95) }));

    // No union between the results of different paths.
    const Polygons overlapping{ square(0, 0, 100), square(50, 50, 100) };
    EXPECT_EQ(offset_paths_raw(PolygonsPathSource(overlapping), 5.f, ClipperLib::join_miter, 3., ClipperLib::end_closed_polygon).size(), 2u);

    // The limit is the arc tolerance of round joins: a coarser tolerance gives fewer points.
    const size_t fine = offset_paths_raw(SinglePathSource(ccw.points), 50.f, ClipperLib::join_round, 0.25, ClipperLib::end_closed_polygon)[0].size();
    const size_t coarse = offset_paths_raw(SinglePathSource(ccw.points), 50.f, ClipperLib::join_round, 5., ClipperLib::end_closed_polygon)[0].size();
    EXPECT_LT(coarse, fine);
    // ... and the miter limit of the others: a right-angle mitre needs a limit of sqrt 2.
    const ClipPaths mitred = offset_paths_raw(SinglePathSource(ccw.points), 10.f, ClipperLib::join_miter, 1.5, ClipperLib::end_closed_polygon);
    EXPECT_EQ(mitred[0].size(), 4u);
}

TEST(SafetyOffset, GrowsContoursAndShrinksHoles)
{
    EXPECT_TRUE(safety_offset(EmptyPathSource()).empty());
    const ExPolygon r = ring(0, 0, 100, 20);
    const ClipPaths grown = safety_offset(ExPolygonPathSource(r));
    ASSERT_EQ(grown.size(), 2u);
    EXPECT_EQ(ClipperLib::area(grown[0]), 120. * 120.);
    EXPECT_EQ(ClipperLib::area(grown[1]), -40. * 40.);
}
