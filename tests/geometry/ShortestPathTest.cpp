#include "geometry/ShortestPath.hpp"

#include "geometry/PolylineChaining.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

using namespace Zintra;

namespace {

using Segment = std::pair<Point, Point>;

TravelOrder chain(const std::vector<Segment> &segments, const CanReverseFn &can_reverse, std::optional<Point> start)
{
    return chain_by_end_points(
        segments.size(), [&](size_t i, bool last) { return last ? segments[i].second : segments[i].first; }, can_reverse, start);
}

double polyline_travel(const Polylines &polylines)
{
    double travel = 0.;
    for (size_t i = 1; i < polylines.size(); ++i)
        travel += std::sqrt(distance_squared(polylines[i - 1].points.back(), polylines[i].points.front()));
    return travel;
}

CanReverseFn only_reversible(std::vector<bool> flags)
{
    return [flags = std::move(flags)](size_t i) { return bool(flags[i]); };
}

} // namespace

TEST(ChainByEndPoints, NoneOrOneItem)
{
    EXPECT_TRUE(chain({}, {}, Point(0, 0)).empty());
    const std::vector<Segment> one{ { Point(0, 0), Point(10, 0) } };
    struct Case { std::optional<Point> start; bool reversible; bool reversed; };
    const Case cases[] = {
        { std::nullopt, true, false },
        { Point(9, 0), true, true },
        { Point(9, 0), false, false },
        { Point(5, 3), true, false }, // equally far from both ends
    };
    for (const Case &c : cases)
        EXPECT_EQ(chain(one, only_reversible({ c.reversible }), c.start), (TravelOrder{ { 0, c.reversed } }));
    EXPECT_THROW(chain_by_end_points(Points{ Point(0, 0) }, {}, std::nullopt), InvalidArgument);
}

TEST(ChainByEndPoints, TwoSegments)
{
    const std::vector<Segment> two{ { Point(0, 0), Point(10, 0) }, { Point(12, 0), Point(20, 0) } };
    const TravelOrder          expected{ { 1, true }, { 0, true } };
    EXPECT_EQ(chain(two, {}, std::nullopt), expected);
    EXPECT_EQ(chain(two, {}, Point(21, 0)), expected);
    EXPECT_EQ(chain(two, only_reversible({ true, true }), Point(21, 0)), expected);
}

TEST(ChainByEndPoints, NonReversibleItemIsNeverReversed)
{
    const std::vector<Segment> two{ { Point(0, 0), Point(10, 0) }, { Point(12, 0), Point(20, 0) } };
    // The second read-out travels the same path the other way.
    EXPECT_EQ(chain(two, only_reversible({ false, true }), std::nullopt), (TravelOrder{ { 0, false }, { 1, false } }));
    // With a start point the nearest walk takes over.
    EXPECT_EQ(chain(two, only_reversible({ false, true }), Point(21, 0)), (TravelOrder{ { 1, true }, { 0, false } }));
    // Its last end (20, 0) is not accepted as the start end; its first end is.
    EXPECT_EQ(chain(two, only_reversible({ true, false }), Point(21, 0)), (TravelOrder{ { 1, false }, { 0, true } }));
}

TEST(ChainByEndPoints, PathIsNotClosedIntoACycle)
{
    // Items 0 and 1 join at x = 100; their free ends are then nearest to each
    // other, so that proposal is dropped and item 2 is reached from (0, 1).
    const std::vector<Segment> items{ { Point(0, 0), Point(100, 0) },
                                      { Point(100, 1), Point(0, 1) },
                                      { Point(0, 1000), Point(0, 2000) } };
    const TravelOrder order = chain(items, {}, std::nullopt);
    ASSERT_EQ(order.size(), 3u);
    std::vector<size_t> indices;
    for (const auto &pair : order)
        indices.push_back(pair.first);
    EXPECT_EQ(indices, (std::vector<size_t>{ 0, 1, 2 }));
    EXPECT_EQ(order.back(), (std::pair<size_t, bool>{ 2, false }));
}

TEST(ChainByEndPoints, RandomItemsKeepTheContract)
{
    std::mt19937                       rng;
    std::uniform_int_distribution<int> coord(0, 1000);
    for (int round = 0; round < 40; ++round) {
        const size_t         n = size_t(2 + round * 3);
        std::vector<Segment> items(n);
        std::vector<bool>    reversible(n);
        for (size_t i = 0; i < n; ++i) {
            items[i]      = { Point(coord(rng), coord(rng)), Point(coord(rng), coord(rng)) };
            reversible[i] = round % 2 == 0 || rng() % 3 != 0;
        }
        const std::optional<Point> start = round % 3 == 0 ? std::nullopt : std::optional<Point>(Point(coord(rng), coord(rng)));
        const TravelOrder          order = chain(items, only_reversible(reversible), start);
        ASSERT_EQ(order.size(), n);
        std::set<size_t> seen;
        for (const auto &[index, reversed] : order) {
            EXPECT_TRUE(seen.insert(index).second);
            EXPECT_TRUE(!reversed || reversible[index]);
        }
        if (start) {
            double nearest = std::numeric_limits<double>::max();
            for (size_t i = 0; i < n; ++i) {
                nearest = std::min(nearest, distance_squared(*start, items[i].first));
                if (reversible[i])
                    nearest = std::min(nearest, distance_squared(*start, items[i].second));
            }
            const auto &[first, reversed] = order.front();
            EXPECT_EQ(distance_squared(*start, reversed ? items[first].second : items[first].first), nearest);
        }
    }
}

