#include "geometry/LinesDistancer.hpp"
#include "platform/Exception.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace Zintra;

namespace {

Linefs square_contour(double size)
{
    const Vec2d c[4] = {{0., 0.}, {size, 0.}, {size, size}, {0., size}};
    return {{c[0], c[1]}, {c[1], c[2]}, {c[2], c[3]}, {c[3], c[0]}};
}

Linefs random_segments(std::mt19937 &rng, size_t count)
{
    std::uniform_real_distribution<double> coord(0., 100.), step(-10., 10.);
    Linefs                                 lines;
    for (size_t i = 0; i < count; ++i) {
        const Vec2d a(coord(rng), coord(rng));
        lines.push_back({a, a + Vec2d(step(rng), step(rng))});
    }
    return lines;
}

} // namespace

TEST(LinesDistancer, TreeLayoutFollowsSegmentCount)
{
    EXPECT_TRUE(LinesDistancer(Linefs{}).nodes().empty());

    const LinesDistancer single(Linefs{{{0., 0.}, {1., 0.}}});
    ASSERT_EQ(single.nodes().size(), 1u);
    EXPECT_EQ(single.nodes()[0].index, 0);

    const LinesDistancer three(Linefs{{{0., 0.}, {1., 0.}}, {{2., 0.}, {3., 0.}}, {{4., 0.}, {5., 0.}}});
    ASSERT_EQ(three.nodes().size(), 7u);
    EXPECT_EQ(std::count_if(three.nodes().begin(), three.nodes().end(),
                            [](const auto &n) { return n.index == LinesDistancer::empty_node; }),
              2);
    EXPECT_EQ(three.nodes()[0].index, LinesDistancer::inner_node);
}

TEST(LinesDistancer, SignedDistanceAroundSquare)
{
    const LinesDistancer square(square_contour(10.));
    struct Case
    {
        Vec2d  point;
        double distance;
    };
    for (const Case &c : {Case{{5., 5.}, -5.}, Case{{1., 5.}, -1.}, Case{{13., 5.}, 3.}, Case{{-3., -4.}, 5.},
                          Case{{10., 5.}, 0.}, Case{{5., 0.}, 0.}}) {
        EXPECT_NEAR(square.signed_distance(c.point).distance, c.distance, 1e-12)
            << c.point.transpose();
    }
    const auto none = LinesDistancer(Linefs{}).signed_distance({1., 1.});
    EXPECT_EQ(none.index, -1);
    EXPECT_TRUE(std::isinf(none.distance) && none.distance > 0.);
}

TEST(LinesDistancer, ZeroLengthSegmentAndIntegerNearestPoint)
{
    const LinesDistancer dot(Linefs{{{2., 3.}, {2., 3.}}});
    const auto           closest = dot.closest_segment({5., 7.});
    EXPECT_EQ(closest.nearest, Vec2d(2., 3.));
    EXPECT_DOUBLE_EQ(closest.squared_distance, 25.);

    // The foot (1.5, 1.5) truncates toward zero to whole units.
    const LinesDistancer scaled(Lines{Line{Point(0, 0), Point(3, 3)}});
    EXPECT_EQ(scaled.closest_segment({3., 0.}).nearest, Vec2d(1., 1.));
}

TEST(LinesDistancer, EquidistantSegmentsReportFirstInTraversal)
{
    // Two parallel segments 1 away on either side of the query point: neither
    // leaf box holds it and both are equally near, so the right child goes first.
    const LinesDistancer pair(Linefs{{{0., 0.}, {4., 0.}}, {{0., 2.}, {4., 2.}}});
    const auto           closest = pair.closest_segment({2., 1.});
    EXPECT_DOUBLE_EQ(closest.squared_distance, 1.);
    ASSERT_EQ(pair.nodes().size(), 3u);
    EXPECT_EQ(closest.index, pair.nodes()[2].index);
}

