#include "geometry/PolylineChaining.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

using namespace Zintra;

namespace {

const Point &entered_at(const Polyline &p, bool reversed) { return reversed ? p.points.back() : p.points.front(); }
const Point &left_at(const Polyline &p, bool reversed) { return reversed ? p.points.front() : p.points.back(); }

double join_travel(const Polylines &polylines, const TravelOrder &order)
{
    double travel = 0.;
    for (size_t i = 1; i < order.size(); ++i)
        travel += std::sqrt(distance_squared(left_at(polylines[order[i - 1].first], order[i - 1].second),
                                             entered_at(polylines[order[i].first], order[i].second)));
    return travel;
}

void expect_permutation(const TravelOrder &order, size_t n)
{
    ASSERT_EQ(order.size(), n);
    std::set<size_t> seen;
    for (const auto &pair : order)
        EXPECT_TRUE(seen.insert(pair.first).second) << "polyline " << pair.first << " listed twice";
}

// Horizontal lines of one width, `spacing` apart, in shuffled order and
// directions: the best chain is the serpentine through them.
Polylines shuffled_hatch(size_t count, coord_t spacing, std::mt19937 &rng)
{
    Polylines lines;
    for (size_t i = 0; i < count; ++i) {
        const coord_t y = coord_t(i) * spacing;
        lines.push_back(rng() % 2 ? Polyline{ Point(0, y), Point(1000, y) } : Polyline{ Point(1000, y), Point(0, y) });
    }
    std::shuffle(lines.begin(), lines.end(), rng);
    return lines;
}

} // namespace

TEST(ChainPolylinesWithFlips, NoneOrOnePolyline)
{
    EXPECT_TRUE(chain_polylines_with_flips({}, Point(0, 0)).empty());
    const Polylines one{ Polyline{ Point(0, 0), Point(5, 5), Point(10, 0) } };
    struct Case { std::optional<Point> start; bool reversed; };
    const Case cases[] = { { std::nullopt, false }, { Point(9, 0), true }, { Point(1, 0), false }, { Point(5, -3), false } };
    for (const Case &c : cases)
        EXPECT_EQ(chain_polylines_with_flips(one, c.start), (TravelOrder{ { 0, c.reversed } }));
}

TEST(ChainPolylinesWithFlips, ShortestJoinFirstThenCheaperFreeEnd)
{
    // The join (10,0)-(12,0) comes first; of the run's free ends, (20,0) has
    // the cheaper proposal (10 against 12), so the chain starts there.
    const Polylines two{ Polyline{ Point(0, 0), Point(10, 0) }, Polyline{ Point(20, 0), Point(12, 0) } };
    EXPECT_EQ(chain_polylines_with_flips(two), (TravelOrder{ { 1, false }, { 0, true } }));
    // A start point picks the end the chain begins at.
    EXPECT_EQ(chain_polylines_with_flips(two, Point(-1, 0)), (TravelOrder{ { 0, false }, { 1, true } }));
}

TEST(ChainPolylinesWithFlips, RejectsPolylinesWithoutPoints)
{
    EXPECT_THROW(chain_polylines_with_flips(Polylines{ Polyline{ Point(0, 0), Point(1, 0) }, Polyline() }), InvalidArgument);
}

TEST(ChainPolylinesWithFlips, HatchBecomesSerpentine)
{
    std::mt19937 rng;
    for (size_t count : { 2, 3, 7, 20, 61 }) {
        const Polylines lines = shuffled_hatch(count, 10, rng);
        for (const std::optional<Point> start : { std::optional<Point>(), std::optional<Point>(Point(1000, -10)) }) {
            const TravelOrder order = chain_polylines_with_flips(lines, start);
            expect_permutation(order, count);
            EXPECT_DOUBLE_EQ(join_travel(lines, order), 10. * double(count - 1)) << count << " lines";
            if (start) {
                EXPECT_EQ(entered_at(lines[order.front().first], order.front().second), Point(1000, 0));
            }
        }
    }
}

TEST(ChainPolylinesWithFlips, FlipsARunWhenThatJoinsCheaper)
{
    // Lines 0 and 1 join first at x = 0, leaving free ends at x = 100. Line 2
    // is nearest to (0, 1), now inside that run: reversing both lines frees
    // it at the price of 1 (the join at x = 100 is 2 long instead of 1), far
    // cheaper than travelling to x = 100.
    const Polylines lines{ Polyline{ Point(0, 0), Point(100, 0) }, Polyline{ Point(100, 2), Point(0, 1) },
                           Polyline{ Point(-3, 1), Point(-3, 50) } };
    const TravelOrder order = chain_polylines_with_flips(lines);
    expect_permutation(order, 3);
    EXPECT_DOUBLE_EQ(join_travel(lines, order), 5.);
    // The free end (0, 0) keeps the cheaper stale proposal, so the chain
    // starts there.
    EXPECT_EQ(order, (TravelOrder{ { 0, false }, { 1, false }, { 2, false } }));
}

TEST(ChainPolylinesWithFlips, RandomPolylinesKeepTheContract)
{
    std::mt19937                       rng(3);
    std::uniform_int_distribution<int> coord(0, 300);
    for (int round = 0; round < 60; ++round) {
        const size_t n = size_t(2 + round * 2);
        Polylines    lines(n);
        for (Polyline &p : lines) {
            // Some single points and some lines sharing end points with others.
            p.points.emplace_back(coord(rng), coord(rng));
            if (rng() % 5 != 0)
                p.points.emplace_back(coord(rng) / 10 * 10, coord(rng) / 10 * 10);
        }
        const std::optional<Point> start = round % 2 ? std::optional<Point>(Point(coord(rng), coord(rng))) : std::nullopt;
        const TravelOrder          order = chain_polylines_with_flips(lines, start);
        expect_permutation(order, n);
        if (start) {
            double nearest = std::numeric_limits<double>::max();
            for (const Polyline &p : lines)
                nearest = std::min({ nearest, distance_squared(*start, p.points.front()), distance_squared(*start, p.points.back()) });
            EXPECT_EQ(distance_squared(*start, entered_at(lines[order.front().first], order.front().second)), nearest);
        }
    }
}