TEST(OrderPointsForTravel, VisitsEveryPointOnceAndDuplicatesTogether)
{
    EXPECT_TRUE(order_points_for_travel({}).empty());
    const Points points{ Point(0, 0), Point(50, 0), Point(10, 0), Point(50, 0), Point(30, 0), Point(10, 0) };
    const std::vector<size_t> order = order_points_for_travel(points);
    ASSERT_EQ(order.size(), points.size());
    EXPECT_TRUE(std::is_permutation(order.begin(), order.end(), std::vector<size_t>{ 0, 1, 2, 3, 4, 5 }.begin()));
    // Once the walk leaves a location it never comes back to it.
    for (size_t i = 0; i + 1 < order.size(); ++i) {
        if (points[order[i]] == points[order[i + 1]])
            continue;
        for (size_t j = i + 1; j < order.size(); ++j)
            EXPECT_NE(points[order[j]], points[order[i]]);
    }
    // Along a line the order is monotone; a start point picks the end.
    EXPECT_EQ(points[order_points_for_travel(points, Point(60, 0)).front()], Point(50, 0));
    const Points line{ Point(30, 0), Point(0, 0), Point(20, 0), Point(10, 0) };
    EXPECT_EQ(order_points_for_travel(line, Point(-5, 0)), (std::vector<size_t>{ 1, 3, 2, 0 }));
}

TEST(OrderPolygonNodesForTravel, FollowsThePointOrder)
{
    const int        nodes[3] = { 10, 20, 30 };
    const Points     points{ Point(0, 0), Point(100, 0), Point(50, 0) };
    const auto       order = order_polygon_nodes_for_travel(points, std::vector<const int *>{ &nodes[0], &nodes[1], &nodes[2] });
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(*order[1], 30);
    EXPECT_THROW(order_polygon_nodes_for_travel(points, std::vector<const int *>{ &nodes[0] }), InvalidArgument);
}

TEST(OrderPolylinesForTravel, OnePolylineIsTurnedTowardsTheStart)
{
    EXPECT_TRUE(order_polylines_for_travel({}, Point(0, 0)).empty());
    const Polyline line{ Point(0, 0), Point(5, 5), Point(10, 0) };
    struct Case { std::optional<Point> start; Points points; };
    const Case cases[] = {
        { std::nullopt, line.points },
        { Point(11, 0), { Point(10, 0), Point(5, 5), Point(0, 0) } },
        { Point(5, -1), line.points },
    };
    for (const Case &c : cases) {
        const Polylines out = order_polylines_for_travel({ line }, c.start);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].points, c.points);
    }
}

TEST(OrderPolylinesForTravel, ZigZagComesOutWithLeastTravel)
{
    Polylines lines;
    for (coord_t y : { 30, 0, 20, 40, 10 })
        lines.push_back(Polyline{ Point(0, y), Point(100, y) });
    const Polylines free = order_polylines_for_travel(lines);
    ASSERT_EQ(free.size(), 5u);
    EXPECT_DOUBLE_EQ(polyline_travel(free), 40.);
    const Polylines from_start = order_polylines_for_travel(lines, Point(100, 45));
    ASSERT_EQ(from_start.size(), 5u);
    EXPECT_EQ(from_start.front().points.front(), Point(100, 40));
    EXPECT_DOUBLE_EQ(polyline_travel(from_start), 40.);
}

TEST(OrderPolylinesForTravel, RefinesTheChainOnlyWithoutStartPoint)
{
    std::mt19937                       rng(5);
    std::uniform_int_distribution<int> coord(0, 1000);
    for (int round = 0; round < 20; ++round) {
        Polylines lines(size_t(3 + 2 * round));
        for (Polyline &p : lines)
            p = Polyline{ Point(coord(rng), coord(rng)), Point(coord(rng), coord(rng)) };
        for (const std::optional<Point> start : { std::optional<Point>(), std::optional<Point>(Point(500, 500)) }) {
            Polylines chained;
            for (const auto &[index, reversed] : chain_polylines_with_flips(lines, start)) {
                chained.push_back(lines[index]);
                if (reversed)
                    chained.back().reverse();
            }
            const Polylines ordered = order_polylines_for_travel(lines, start);
            if (start) {
                ASSERT_EQ(ordered.size(), chained.size());
                for (size_t i = 0; i < ordered.size(); ++i)
                    EXPECT_EQ(ordered[i].points, chained[i].points);
            } else
                EXPECT_LE(polyline_travel(ordered), polyline_travel(chained) + 1e-9);
        }
    }
}

TEST(OrderIslandsForTravel, UsesTheCentreOfEachContourBox)
{
    EXPECT_TRUE(order_islands_for_travel({}).empty());
    const auto square = [](coord_t x0, coord_t size) {
        return Polygon{ Point(x0, 0), Point(x0 + size, 0), Point(x0 + size, size), Point(x0, size) };
    };
    // Box centres at x = 15, 105, 55 and -44 (truncated towards zero); the
    // hole of the first island lies far away and does not count.
    ExPolygons islands{ ExPolygon(square(10, 11), { square(1000, 5) }), ExPolygon(square(100, 10)), ExPolygon(square(50, 10)),
                        ExPolygon(square(-50, 11)) };
    const std::vector<size_t> order = order_islands_for_travel(islands);
    ASSERT_EQ(order.size(), 4u);
    EXPECT_TRUE(order == (std::vector<size_t>{ 3, 0, 2, 1 }) || order == (std::vector<size_t>{ 1, 2, 0, 3 }));
}