TEST(LinesDistancer, QueriesAgreeWithBruteForceOnRandomSegments)
{
    std::mt19937                           rng(7);
    std::uniform_real_distribution<double> coord(-10., 110.);
    for (size_t count : {1u, 2u, 5u, 37u, 300u}) {
        const Linefs         lines = random_segments(rng, count);
        const LinesDistancer index(lines);
        for (int q = 0; q < 100; ++q) {
            const Vec2d p(coord(rng), coord(rng));

            double best = std::numeric_limits<double>::infinity();
            std::vector<size_t> near;
            for (size_t i = 0; i < lines.size(); ++i) {
                const double d2 = project_on_segment(p, lines[i].a, lines[i].b).squared_distance;
                best = std::min(best, d2);
                if (d2 < 64.)
                    near.push_back(i);
            }
            EXPECT_DOUBLE_EQ(index.closest_segment(p).squared_distance, best);
            // Any hint, near or far, only changes where the search starts.
            EXPECT_DOUBLE_EQ(index.closest_segment(p, int64_t(size_t(q) % count)).squared_distance, best);
            std::vector<size_t> found = index.segments_within_radius(p, 64.);
            std::sort(found.begin(), found.end());
            EXPECT_EQ(found, near);

            const Vec2d          b(coord(rng), coord(rng));
            std::vector<size_t>  crossed;
            for (size_t i = 0; i < lines.size(); ++i)
                if (segments_intersection(Linef{p, b}, lines[i], nullptr))
                    crossed.push_back(i);
            const auto crossings = index.segment_crossings(p, b);
            std::vector<size_t> crossed_by_index;
            for (size_t i = 0; i < crossings.size(); ++i) {
                crossed_by_index.push_back(crossings[i].line_index);
                if (i > 0) {
                    EXPECT_LE((crossings[i - 1].point - p).squaredNorm(), (crossings[i].point - p).squaredNorm());
                }
            }
            std::sort(crossed_by_index.begin(), crossed_by_index.end());
            EXPECT_EQ(crossed_by_index, crossed);
        }
    }
}

TEST(SegmentsIntersection, ParallelNeverCrossAndEndsCount)
{
    Vec2d point;
    // Overlapping collinear segments are treated as parallel.
    EXPECT_FALSE(segments_intersection({{0., 0.}, {4., 0.}}, {{2., 0.}, {6., 0.}}, &point));
    // Touching at the query's end (t = 1) and at the other's start (u = 0).
    ASSERT_TRUE(segments_intersection({{0., 0.}, {2., 0.}}, {{2., 0.}, {2., 5.}}, &point));
    EXPECT_EQ(point, Vec2d(2., 0.));
    EXPECT_FALSE(segments_intersection({{0., 0.}, {1.9, 0.}}, {{2., -1.}, {2., 5.}}, &point));
}

TEST(LinesDistancer, RadiusQueryEntersBoxContainingThePoint)
{
    // The point sits inside the root box, far from every box edge but near one segment.
    const LinesDistancer square(square_contour(100.));
    EXPECT_EQ(square.segments_within_radius(Point(50, 1), 4.), std::vector<size_t>{0});
    EXPECT_TRUE(square.segments_within_radius(Point(50, 50), 4.).empty());
}

