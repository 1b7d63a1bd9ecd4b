#include "perimeters/arachne/OutlineCleanup.hpp"
#include "perimeters/arachne/SelfTouchRepair.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Zintra;
using namespace Zintra::Arachne;

namespace {

constexpr coord_t um = 1'000;
constexpr coord_t mm = 1'000'000;

Polygon rectangle(coord_t x0, coord_t y0, coord_t x1, coord_t y1) { return Polygon{ { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } }; }

bool has_point(const Polygons &polygons, const Point &p)
{
    return std::any_of(polygons.begin(), polygons.end(), [&](const Polygon &poly) {
        return std::find(poly.points.begin(), poly.points.end(), p) != poly.points.end();
    });
}

} // namespace

TEST(OutlineCleanup, NearlyStraightVertices)
{
    Polygon triangle{ { 0, 0 }, { mm, 0 }, { 0, mm } };
    removeNearlyStraightVertices(triangle, 0.005);
    EXPECT_EQ(triangle.points.size(), 3u);

    Polygon square{ { 0, 0 }, { mm, 0 }, { 2 * mm, 0 }, { 2 * mm, 2 * mm }, { 0, 2 * mm } };
    removeNearlyStraightVertices(square, 0.005);
    EXPECT_EQ(square.points, (Points{ { 0, 0 }, { 2 * mm, 0 }, { 2 * mm, 2 * mm }, { 0, 2 * mm } }));

    // Out and straight back along the same line: a zero turn.
    Polygon detour{ { 0, 0 }, { 2 * mm, 0 }, { 3 * mm, 0 }, { 2 * mm, 0 }, { 2 * mm, 2 * mm }, { 0, 2 * mm } };
    removeNearlyStraightVertices(detour, 0.005);
    EXPECT_EQ(std::count(detour.points.begin(), detour.points.end(), Point(3 * mm, 0)), 0);
}

TEST(OutlineCleanup, SpikesCompareTruncatedLengths)
{
    // (0,0)-(3,4)-(0,0): dot -25 = -(5 * 5), a spike, and the repeated point goes with it.
    Polygons spike{ Polygon{ { 0, 0 }, { 3, 4 }, { 0, 0 }, { 0, -100 }, { 100, -100 } } };
    removeSpikeVertices(spike);
    ASSERT_EQ(spike.size(), 1u);
    EXPECT_EQ(spike[0].points, (Points{ { 0, 0 }, { 0, -100 }, { 100, -100 } }));

    // (0,0)-(1,1)-(0,0): dot -2 but truncated lengths give 1, not a spike.
    const Polygon no_spike_polygon{ { 0, 0 }, { 1, 1 }, { 0, 0 }, { 0, -100 }, { 100, -100 } };
    Polygons      no_spike{ no_spike_polygon };
    removeSpikeVertices(no_spike);
    EXPECT_EQ(no_spike, Polygons{ no_spike_polygon });

    // Reduced to two points, a polygon leaves the list.
    Polygons collapsing{ Polygon{ { 0, 0 }, { 3, 4 }, { 0, 0 }, { 10, 0 } } };
    removeSpikeVertices(collapsing);
    EXPECT_TRUE(collapsing.empty());

    Polygons square_with_spike{ Polygon{ { 0, 0 }, { mm, 0 }, { mm, mm / 2 }, { 2 * mm, mm / 2 }, { mm, mm / 2 }, { mm, mm }, { 0, mm } } };
    removeSpikeVertices(square_with_spike);
    ASSERT_EQ(square_with_spike.size(), 1u);
    EXPECT_FALSE(has_point(square_with_spike, { 2 * mm, mm / 2 }));
}

