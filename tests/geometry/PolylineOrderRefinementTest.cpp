#include "geometry/PolylineOrderRefinement.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace Zintra;

namespace {

double join_travel(const Polylines &polylines)
{
    double travel = 0.;
    for (size_t i = 1; i < polylines.size(); ++i)
        travel += std::sqrt(distance_squared(polylines[i - 1].points.back(), polylines[i].points.front()));
    return travel;
}

std::vector<size_t> sources(const std::vector<TravelItem> &items)
{
    std::vector<size_t> out;
    for (const TravelItem &it : items)
        out.push_back(it.source_index);
    return out;
}

TravelItem item(double x0, double x1, size_t source) { return TravelItem{ Vec2d(x0, 0.), Vec2d(x1, 0.), source }; }

} // namespace

TEST(RefineBySpanExchange, FewItemsStayAsTheyAre)
{
    std::vector<TravelItem> none;
    refine_by_span_exchange(none);
    EXPECT_TRUE(none.empty());
    // Two items have a single join, which has no second join to pair with.
    std::vector<TravelItem> two{ item(0, 1, 0), item(-5, -10, 1) };
    refine_by_span_exchange(two);
    EXPECT_EQ(sources(two), (std::vector<size_t>{ 0, 1 }));
    EXPECT_EQ(two[1].start, Vec2d(-5, 0));
}

TEST(RefineBySpanExchange, MovesTheFarSpanToTheEnd)
{
    // A (0,0)->(1,0), B (10,0)->(11,0), C (2,0)->(3,0): travel 9 + 9 = 18;
    // exchanging the last two spans gives A, C, B with 1 + 7 = 8.
    std::vector<TravelItem> items{ item(0, 1, 0), item(10, 11, 1), item(2, 3, 2) };
    refine_by_span_exchange(items);
    EXPECT_EQ(sources(items), (std::vector<size_t>{ 0, 2, 1 }));
    for (const TravelItem &it : items)
        EXPECT_LT(it.start.x(), it.end.x());
}

TEST(RefineBySpanExchange, TurnsAnItemTravelledTheLongWay)
{
    // A (0,0)->(1,0), B (3,0)->(2,0), C (10,0)->(11,0): travel 2 + 8; with B
    // travelled the other way 1 + 7.
    std::vector<TravelItem> items{ item(0, 1, 0), item(3, 2, 1), item(10, 11, 2) };
    refine_by_span_exchange(items);
    EXPECT_EQ(sources(items), (std::vector<size_t>{ 0, 1, 2 }));
    EXPECT_EQ(items[1].start, Vec2d(2, 0));
    EXPECT_EQ(items[1].end, Vec2d(3, 0));
}

TEST(RefinePolylineOrder, RebuildsTheListInTheRefinedOrder)
{
    Polylines polylines{ Polyline{ Point(0, 0), Point(1, 0) }, Polyline{ Point(10, 0), Point(11, 0) }, Polyline{ Point(2, 0), Point(3, 0) } };
    refine_polyline_order(polylines);
    ASSERT_EQ(polylines.size(), 3u);
    EXPECT_EQ(polylines[1].points, (Points{ Point(2, 0), Point(3, 0) }));
    EXPECT_EQ(polylines[2].points, (Points{ Point(10, 0), Point(11, 0) }));
    Polylines without_points{ Polyline{ Point(0, 0) }, Polyline() };
    EXPECT_THROW(refine_polyline_order(without_points), InvalidArgument);
}

TEST(RefinePolylineOrder, ClosedPolylineIsReversedWithoutChangingTravel)
{
    // A polyline whose ends coincide is entered where it is left, so the
    // rebuild reverses it; its ends and the travel stay the same.
    Polylines polylines{ Polyline{ Point(0, 0), Point(5, 5), Point(0, 10), Point(0, 0) }, Polyline{ Point(20, 0), Point(30, 0) } };
    refine_polyline_order(polylines);
    EXPECT_EQ(polylines[0].points, (Points{ Point(0, 0), Point(0, 10), Point(5, 5), Point(0, 0) }));
    EXPECT_EQ(polylines[1].points, (Points{ Point(20, 0), Point(30, 0) }));
}

TEST(RefinePolylineOrder, NeverLengthensRandomOrders)
{
    std::mt19937                       rng(11);
    std::uniform_int_distribution<int> coord(0, 1000);
    for (int round = 0; round < 30; ++round) {
        Polylines polylines(size_t(3 + round));
        for (Polyline &p : polylines)
            p = Polyline{ Point(coord(rng), coord(rng)), Point(coord(rng), coord(rng)) };
        Polylines refined = polylines;
        refine_polyline_order(refined);
        EXPECT_LE(join_travel(refined), join_travel(polylines) + 1e-9);
        // The same polylines, each possibly reversed.
        std::vector<Points> before, after;
        for (const Polyline &p : polylines)
            before.push_back(p.points);
        for (const Polyline &p : refined) {
            after.push_back(p.points);
            if (std::find(before.begin(), before.end(), after.back()) == before.end())
                std::reverse(after.back().begin(), after.back().end());
        }
        EXPECT_TRUE(std::is_permutation(after.begin(), after.end(), before.begin(), before.end()));
    }
}
