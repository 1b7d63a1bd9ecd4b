#include "geometry/VoronoiDiagram.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Zintra;
using namespace Zintra::Geometry;

namespace {

const Polygons square_polygons{ Polygon{ { 0, 0 }, { 1000, 0 }, { 1000, 1000 }, { 0, 1000 } } };

Arachne::PolygonSegmentRefs square_refs()
{
    Arachne::PolygonSegmentRefs refs;
    for (uint32_t i = 0; i < 4; ++i)
        refs.emplace_back(&square_polygons, 0, i);
    return refs;
}

// The cell of the segment, or of its start or end point.
const VoronoiCell &first_cell(const VoronoiDiagram &vd, boost::polygon::SourceCategory category, size_t source_index)
{
    for (const VoronoiCell &cell : vd.cells())
        if ((cell.source_category() == category || (category == boost::polygon::SOURCE_CATEGORY_INITIAL_SEGMENT && cell.contains_segment())) &&
            cell.source_index() == source_index)
            return cell;
    throw std::logic_error("no such cell");
}

// The parabola with focus p and directrix y = 0 at x.
double parabola_error(const Point &q, const Point &focus)
{
    return std::abs(std::hypot(double(q.x - focus.x), double(q.y - focus.y)) - double(q.y));
}

} // namespace

TEST(VoronoiUtils, SegmentAndPointLookupChecks)
{
    const Lines lines = square_polygons.front().lines();
    VoronoiDiagram vd;
    vd.build(lines.begin(), lines.end(), false);
    const VoronoiCell &segment_cell = first_cell(vd, boost::polygon::SOURCE_CATEGORY_INITIAL_SEGMENT, 3);
    const VoronoiCell &end_cell     = first_cell(vd, boost::polygon::SOURCE_CATEGORY_SEGMENT_END_POINT, 1); // (1000, 1000)

    EXPECT_EQ(get_source_segment(segment_cell, lines.begin(), lines.end()), lines[3]);
    EXPECT_EQ(get_source_point(end_cell, lines.begin(), lines.end()), lines[1].b);
    EXPECT_THROW(get_source_segment(segment_cell, lines.begin(), lines.begin() + 3), OutOfRange);
    EXPECT_THROW(get_source_segment(end_cell, lines.begin(), lines.end()), InvalidArgument);
    try {
        get_source_point(segment_cell, lines.begin(), lines.end());
        FAIL();
    } catch (const InvalidArgument &e) {
        EXPECT_STREQ(e.what(), "Voronoi cell doesn't contain a source point!");
    }
    // A point cell beyond the range is refused instead of read out of bounds.
    EXPECT_THROW(get_source_point(end_cell, lines.begin(), lines.begin() + 1), OutOfRange);
}

TEST(VoronoiUtils, PolygonSegmentRefsWrapAndReadNullAsOrigin)
{
    // The polygon's closing segment alone keeps the cell of its end point.
    const Arachne::PolygonSegmentRefs last{ square_refs().back() };
    VoronoiDiagram vd;
    vd.build(last.begin(), last.end(), false);
    const VoronoiCell &end_of_last = first_cell(vd, boost::polygon::SOURCE_CATEGORY_SEGMENT_END_POINT, 0);
    EXPECT_EQ(get_source_point_index(end_of_last, last.begin(), last.end()).point_idx, 0u);
    EXPECT_EQ(get_source_point(end_of_last, last.begin(), last.end()), Point(0, 0));
    const VoronoiCell &start_of_last = first_cell(vd, boost::polygon::SOURCE_CATEGORY_SEGMENT_START_POINT, 0);
    EXPECT_EQ(get_source_point_index(start_of_last, last.begin(), last.end()).point_idx, 3u);

    EXPECT_EQ(Arachne::PolygonSegmentRef().from(), Point(0, 0));
}

TEST(VoronoiUtils, SegmentCellEdgesOfClosedAndOpenCells)
{
    const Lines lines = square_polygons.front().lines();
    VoronoiDiagram vd;
    vd.build(lines.begin(), lines.end(), false);
    const SegmentCellEdges run = segment_cell_edges(first_cell(vd, boost::polygon::SOURCE_CATEGORY_INITIAL_SEGMENT, 0), lines.begin(), lines.end());
    ASSERT_NE(run.first_edge, nullptr);
    ASSERT_NE(run.last_edge, nullptr);
    EXPECT_NE(run.first_edge, run.last_edge);
    EXPECT_EQ(run.begin_point, lines[0].b);
    EXPECT_EQ(run.end_point, lines[0].a);
    EXPECT_DOUBLE_EQ(run.first_edge->vertex0()->x(), 1000.);
    EXPECT_DOUBLE_EQ(run.last_edge->vertex1()->x(), 0.);

    // A lone segment has only infinite edges.
    const Lines single{ Line({ 0, 0 }, { 100, 0 }) };
    VoronoiDiagram lone;
    lone.build(single.begin(), single.end(), false);
    const SegmentCellEdges none = segment_cell_edges(first_cell(lone, boost::polygon::SOURCE_CATEGORY_INITIAL_SEGMENT, 0), single.begin(), single.end());
    EXPECT_EQ(none.first_edge, nullptr);
    EXPECT_EQ(none.last_edge, nullptr);
}