TEST(OutlineCleanup, SmallAreas)
{
    const double min_area = double(mm / 5) * double(mm / 5);
    Polygon      big      = rectangle(0, 0, 10 * mm, 10 * mm);
    Polygon      small_island = rectangle(20 * mm, 0, 20 * mm + mm / 10, mm / 10);
    Polygon      hole_in_small = rectangle(20 * mm + mm / 40, mm / 40, 20 * mm + mm / 20, mm / 20);
    hole_in_small.reverse();
    Polygon hole_in_big = rectangle(5 * mm, 5 * mm, 5 * mm + mm / 10, 5 * mm + mm / 10);
    hole_in_big.reverse();
    Polygon flat{ { 30 * mm, 0 }, { 31 * mm, 0 }, { 32 * mm, 0 } };

    Polygons polygons{ small_island, hole_in_small, big, flat, hole_in_big };
    dropSmallAreas(polygons, min_area, false);
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_TRUE(std::find(polygons.begin(), polygons.end(), big) != polygons.end());
    EXPECT_TRUE(std::find(polygons.begin(), polygons.end(), hole_in_big) != polygons.end());

    Polygons all_small{ small_island, big, hole_in_big };
    dropSmallAreas(all_small, min_area, true);
    EXPECT_EQ(all_small, Polygons{ big });
}

TEST(OutlineCleanup, SimplifyOutline)
{
    const int64_t s = (mm / 2) * (mm / 2), e = (25 * um) * (25 * um);

    Polygon two{ { 0, 0 }, { mm, 0 } };
    simplifyOutline(two, s, e);
    EXPECT_TRUE(two.points.empty());

    Polygon bump{ { 0, 0 }, { mm / 2, um }, { mm, 0 }, { mm, mm }, { 0, mm } };
    simplifyOutline(bump, s, e);
    EXPECT_FALSE(std::count(bump.points.begin(), bump.points.end(), Point(mm / 2, um)));
    EXPECT_EQ(bump.points.size(), 4u);

    Polygon close{ { 0, 0 }, { 4 * um, 0 }, { mm, 0 }, { mm, mm }, { 0, mm } };
    simplifyOutline(close, s, e);
    EXPECT_EQ(close.points.size(), 4u);

    Polygon slim = rectangle(0, 0, 10 * mm, 3 * mm / 10);
    simplifyOutline(slim, s, e);
    EXPECT_EQ(slim.points.size(), 4u);
}

TEST(SelfTouchRepair, PointNearAForeignEdgeMovesAwayOnceWithinReach)
{
    // A triangle whose tip lies 1,000 units above the bottom edge of a square.
    const Polygon square = rectangle(-5 * mm, -5 * mm, 5 * mm, 0);
    const Polygon tip{ { 0, 1000 }, { mm, mm }, { -mm, mm } };
    Polygons      polygons{ square, tip };
    repairSelfIntersections(12'499, polygons);
    // The tip's next point lies above, so the tip moves 6,248 up to 7,248.
    EXPECT_TRUE(has_point(polygons, { 0, 7248 }));

    // Corners lie on their own two edges and stay; ε below 1 only unites.
    Polygons own{ rectangle(0, 0, mm, mm) };
    repairSelfIntersections(12'499, own);
    EXPECT_TRUE(has_point(own, { mm, mm }) && has_point(own, { 0, 0 }));
    Polygons untouched{ square, tip };
    repairSelfIntersections(0, untouched);
    EXPECT_TRUE(has_point(untouched, { 0, 1000 }));
}

TEST(SelfTouchRepair, ReachIsInclusive)
{
    for (const auto &[gap, moved] : std::vector<std::pair<coord_t, bool>>{ { 6250, true }, { 6251, false } }) {
        Polygons polygons{ rectangle(-5 * mm, -5 * mm, 5 * mm, 0), Polygon{ { 0, gap }, { mm, mm }, { -mm, mm } } };
        repairSelfIntersections(12'499, polygons);
        EXPECT_EQ(has_point(polygons, { 0, gap }), !moved) << gap;
    }
}

TEST(SelfTouchRepair, ZeroLengthEdgeWithinReachIsSkipped)
{
    Polygons polygons{ Polygon{ { 0, 0 }, { 0, 0 }, { mm, 0 }, { mm, mm } }, Polygon{ { 100, 100 }, { mm, 2 * mm }, { -mm, 2 * mm } } };
    EXPECT_NO_THROW(repairSelfIntersections(12'499, polygons));
}
