#include "arrange/EdgeSampler.hpp"
#include "arrange/NoFitPolygon.hpp"
#include "arrange/RotatingCalipers.hpp"

#include <boost/rational.hpp>
#include <gtest/gtest.h>

#include <numbers>

using namespace Zintra;
using namespace Zintra::arrangement::libnest2d;

TEST(NestHull, TrianglesSquaresAndClosedInput)
{
    EXPECT_EQ(convex_hull(Points{ { 0, 0 }, { 10, 0 }, { 0, 10 } }).size(), 3u);
    const Polygon square = convex_hull(Points{ { 10, 10 }, { 0, 10 }, { 5, 5 }, { 0, 0 }, { 10, 0 }, { 5, 0 }, { 10, 0 } });
    EXPECT_EQ(square.points, (Points{ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }));
    const Polygon closed = convex_hull(Points{ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 }, { 0, 0 } });
    EXPECT_EQ(closed.points, (Points{ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 }, { 0, 0 } }));
    EXPECT_TRUE(convex_hull(Points{ { 0, 0 }, { 1, 1 } }).empty());
}

TEST(NestCalipers, RectangleBoxesInBothOrientations)
{
    const Points rect{ { 0, 0 }, { 4, 0 }, { 4, 2 }, { 0, 2 } };
    for (bool reversed : { false, true }) {
        Points input = rect;
        if (reversed)
            std::reverse(input.begin(), input.end());
        std::vector<CaliperBox> boxes;
        rotating_calipers(input, [&](const CaliperBox &b) { boxes.push_back(b); return true; });
        ASSERT_EQ(boxes.size(), 5u);
        EXPECT_EQ(boxes.front().axis, Point(1, 0));
        EXPECT_EQ(boxes.front().bottom_extent, 4);
        EXPECT_EQ(boxes.front().right_extent, 2);
        for (const CaliperBox &b : boxes)
            EXPECT_DOUBLE_EQ(b.width() * b.height(), 8.);
    }
    int visits = 0;
    rotating_calipers(rect, [&](const CaliperBox &) { ++visits; return false; });
    EXPECT_EQ(visits, 1);
    rotating_calipers(Points{ { 0, 0 }, { 4, 0 }, { 0, 0 } }, [&](const CaliperBox &) { ++visits; return true; });
    EXPECT_EQ(visits, 1);
}

TEST(NestCalipers, AnglesAndFailures)
{
    EXPECT_DOUBLE_EQ((CaliperBox{ { 0, 1 }, 0, 0 }.angle_to_x()), -std::numbers::pi / 2.);
    EXPECT_DOUBLE_EQ((CaliperBox{ { 0, -1 }, 0, 0 }.angle_to_x()), -3. * std::numbers::pi / 2.);
    EXPECT_TRUE(std::signbit(CaliperBox{ { 1, 0 }, 0, 0 }.angle_to_x()));
    const Points repeated{ { 0, 0 }, { 4, 0 }, { 4, 0 }, { 4, 2 }, { 0, 2 } };
    EXPECT_THROW(rotating_calipers(repeated, [](const CaliperBox &) { return true; }), boost::bad_rational);
    // The rotation finders swallow that failure.
    EXPECT_EQ(double(min_area_boundingbox_rotation(ExPolygon(Polygon(repeated)))), 0.);
    EXPECT_NO_THROW(rotation_to_fit_box(ExPolygon(Polygon(repeated)), Box({ 0, 0 }, { 3, 3 }), 1e-4));
    const double a = min_area_boundingbox_rotation(ExPolygon(Polygon{ { 0, 0 }, { 400, 0 }, { 400, 200 }, { 0, 200 } }));
    EXPECT_NEAR(std::remainder(a, std::numbers::pi / 2.), 0., 1e-12);
    // A bar at 45 degrees is turned onto an axis.
    const ExPolygon bar(Polygon{ { 0, 0 }, { 1000, 1000 }, { 900, 1100 }, { -100, 100 } });
    const Box turned = rotated_bounding_box(bar, min_area_boundingbox_rotation(bar));
    EXPECT_LT(double(turned.width()) * double(turned.height()), 0.5 * 1100. * 1100.);
}

