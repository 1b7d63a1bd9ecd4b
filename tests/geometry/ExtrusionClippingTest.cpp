#include "geometry/ExtrusionClipping.hpp"

#include "clipping/ClipperLibZ.hpp"
#include "geometry/LinesDistancer.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using ClipperLib_Z::ClipPoint;

namespace {

std::vector<ClipPoint> numbered(std::initializer_list<Point> points)
{
    std::vector<ClipPoint> path;
    for (const Point &p : points)
        path.emplace_back(p.x, p.y, int64_t(path.size()));
    return path;
}

ExPolygons square(coord_t x0, coord_t y0, coord_t x1, coord_t y1)
{
    return {ExPolygon(Polygon({Point(x0, y0), Point(x1, y0), Point(x1, y1), Point(x0, y1)}))};
}

struct Expected
{
    Point   position;
    bool    inside;
    int64_t source;
};

void expect_records(const std::vector<ClippedPathPoint> &got, const std::vector<Expected> &want)
{
    std::string listing;
    for (const ClippedPathPoint &r : got)
        listing += "(" + std::to_string(r.position.x) + "," + std::to_string(r.position.y) + " " +
                   std::to_string(r.inside) + " " + std::to_string(r.source_index) + ") ";
    ASSERT_EQ(got.size(), want.size()) << listing;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].position, want[i].position) << i;
        EXPECT_EQ(got[i].inside, want[i].inside) << i;
        EXPECT_EQ(got[i].source_index, want[i].source) << i;
    }
}

} // namespace

TEST(ClipExtrusion, MarksPiecesAndKeepsProvenance)
{
    const ExPolygons area = square(0, -100, 100, 100);
    // Entering once: point 0 outside, the entry on segment 0, then points 1 and 2 inside.
    expect_records(clip_extrusion(numbered({Point(-50, 0), Point(50, 0), Point(80, 0)}), area, false),
                   {{Point(-50, 0), false, 0}, {Point(0, 0), true, -1}, {Point(50, 0), true, 1},
                    {Point(80, 0), false, 2}});
    // Through and out again: the exit on segment 1 ends the piece, point 2 follows outside.
    expect_records(clip_extrusion(numbered({Point(-50, 0), Point(50, 0), Point(150, 0)}), area, false),
                   {{Point(-50, 0), false, 0}, {Point(0, 0), true, -1}, {Point(50, 0), true, 1},
                    {Point(100, 0), false, -2}, {Point(150, 0), false, 2}});
    // Wholly inside: every point once.
    expect_records(clip_extrusion(numbered({Point(10, 0), Point(20, 0), Point(30, 10)}), area, false),
                   {{Point(10, 0), true, 0}, {Point(20, 0), true, 1}, {Point(30, 10), false, 2}});
}

TEST(ClipExtrusion, EmptyAndDegenerateInputs)
{
    const ExPolygons area = square(0, 0, 100, 100);
    EXPECT_TRUE(clip_extrusion(numbered({Point(200, 0), Point(300, 0)}), area, false).empty());
    EXPECT_TRUE(clip_extrusion(numbered({Point(10, 10), Point(20, 20)}), {}, false).empty());
    EXPECT_TRUE(clip_extrusion(numbered({Point(10, 10)}), area, false).empty());
    EXPECT_TRUE(clip_extrusion({}, area, false).empty());
}

TEST(ClipExtrusion, ClosedLoopDropsTheRepeatedPoint)
{
    std::vector<ClipPoint> loop = numbered({Point(10, 10), Point(50, 10), Point(50, 50), Point(10, 50)});
    loop.emplace_back(10, 10, 4);
    const auto got = clip_extrusion(loop, square(0, 0, 100, 100), true);
    ASSERT_EQ(got.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(got[i].source_index, int64_t(i));
}

TEST(ClipExtrusion, OutlinePointsMapOntoTheSegmentTheyLieOn)
{
    // The path runs along the square's bottom edge; the square's corner at
    // (100, 0) lies on segment 0 and gets its provenance.
    const std::vector<ClipPoint> path = numbered({Point(-50, 0), Point(150, 0)});
    const LinesDistancer         segments(Lines{Line(Point(-50, 0), Point(150, 0))});
    EXPECT_EQ(clipped_point_source(Point(100, 0), path, segments), -1);
    EXPECT_EQ(clipped_point_source(Point(150, 0), path, segments), 1);
    // Far from every segment the nearest segment answers, and with none at all point 0.
    EXPECT_EQ(clipped_point_source(Point(0, 5000), path, segments), -1);
    EXPECT_EQ(clipped_point_source(Point(0, 5000), path, LinesDistancer(Lines{})), 0);
}
