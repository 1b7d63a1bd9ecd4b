#include "perimeters/ClassicFuzzySkin.hpp"
#include "perimeters/OverhangDegree.hpp"
#include "perimeters/SteepOverhang.hpp"
#include "perimeters/ThickPolylineExtrusions.hpp"

#include "print/ExtrusionLoop.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Zintra;

namespace {

ThickPolyline thick_segment(coord_t length, double start_width_mm, double end_width_mm)
{
    ThickPolyline line(Points{Point(0, 0), Point(length, 0)});
    line.widths = {scaled(start_width_mm) * 1., scaled(end_width_mm) * 1.};
    return line;
}

const Flow line_flow(0.45f, 0.2f, 0.4f);

} // namespace

TEST(ThickPolylineExtrusions, WidthsAndSplits)
{
    const double tolerance = 0.05 / mm_per_unit;
    // Constant width: one path, the width plus the squashed ends of the section.
    const ExtrusionPaths constant =
        split_thick_polyline(thick_segment(scaled(10.), 0.3, 0.3), ExtrusionRole::GapInfill, line_flow, tolerance);
    ASSERT_EQ(constant.size(), 1u);
    EXPECT_NEAR(constant[0].width, 0.3 + 0.2 * 0.21460183, 1e-5);

    // End widths 0.23 mm apart: five sub-lines, one path each, widening.
    const ExtrusionPaths growing =
        split_thick_polyline(thick_segment(scaled(10.), 0.2, 0.43), ExtrusionRole::GapInfill, line_flow, tolerance);
    ASSERT_EQ(growing.size(), 5u);
    for (size_t i = 1; i < growing.size(); ++i)
        EXPECT_GT(growing[i].width, growing[i - 1].width);
    EXPECT_EQ(growing.front().first_point(), Point(0, 0));
    EXPECT_EQ(growing.back().last_point(), Point(scaled(10.), 0));

    // A zero, negative or NaN tolerance splits nothing and still ends; a huge
    // width change is split into a bounded number of pieces.
    for (double bad : {0., -1., std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(split_thick_polyline(thick_segment(scaled(10.), 0.2, 0.43), ExtrusionRole::GapInfill, line_flow, bad)
                         .empty());
    EXPECT_LE(split_thick_polyline(thick_segment(scaled(10.), 0.2, 1e6), ExtrusionRole::GapInfill, line_flow, 1.).size(),
              1000u);

    // Too short to print.
    EXPECT_TRUE(split_thick_polyline(thick_segment(50, 0.3, 0.3), ExtrusionRole::GapInfill, line_flow, tolerance).empty());
}

TEST(ThickPolylineExtrusions, ClosedLineBecomesALoop)
{
    ThickPolyline ring(Points{Point(0, 0), Point(scaled(5.), 0), Point(scaled(5.), scaled(5.)), Point(0, 0)});
    ring.widths.assign(6, scaled(0.3) * 1.);
    ExtrusionEntitiesPtr out;
    append_variable_width_extrusions({ring}, ExtrusionRole::OuterWall, line_flow, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out[0]->is_loop());
    delete out[0];
}

TEST(OverhangDegree, RefinementAndSplitting)
{
    Points              points;
    std::vector<double> degrees;
    refine_overhang_degrees(Point(0, 0), 0., Point(scaled(1.4), 0), 5., points, degrees);
    EXPECT_TRUE(points.empty());
    // 3 mm: one midpoint at 2.5, and one more in each 1.5 mm half.
    refine_overhang_degrees(Point(0, 0), 0., Point(scaled(3.), 0), 5., points, degrees);
    EXPECT_EQ(degrees, (std::vector<double>{1.25, 2.5, 3.75}));
    EXPECT_EQ(points[1], Point(scaled(1.5), 0));

    const Polyline  three(Points{Point(0, 0), Point(1000, 0), Point(2000, 0)});
    GradedPolylines pieces = split_polyline_by_degree(three, {2.31, 2.35, 2.42});
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NEAR(pieces[0].degree, 2.5, 1e-9);
    EXPECT_EQ(pieces[0].polyline.points, (Points{Point(1000, 0), Point(2000, 0)}));
    EXPECT_NEAR(pieces[1].degree, 2.4, 1e-9);
    EXPECT_EQ(pieces[1].polyline.points, (Points{Point(0, 0), Point(1000, 0)}));
}

TEST(OverhangDegree, GradingAgainstTheBand)
{
    const std::pair<double, double> range{0., double(scaled(0.4))};
    // No band: everything hangs in the air.
    Polylines       short_ones;
    GradedPolylines graded = split_path_by_overhang_degree(
        {}, Polylines{Polyline(Points{Point(0, 0), Point(scaled(5.), 0)})}, range, short_ones);
    ASSERT_EQ(graded.size(), 1u);
    EXPECT_DOUBLE_EQ(graded[0].degree, 5.);

    // Under 1 mm: handed back ungraded.
    graded = split_path_by_overhang_degree({}, Polylines{Polyline(Points{Point(0, 0), Point(scaled(0.9), 0)})}, range,
                                           short_ones);
    EXPECT_TRUE(graded.empty());
    EXPECT_EQ(short_ones.size(), 1u);

    // Along the band's edge: degree 0 throughout.
    const Polygons band{Polygon({Point(0, 0), Point(scaled(10.), 0), Point(scaled(10.), scaled(10.)), Point(0, scaled(10.))})};
    graded = split_path_by_overhang_degree(band, Polylines{Polyline(Points{Point(scaled(1.), 0), Point(scaled(8.), 0)})},
                                           range, short_ones);
    for (const GradedPolyline &piece : graded)
        EXPECT_LE(piece.degree, 0.1);
}

TEST(SteepOverhang, ThresholdAndReversal)
{
    PrintRegionConfig config;
    config.overhang_reverse_threshold = ConfigOptionFloatOrPercent(0., false);
    bool       outlines = false, holes = false;
    const auto box = BoundingBox(Points{Point(0, 0), Point(scaled(10.), scaled(10.))});
    EXPECT_TRUE(has_steep_overhang(config, false, box, 0.45, {}, {}, outlines, holes));
    EXPECT_TRUE(holes);
    EXPECT_FALSE(outlines);

    // 200% of a 0.45 mm wall: 0.3 mm out over the edge is not steep, 2 mm is.
    config.overhang_reverse_threshold = ConfigOptionFloatOrPercent(200., true);
    const ExPolygons lower{ExPolygon(Polygon({Point(0, 0), Point(scaled(10.), 0), Point(scaled(10.), scaled(10.)), Point(0, scaled(10.))}))};
    const Polylines  near{Polyline(Points{Point(scaled(10.3), 0), Point(scaled(10.3), scaled(10.))})};
    const Polylines  far{Polyline(Points{Point(scaled(12.), 0), Point(scaled(12.), scaled(10.))})};
    BoundingBox      wide = box;
    wide.offset(double(scaled(3.)));
    outlines = holes = false;
    EXPECT_FALSE(has_steep_overhang(config, true, wide, 0.45, near, lower, outlines, holes));
    EXPECT_TRUE(has_steep_overhang(config, true, wide, 0.45, far, lower, outlines, holes));
    EXPECT_TRUE(outlines);

    // Only loops of the flagged kind turn clockwise; with internal_only a loop with an outer wall keeps its way.
    const Polygon square({Point(0, 0), Point(1000, 0), Point(1000, 1000), Point(0, 1000)});
    ExtrusionPath outer(ExtrusionRole::OuterWall), inner(ExtrusionRole::InnerWall);
    outer.polyline = inner.polyline = square.open_at_point_index(0);
    ExtrusionEntityCollection loops;
    loops.entities = {new ExtrusionLoop(ExtrusionPaths{outer}, WallLoopRole::enclosing_outline),
                      new ExtrusionLoop(ExtrusionPaths{inner}, WallLoopRole::innermost_outline),
                      new ExtrusionLoop(ExtrusionPaths{inner}, WallLoopRole::hole)};
    reverse_steep_overhang_loops(loops, true, false, true);
    const auto area = [&](size_t i) { return static_cast<ExtrusionLoop *>(loops.entities[i])->polygon().area(); };
    EXPECT_GT(area(0), 0.);
    EXPECT_LT(area(1), 0.);
    EXPECT_GT(area(2), 0.);
}

TEST(FuzzySkin, JitterStaysWithinThickness)
{
    const Polygon square({Point(0, 0), Point(scaled(10.), 0), Point(scaled(10.), scaled(10.)), Point(0, scaled(10.))});
    FuzzySkinSettings settings{fstExternal, scaled(0.3), scaled(0.8), true};
    Points            points = square.points;
    jitter_points(points, true, settings);
    ASSERT_GE(points.size(), 20u);
    const Lines edges = square.lines();
    for (const Point &p : points) {
        double nearest = std::numeric_limits<double>::max();
        for (const Line &edge : edges)
            nearest = std::min(nearest, edge.perp_distance_to(p));
        EXPECT_LE(nearest, double(settings.thickness) + 2.);
    }
    // A point distance of zero would never advance: the points stay.
    settings.point_distance = 0;
    points = square.points;
    jitter_points(points, true, settings);
    EXPECT_EQ(points, square.points);
}

TEST(FuzzySkin, PaintedAreasJitterOnlyTheirStretch)
{
    const Polygon square({Point(0, 0), Point(scaled(10.), 0), Point(scaled(10.), scaled(10.)), Point(0, scaled(10.))});
    const FuzzySkinSettings settings{fstExternal, scaled(0.3), scaled(0.8), true};
    // Wholly outside the painted area: the loop stays as it is.
    ExPolygons away{ExPolygon(Polygon({Point(scaled(50.), 0), Point(scaled(60.), 0), Point(scaled(60.), scaled(10.)), Point(scaled(50.), scaled(10.))}))};
    EXPECT_TRUE(split_loop_by_regions(square.points, away, true).empty());

    // Painted over the bottom edge only: the loop keeps its other corners,
    // and the crossings with the painted outline stay exact.
    ExPolygons bottom{ExPolygon(Polygon({Point(scaled(2.), -scaled(1.)), Point(scaled(8.), -scaled(1.)), Point(scaled(8.), scaled(1.)), Point(scaled(2.), scaled(1.))}))};
    PrintRegionConfig region;
    PrintObjectConfig object;
    PrintConfig       print;
    SurfaceCollection slices;
    SurfaceCollection fill_surfaces;
    ExPolygons        fill_areas;
    ExtrusionEntityCollection walls, gaps;
    const Flow         line(0.45f, 0.2f, 0.4f);
    PerimeterGenerator g(&slices, nullptr, 0.2, line, &region, &object, &print, false, &walls, &gaps, &fill_surfaces,
                         &fill_areas);
    g.layer_id = 1;
    g.fuzzy_skin_areas.emplace(settings, bottom);
    g.fuzzy_skin_areas.emplace(FuzzySkinSettings{}, away);
    Polygon        out;
    const Polygon &fuzzed = fuzzify_wall_loop(g, ClassicWallLoop(square, 0, true), out);
    ASSERT_EQ(&fuzzed, &out);
    for (const Point &corner : {Point(0, 0), Point(scaled(10.), 0), Point(scaled(10.), scaled(10.)), Point(0, scaled(10.)),
                                Point(scaled(2.), 0), Point(scaled(8.), 0)})
        EXPECT_NE(std::find(out.points.begin(), out.points.end(), corner), out.points.end());
    EXPECT_GT(out.points.size(), square.points.size() + 4);
    // Outside every painted area the loop keeps its points.
    g.fuzzy_skin_areas.clear();
    g.fuzzy_skin_areas.emplace(settings, away);
    g.fuzzy_skin_areas.emplace(FuzzySkinSettings{fstAll, scaled(0.2), scaled(0.5), true}, away);
    EXPECT_EQ(fuzzify_wall_loop(g, ClassicWallLoop(square, 0, true), out).points, square.points);
    // An inner wall is not fuzzed by an "external" setting.
    const ClassicWallLoop inner(square, 1, true);
    EXPECT_EQ(&fuzzify_wall_loop(g, inner, out), &inner.polygon);
}

TEST(OverhangDegree, ShortRunsTakeTheirNeighbourhoodsDegree)
{
    const auto path = [](ExtrusionRole role, double from_mm, double to_mm, double degree) {
        ExtrusionPath p(role);
        p.polyline = Polyline(Points{Point(scaled(from_mm), 0), Point(scaled(to_mm), 0)});
        p.overhang_degree = degree;
        return p;
    };
    ExtrusionPaths paths{path(ExtrusionRole::OuterWall, 0, 10, 0.), path(ExtrusionRole::OuterWall, 10, 10.5, 3.),
                         path(ExtrusionRole::OuterWall, 10.5, 20, 0.)};
    even_out_overhang_degrees(paths);
    EXPECT_EQ(paths[1].overhang_degree, 0.);
    EXPECT_EQ(paths[0].overhang_degree, 0.);

    // Zero-length neighbours give the walk nothing to gather: it still ends.
    ExtrusionPaths flat{path(ExtrusionRole::OuterWall, 0, 0.5, 2.), path(ExtrusionRole::GapInfill, 1, 1, 0.),
                        path(ExtrusionRole::OuterWall, 3, 3, 4.)};
    even_out_overhang_degrees(flat);
    EXPECT_EQ(flat[0].overhang_degree, 2.);
}