TEST(NestNfp, UnitSquaresAndEdgeOrder)
{
    const Polygon unit{ { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
    const NfpResult nfp = convex_nfp(unit, unit);
    ASSERT_EQ(nfp.polygon.size(), 9u);
    EXPECT_EQ(nfp.polygon.points.front(), nfp.polygon.points.back());
    EXPECT_DOUBLE_EQ(std::abs(Polygon(Points(nfp.polygon.points.begin(), nfp.polygon.points.end() - 1)).area()), 4.);
    EXPECT_EQ(nfp.reference, points_box(nfp.polygon.points).maxc);
    const Polygon doubled{ { 0, 0 }, { 1, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
    EXPECT_EQ(convex_nfp(doubled, unit).polygon.size(), 9u);

    const Points order{ { 1, 0 }, { 2, 1 }, { 1, 2 }, { 0, 1 }, { -1, 0 }, { 0, -1 } };
    for (size_t i = 0; i + 1 < order.size(); ++i) {
        EXPECT_TRUE(edge_direction_less(order[i], order[i + 1])) << i;
        EXPECT_FALSE(edge_direction_less(order[i + 1], order[i])) << i;
    }
}

TEST(NestNfp, InnerFitCircleAndWithin)
{
    const Box     bed({ 0, 0 }, { 100, 100 });
    const NfpResult exact = inner_fit_rect(bed, Polygon{ { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } });
    ASSERT_EQ(exact.polygon.size(), 5u);
    EXPECT_EQ(points_box(exact.polygon.points).width(), 0);
    EXPECT_TRUE(inner_fit_rect(bed, Polygon{ { 0, 0 }, { 101, 0 }, { 101, 100 }, { 0, 100 } }).polygon.empty());

    const Circle single = enclosing_circle(Polygon{ { 6, 8 } });
    EXPECT_EQ(single.center, Point(6, 8));
    EXPECT_EQ(single.radius, 0.);
    const Circle around = enclosing_circle(Polygon{ { -1000, 0 }, { 1000, 0 }, { 0, 1000 }, { 0, -1000 } });
    EXPECT_NEAR(around.radius, 1000., 20.);

    const ExPolygon bedp(Polygon{ { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } });
    EXPECT_TRUE(within(bedp, bedp));
    EXPECT_TRUE(within(ExPolygon(Polygon{ { 0, 0 }, { 50, 0 }, { 50, 50 }, { 0, 50 } }), bedp));
    EXPECT_FALSE(within(ExPolygon(Polygon{ { -1, 0 }, { 50, 0 }, { 50, 50 }, { -1, 50 } }), bedp));
}

TEST(NestEdgeSampler, PointsAndStarts)
{
    // Open outline: the closing edge is not walked.
    EdgeSampler sampler(ExPolygon(Polygon{ { 0, 0 }, { 100, 0 }, { 100, 100 } }));
    EXPECT_EQ(sampler.point_at(0, 0.), Point(0, 0));
    EXPECT_EQ(sampler.point_at(0, 0.25), Point(50, 0));
    EXPECT_EQ(sampler.point_at(0, 1.25), Point(50, 0));
    EXPECT_EQ(sampler.point_at(0, 1.), Point(100, 100));
    EXPECT_EQ(sampler.point_at(0, 0.75), Point(100, 50));
    EXPECT_EQ(EdgeSampler(ExPolygon()).point_at(0, 0.5), Point(0, 0));

    sampler.set_accuracy(1.);
    EXPECT_EQ(sampler.step(100), 1u);
    sampler.set_accuracy(0.65);
    EXPECT_EQ(sampler.step(100), 2u);
    EXPECT_EQ(sampler.step(1000), 3u);
    sampler.set_accuracy(0.);
    EXPECT_EQ(sampler.step(100), 100u);
    EXPECT_EQ(sampler.start_positions(0), (std::vector<double>{ 0., 0.5 }));
}