TEST(VoronoiUtils, VertexHelpersAndPointLineMembers)
{
    VoronoiVertex v(1., 0.);
    v.color(7);
    const VoronoiVertex r = rotated_vertex(v, std::numbers::pi / 2);
    EXPECT_NEAR(r.x(), 0., 1e-12);
    EXPECT_NEAR(r.y(), 1., 1e-12);
    EXPECT_EQ(r.color(), 7u);
    EXPECT_TRUE(is_finite_vertex(v));
    EXPECT_FALSE(is_finite_vertex(VoronoiVertex(std::nan(""), 0.)));
    EXPECT_FALSE(is_finite_vertex(VoronoiVertex(0., INFINITY)));

    EXPECT_EQ(Point(10, 0).rotated(0., 1.), Point(0, 10));
    EXPECT_EQ(Point(3, 0).rotated(0.5, 0.), Point(2, 0)); // 1.5 rounds away from zero

    Point foot;
    EXPECT_DOUBLE_EQ(Line({ 0, 0 }, { 10, 0 }).squared_distance_to_infinite(Point(20, 5), &foot), 25.);
    EXPECT_EQ(foot, Point(20, 0));
    EXPECT_DOUBLE_EQ(Line({ 1, 1 }, { 1, 1 }).squared_distance_to_infinite(Point(4, 5), &foot), 25.);
    EXPECT_EQ(foot, Point(1, 1));
}

TEST(VoronoiUtils, DiscretizeParabolaCrossingTheApex)
{
    const Polygons directrix{ Polygon{ { -1000, 0 }, { 1000, 0 } } };
    const Arachne::PolygonSegmentRef segment(&directrix, 0, 0);
    const Point focus(0, 100), start(-200, 250), end(200, 250), apex(0, 50);
    const float angle = float(std::numbers::pi / 3);

    // 13 steps, none landing on the apex.
    const Points forward = discretize_parabola(focus, segment, start, end, 30, angle);
    ASSERT_GE(forward.size(), 5u);
    EXPECT_EQ(forward.front(), start);
    EXPECT_EQ(forward.back(), end);
    EXPECT_EQ(std::count(forward.begin(), forward.end(), apex), 1);
    for (size_t i = 1; i < forward.size(); ++i) {
        EXPECT_LT(forward[i - 1].x, forward[i].x);
        EXPECT_LE(parabola_error(forward[i], focus), 2.);
    }

    const Points backward = discretize_parabola(focus, segment, end, start, 30, angle);
    ASSERT_EQ(backward.size(), forward.size());
    EXPECT_EQ(backward.front(), end);
    EXPECT_EQ(std::count(backward.begin(), backward.end(), apex), 1);
    for (size_t i = 1; i < backward.size(); ++i)
        EXPECT_GT(backward[i - 1].x, backward[i].x);
}

TEST(VoronoiUtils, DiscretizeParabolaDegenerateInputs)
{
    const Polygons directrix{ Polygon{ { -1000, 0 }, { 1000, 0 } } };
    const Polygons point_segment{ Polygon{ { 5, 5 }, { 5, 5 } } };
    const Point start(-200, 250), end(200, 250);

    // Focus on the directrix, zero-length segment: one straight piece.
    EXPECT_EQ(discretize_parabola(Point(0, 0), Arachne::PolygonSegmentRef(&directrix, 0, 0), start, end, 40, 1.f), (Points{ start, end }));
    EXPECT_EQ(discretize_parabola(Point(0, 100), Arachne::PolygonSegmentRef(&point_segment, 0, 0), start, end, 40, 1.f), (Points{ start, end }));
    // No step size: no samples, only the apex in between (the markings at x = -+48 lie beyond the ends).
    EXPECT_EQ(discretize_parabola(Point(0, 100), Arachne::PolygonSegmentRef(&directrix, 0, 0), Point(-40, 58), Point(40, 58), 0,
                                  float(std::numbers::pi / 3)),
              (Points{ Point(-40, 58), Point(0, 50), Point(40, 58) }));
}
