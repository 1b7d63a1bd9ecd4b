#include "gcode/PathPointProperties.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Zintra;

namespace {

// The previous layer: a 10 mm square at the origin.
LinesDistancer square_below()
{
    const Vec2d c[4] = {{0., 0.}, {10., 0.}, {10., 10.}, {0., 10.}};
    return LinesDistancer(Linefs{{c[0], c[1]}, {c[1], c[2]}, {c[2], c[3]}, {c[3], c[0]}});
}

Point mm(double x, double y) { return Point(scaled(x), scaled(y)); }

} // namespace

TEST(PathPointProperties, CrossingTheOutlineGainsAPointOnIt)
{
    const LinesDistancer below = square_below();
    const auto points = estimate_point_properties({mm(5., 5.), mm(15., 5.)}, below, 0.4, -1., 0.);
    ASSERT_GE(points.size(), 3u);
    const auto on_outline = std::find_if(points.begin(), points.end(), [](const PathPointProperties &p) {
        return std::abs(p.point_mm.x() - 10.) < 1e-9;
    });
    ASSERT_NE(on_outline, points.end());
    EXPECT_FLOAT_EQ(on_outline->edge_distance, 0.2f);
    EXPECT_NEAR(points.front().edge_distance, -5. + 0.2, 1e-6);
    EXPECT_NEAR(points.back().edge_distance, 5. + 0.2, 1e-6);
    // A crossing within a quarter of the width from the segment's end is not added.
    const auto near_end = estimate_point_properties({mm(5., 5.), mm(10.05, 5.)}, below, 0.4, -1., 0.);
    EXPECT_TRUE(std::none_of(near_end.begin(), near_end.end(),
                             [](const PathPointProperties &p) { return p.point_mm.x() == 10.; }));
}

TEST(PathPointProperties, SubdivisionOnlyWithAPositiveLength)
{
    const LinesDistancer below = square_below();
    const Points         line{mm(2., 5.), mm(8., 5.)};
    EXPECT_EQ(estimate_point_properties(line, below, 0.4, -1., 0.).size(), 2u);
    EXPECT_EQ(estimate_point_properties(line, below, 0.4, 1., 0.).size(), 7u);
    EXPECT_TRUE(estimate_point_properties({}, below, 0.4, 1., 0.).empty());
    // A vanishing maximum length subdivides at the minimum spacing (a quarter width) instead of without end.
    EXPECT_EQ(estimate_point_properties(line, below, 0.4, 1e-300, 0.).size(), 61u);
    EXPECT_LE(estimate_point_properties(line, below, 0., 1e-300, 0.).size(), 10001u);
}

TEST(PathPointProperties, TurnRatesOfLoopsAndTinyPaths)
{
    const LinesDistancer below = square_below();
    // A closed 4 mm square turns left by pi/2 at each corner; the windows wrap around.
    const auto loop = estimate_point_properties({mm(3., 3.), mm(7., 3.), mm(7., 7.), mm(3., 7.), mm(3., 3.)}, below,
                                                0.4, -1., 0.);
    ASSERT_EQ(loop.size(), 5u);
    for (const PathPointProperties &p : loop)
        EXPECT_NEAR(p.turn_rate, std::numbers::pi / 2. / 3., 1e-6);
    // An open path stops its walks at the ends: the end points see no turn.
    const auto open = estimate_point_properties({mm(3., 3.), mm(7., 3.), mm(7., 7.)}, below, 0.4, -1., 0.);
    EXPECT_FLOAT_EQ(open.front().turn_rate, 0.f);
    EXPECT_GT(open[1].turn_rate, 0.f);
    // A path shorter than 1e-4 mm in total keeps no curvature.
    const auto tiny = estimate_point_properties({mm(3., 3.), Point(scaled(3.) + 10, scaled(3.)),
                                                 Point(scaled(3.) + 10, scaled(3.) + 10)},
                                                below, 0.4, -1., 0.);
    for (const PathPointProperties &p : tiny)
        EXPECT_FLOAT_EQ(p.turn_rate, 0.f);
}

namespace {

// Turn rates by walking from every point on its own, as the rule reads.
std::vector<float> turn_rates_walking_each_point(const std::vector<PathPointProperties> &points)
{
    const size_t n = points.size();
    const bool   looped = points.front().point_mm == points.back().point_mm;
    auto prev = [&](size_t i) { return i > 0 ? i - 1 : looped ? n - 1 : 0; };
    auto next = [&](size_t i) { return i + 1 < n ? i + 1 : looped ? 0 : n - 1; };
    auto unit = [](const Vec2d &v) { return v.norm() == 0. ? v : Vec2d(v / v.norm()); };
    std::vector<float> seg(n), rates(n, 0.f);
    for (size_t i = 0; i < n; ++i)
        seg[i] = float((points[prev(i)].point_mm - points[i].point_mm).norm());
    for (double window : { 3., 9., 16. }) {
        const double h = window / 2.;
        for (size_t i = 0; i < n; ++i) {
            Vec2d ends[2];
            for (int forward = 0; forward < 2; ++forward) {
                ends[forward] = points[i].point_mm;
                size_t k = i;
                double acc = 0.;
                while (acc < h) {
                    const size_t s = forward ? next(k) : prev(k);
                    if (s == k)
                        break;
                    const double l = forward ? seg[s] : seg[k];
                    if (acc + l > h) {
                        ends[forward] = points[k].point_mm + (h - acc) * unit(points[s].point_mm - points[k].point_mm);
                        break;
                    }
                    k = s;
                    acc += l;
                }
            }
            const Vec2d u = points[i].point_mm - ends[0], v = ends[1] - points[i].point_mm;
            const float c = float(std::atan2(u.x() * v.y() - u.y() * v.x(), u.dot(v)) / window);
            if (std::abs(c) > std::abs(rates[i]))
                rates[i] = c;
        }
    }
    return rates;
}

} // namespace

TEST(PathPointProperties, TurnRatesMatchTheWalkFromEveryPoint)
{
    const LinesDistancer none;
    // Open and closed wiggly paths of uneven spacing, some shorter than the walks.
    for (const double radius : { 0.5, 2., 6. })
        for (const bool closed : { false, true }) {
            Points path;
            for (int i = 0; i < 300; ++i) {
                const double a = 2. * std::numbers::pi * double(i) / (closed ? 300. : 200.) + 0.01 * double(i % 7);
                const double r = radius * (1. + 0.2 * std::sin(5. * a));
                path.emplace_back(scaled(r * std::cos(a)), scaled(r * std::sin(a)));
            }
            if (closed)
                path.push_back(path.front());
            const std::vector<PathPointProperties> points = estimate_point_properties(path, none, 0.4, -1., 0.);
            const std::vector<float> expected = turn_rates_walking_each_point(points);
            ASSERT_EQ(points.size(), expected.size());
            for (size_t i = 0; i < points.size(); ++i)
                ASSERT_NEAR(points[i].turn_rate, expected[i], 1e-4) << radius << closed << i;
        }
}