TEST(LinesDistancer, PointInPolygonAndSideCounts)
{
    const LinesDistancer square(Lines{Line{Point(0, 0), Point(10, 0)}, Line{Point(10, 0), Point(10, 10)},
                                      Line{Point(10, 10), Point(0, 10)}, Line{Point(0, 10), Point(0, 0)}});
    struct Case
    {
        Point point;
        int   location;
    };
    for (const Case &c : {Case{Point(5, 5), -1}, Case{Point(15, 5), 1}, Case{Point(-1, 10), 1},
                          Case{Point(10, 5), 0}, Case{Point(0, 0), 0},
                          // Upper ends and horizontal edges never count: the top edge reads as outside.
                          Case{Point(5, 10), 1}})
        EXPECT_EQ(point_in_polygon(c.point, square), c.location) << c.point.x << "," << c.point.y;
    EXPECT_EQ(point_in_polygon(Point(1, 1), LinesDistancer(Lines{})), 1);

    // The horizontal line through y = 0 meets both verticals at their lower
    // end, which counts, and the bottom edge, which never does.
    const auto at_bottom = square.horizontal_side_counts({5., 0.});
    EXPECT_EQ(at_bottom.first, 1);
    EXPECT_EQ(at_bottom.second, 1);
    // At y = 10 the verticals end at their upper end and do not count.
    const auto at_top = square.horizontal_side_counts({-5., 10.});
    EXPECT_EQ(at_top.first, 0);
    EXPECT_TRUE(square.horizontal_side_counts({10., 3.}).on_segment());
    EXPECT_TRUE(square.vertical_side_counts({5., 0.}).on_segment());
    EXPECT_FALSE(square.vertical_side_counts({10., 3.}).on_segment());

    // An open chain whose rays disagree on both axes stays undecided.
    const LinesDistancer chain(Lines{Line{Point(0, -5), Point(0, 5)}, Line{Point(0, 5), Point(10, 5)}});
    EXPECT_EQ(point_in_polygon(Point(3, 0), chain), 0);
    EXPECT_EQ(chain.signed_distance({3., 0.}).distance, 0.);
}

TEST(LinesDistancer, ScaledCrossingsTruncateTowardZeroAndKeepAttributes)
{
    const LinesDistancer index(AttributedLines{{Line{Point(-3, -10), Point(-2, 10)}, 7},
                                               {Line{Point(5, -10), Point(5, 10)}, 9}});
    EXPECT_EQ(index.attribute(0), 7);
    EXPECT_EQ(index.attribute(1), 9);
    // Crossing with the first segment at x = -2.5 is recorded at -2.
    const auto crossings = index.all_intersections(Line{Point(10, 0), Point(-10, 0)});
    ASSERT_EQ(crossings.size(), 2u);
    EXPECT_EQ(crossings[0].line_index, 1u);
    EXPECT_EQ(crossings[0].point, Point(5, 0));
    EXPECT_EQ(crossings[1].line_index, 0u);
    EXPECT_EQ(crossings[1].point, Point(-2, 0));
    EXPECT_TRUE(LinesDistancer(Lines{}).all_intersections(Line{Point(0, 0), Point(1, 1)}).empty());
    EXPECT_EQ(LinesDistancer(Lines{}).attribute(0), 0);
}

TEST(LinesDistancer, RingSidesAgreeWithRayParity)
{
    // An L-shaped island (with a reflex corner) holding a square hole.
    const std::vector<std::vector<Vec2d>> rings = {
        {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}},
        {{1, 1}, {1, 3}, {3, 3}, {3, 1}},
    };
    Linefs              lines;
    std::vector<size_t> next;
    for (const auto &ring : rings) {
        const size_t first = lines.size();
        for (size_t i = 0; i < ring.size(); ++i) {
            lines.push_back({ring[i], ring[(i + 1) % ring.size()]});
            next.push_back(i + 1 < ring.size() ? first + i + 1 : first);
        }
    }
    const LinesDistancer parity(lines), oriented(lines, next);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-2., 12.);
    for (int i = 0; i < 5000; ++i) {
        const Vec2d  p(coordinate(random), coordinate(random));
        const double expected = parity.signed_distance(p).distance;
        if (expected != 0.)
            EXPECT_DOUBLE_EQ(oriented.signed_distance(p).distance, expected) << p.transpose();
    }
    // Points whose nearest feature is a corner.
    for (const Vec2d &p : {Vec2d(11, -1), Vec2d(4.5, 4.5), Vec2d(3.5, 3.5), Vec2d(2, 2), Vec2d(-1, 11)})
        EXPECT_DOUBLE_EQ(oriented.signed_distance(p).distance, parity.signed_distance(p).distance) << p.transpose();
    EXPECT_THROW(LinesDistancer(lines, std::vector<size_t>(3, 0)), InvalidArgument);
}
