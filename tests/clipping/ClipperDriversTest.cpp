#include "WrapperTestUtils.hpp"

#include "clipping/ClipperDrivers.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::testing;
using ClipperLib::ClipPaths;
using ClipperLib::testing::rect;

namespace {

ClipPaths sorted(const ClipPaths &paths) { return ClipperLib::testing::canonical(paths); }

} // namespace

TEST(BooleanDrivers, TreeResults)
{
    const Polygons a{ square(0, 0, 100) }, b{ square(500, 0, 100) };
    const ClipperLib::PolyTree none = boolean_to_polytree(ClipperLib::clip_intersection, PolygonsPathSource(a), PolygonsPathSource(b), ClipperLib::winding_non_zero);
    EXPECT_TRUE(none.children.empty());
    EXPECT_TRUE(none.all_nodes.empty());

    const ExPolygons holed{ ring(0, 0, 100, 20) };
    const ClipperLib::PolyTree tree = boolean_to_polytree(ClipperLib::clip_union, ExPolygonsPathSource(holed), EmptyPathSource(), ClipperLib::winding_non_zero);
    ASSERT_EQ(tree.children.size(), 1u);
    ASSERT_EQ(tree.children[0]->children.size(), 1u);
    EXPECT_TRUE(tree.children[0]->children[0]->is_hole());
    EXPECT_EQ(canonical(boolean_to_expolygons(ClipperLib::clip_union, ExPolygonsPathSource(holed), EmptyPathSource(), SafetyOffset::none, ClipperLib::winding_non_zero)),
              canonical(holed));
}

TEST(BooleanDrivers, SafetyOffsetGrowsTheClipOnly)
{
    const Polygons subject{ square(0, 0, 100) }, clip{ square(100, 0, 100) }, clip_cw{ reversed(square(100, 0, 100)) };
    struct Case { const Polygons *clip; SafetyOffset safety; coord_t right; };
    const Case cases[] = {
        { &clip, SafetyOffset::none, 100 },
        { &clip, SafetyOffset::grow_clip, 90 },
        { &clip_cw, SafetyOffset::grow_clip, 100 },
    };
    for (const Case &c : cases) {
        const ClipPaths out = boolean_to_paths(ClipperLib::clip_difference, PolygonsPathSource(subject), PolygonsPathSource(*c.clip), ClipperLib::winding_non_zero, c.safety);
        EXPECT_EQ(sorted(out), sorted({ rect(0, 0, c.right, 100) })) << int(c.safety) << " right " << c.right;
        const ClipperLib::PolyTree tree = boolean_to_polytree(ClipperLib::clip_difference, PolygonsPathSource(subject), PolygonsPathSource(*c.clip), ClipperLib::winding_non_zero, c.safety);
        ASSERT_EQ(tree.children.size(), 1u);
        EXPECT_EQ(sorted({ tree.children[0]->contour }), sorted({ rect(0, 0, c.right, 100) }));
    }
}

TEST(BooleanDrivers, PolygonsAlwaysNonZero)
{
    const Polygons subject{ square(0, 0, 1000) }, clip{ square(100, 100, 300), square(200, 200, 300) };
    const Polygons out = boolean_to_polygons(ClipperLib::clip_difference, PolygonsPathSource(subject), PolygonsPathSource(clip), SafetyOffset::none);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_DOUBLE_EQ(total_area(out), 1000. * 1000. - (2 * 300. * 300. - 200. * 200.));
}

TEST(BooleanDrivers, OpenPathClipping)
{
    const Polygons  box{ square(0, 0, 100) };
    const Polylines line{ Polyline{ { -50, 50 }, { 150, 50 } } };
    const Polylines inside = clip_open_paths(ClipperLib::clip_intersection, PolylinesPathSource(line), PolygonsPathSource(box));
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(sorted({ inside[0].points }), sorted({ { { 0, 50 }, { 100, 50 } } }));
    const Polylines outside = clip_open_paths(ClipperLib::clip_difference, PolylinesPathSource(line), PolygonsPathSource(box));
    EXPECT_EQ(outside.size(), 2u);
    const Polylines far{ Polyline{ { -50, 500 }, { 150, 500 } } };
    EXPECT_TRUE(clip_open_paths(ClipperLib::clip_intersection, PolylinesPathSource(far), PolygonsPathSource(box)).empty());
}

TEST(BooleanDrivers, UnionOfPathsToExpolygons)
{
    const ClipPaths nested{ rect(0, 0, 100, 100), rect(20, 20, 80, 80) };
    const ExPolygons even_odd = union_paths_to_expolygons(nested, ClipperLib::winding_even_odd);
    ASSERT_EQ(even_odd.size(), 1u);
    EXPECT_EQ(even_odd[0].holes.size(), 1u);
    EXPECT_TRUE(union_paths_to_expolygons(nested, ClipperLib::winding_non_zero)[0].holes.empty());
}

TEST(OffsetDrivers, GrowAndShrink)
{
    const Polygons sq{ square(0, 0, 100) };
    EXPECT_EQ(sorted(offset_paths(PolygonsPathSource(sq), 0.f, ClipperLib::join_miter, 3.)), sorted({ rect(0, 0, 100, 100) }));
    EXPECT_TRUE(shrink_paths(PolygonsPathSource(sq), 60.f, ClipperLib::join_miter, 3.).empty());
    const ClipPaths shrunk = shrink_paths(PolygonsPathSource(sq), 10.f, ClipperLib::join_miter, 3.);
    EXPECT_EQ(sorted(shrunk), sorted({ rect(10, 10, 90, 90) }));
    EXPECT_GT(ClipperLib::area(shrunk[0]), 0);

    const Polygons two{ square(0, 0, 100), square(500, 0, 100) };
    EXPECT_EQ(shrink_paths(PolygonsPathSource(two), 10.f, ClipperLib::join_miter, 3.).size(), 2u);
    EXPECT_EQ(shrink_paths_to_polytree(PolygonsPathSource(two), 10.f, ClipperLib::join_miter, 3.).children.size(), 2u);
    EXPECT_TRUE(shrink_paths_to_polytree(EmptyPathSource(), 10.f, ClipperLib::join_miter, 3.).children.empty());

    // A ring keeps its hole through the shrink.
    const ExPolygons holed{ ring(0, 0, 100, 20) };
    const ClipPaths  ring_shrunk = shrink_paths(ExPolygonsPathSource(holed), 5.f, ClipperLib::join_miter, 3.);
    EXPECT_EQ(sorted(ring_shrunk), sorted({ rect(5, 5, 95, 95), { { 15, 15 }, { 15, 85 }, { 85, 85 }, { 85, 15 } } }));

    const Polygons near{ square(0, 0, 100), square(104, 0, 100) };
    EXPECT_EQ(grow_paths(PolygonsPathSource(near), 3.f, ClipperLib::join_miter, 3.).size(), 1u);
    const ClipperLib::PolyTree grown = offset_paths_to_polytree(PolygonsPathSource(near), 3.f, ClipperLib::join_miter, 3.);
    EXPECT_EQ(grown.children.size(), 1u);
}

TEST(OffsetDrivers, AppendPathsMoves)
{
    ClipPaths dst, src{ rect(0, 0, 1, 1), rect(5, 5, 6, 6) };
    const ClipPaths copy = src;
    append_paths(dst, std::move(src));
    EXPECT_EQ(dst, copy);
    EXPECT_TRUE(src.empty());
    ClipPaths more{ rect(9, 9, 10, 10) };
    append_paths(dst, std::move(more));
    EXPECT_EQ(dst.size(), 3u);
    EXPECT_EQ(dst[2], rect(9, 9, 10, 10));
}
