#include "WallPassFixture.hpp"

#include "perimeters/WallLineExtrusions.hpp"
#include "perimeters/WallLineFuzzySkin.hpp"
#include "perimeters/WallLineOrder.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zintra;
using namespace Zintra::test;
using Arachne::ExtrusionJunction;
using Arachne::ExtrusionLine;

namespace {

struct VariableWidthPass : WallPass
{
    VariableWidthPass()
    {
        variable_width = true;
        region.wall_loops.value = 2;
    }

    const ExtrusionEntityCollection &island(size_t k = 0) const
    {
        return *dynamic_cast<const ExtrusionEntityCollection *>(walls.entities.at(k));
    }
};

ExtrusionLine straight_line(std::initializer_list<std::pair<double, double>> x_and_width, uint64_t inset = 0)
{
    ExtrusionLine line(inset, false);
    for (const auto &[x, w] : x_and_width)
        line.junctions.emplace_back(Point(scaled(x), 0), scaled(w), inset);
    return line;
}

} // namespace

TEST(VariableWidthWalls, SquareGetsClosedLoopsPerSequenceAndInfillInside)
{
    for (WallSequence sequence : {wsInnerOuter, wsOuterInner}) {
        VariableWidthPass pass;
        pass.region.wall_sequence.value = sequence;
        pass.add(rect_mm(0, 0, 20, 20));
        pass.run();
        ASSERT_EQ(pass.walls.entities.size(), 1u);
        std::vector<int> insets;
        for (const ExtrusionEntity *e : pass.island().entities) {
            const auto *loop = dynamic_cast<const ExtrusionLoop *>(e);
            ASSERT_NE(loop, nullptr);
            EXPECT_TRUE(loop->polygon().is_counter_clockwise());
            EXPECT_EQ(loop->first_point(), loop->last_point());
            insets.push_back(loop->inset_idx);
        }
        EXPECT_EQ(insets, sequence == wsOuterInner ? std::vector<int>({0, 1}) : std::vector<int>({1, 0}));
        EXPECT_TRUE(pass.gap_fill.empty());
        // Two walls of about 0.4 mm spacing leave a square of about 18.4 mm for the infill.
        const double area = fill_area(pass.fill_surfaces) * mm_per_unit * mm_per_unit;
        EXPECT_GT(area, 17.5 * 17.5);
        EXPECT_LT(area, 19. * 19.);
        for (const Surface &s : pass.fill_surfaces.surfaces)
            EXPECT_TRUE(rect_mm(0.5, 0.5, 19.5, 19.5).contains(s.expolygon.contour.points.front(), false));
        ASSERT_FALSE(pass.fill_no_overlap.empty());
    }
}

TEST(VariableWidthWalls, ThinWallGetsOneCentreLine)
{
    VariableWidthPass pass;
    pass.add(rect_mm(0, 0, 10, 0.5));
    pass.run();
    ASSERT_EQ(pass.walls.entities.size(), 1u);
    const auto &entities = pass.island().entities;
    ASSERT_EQ(entities.size(), 1u);
    const auto *line = dynamic_cast<const ExtrusionMultiPath *>(entities.front());
    ASSERT_NE(line, nullptr);
    for (const ExtrusionPath &path : line->paths) {
        EXPECT_GT(path.width, 0.3f);
        EXPECT_LT(path.width, 0.7f);
        for (const Point &p : path.polyline.points)
            EXPECT_NEAR(p.y, scaled(0.25), scaled(0.05));
    }
    EXPECT_TRUE(pass.fill_surfaces.empty());
}

TEST(VariableWidthWalls, WallCountSettingsPerLayer)
{
    struct Case
    {
        const char *name;
        int         layer_id;
        bool        alternate, first_layer_one, top_one, covered_above;
        size_t      loops;
    };
    for (const Case &c : {Case{"plain", 1, false, false, false, true, 2},
                          Case{"alternate on odd layer", 1, true, false, false, true, 3},
                          Case{"alternate on even layer", 2, true, false, false, true, 2},
                          Case{"first layer one wall", 0, false, true, false, true, 1},
                          Case{"top layer one wall", 3, false, false, true, false, 1},
                          Case{"top split fully covered", 3, false, false, true, true, 2}}) {
        VariableWidthPass pass;
        pass.layer_id = c.layer_id;
        pass.region.alternate_extra_wall.value = c.alternate;
        pass.region.only_one_wall_first_layer.value = c.first_layer_one;
        pass.region.only_one_wall_top.value = c.top_one;
        pass.add(rect_mm(0, 0, 20, 20));
        if (c.covered_above) {
            pass.run();
        } else {
            const LayerRegionPtrs no_regions;
            const Flow            line(0.45f, 0.2f, 0.4f);
            PerimeterGenerator g(&pass.slices, &no_regions, 0.2, line, &pass.region, &pass.object, &pass.print, false,
                                 &pass.walls, &pass.gap_fill, &pass.fill_surfaces, &pass.fill_no_overlap);
            g.layer_id = c.layer_id;
            g.make_variable_width_walls();
        }
        ASSERT_EQ(pass.walls.entities.size(), 1u) << c.name;
        EXPECT_EQ(pass.island().entities.size(), c.loops) << c.name;
    }
}

TEST(VariableWidthWalls, TopAreaKeepsOnlyTheOuterWall)
{
    VariableWidthPass pass;
    pass.region.wall_loops.value = 3;
    pass.region.only_one_wall_top.value = true;
    pass.region.min_width_top_surface.value = 0.;
    // The layer above covers only the left half: the right half is top surface.
    pass.upper = {rect_mm(-1, -1, 10, 21)};
    pass.add(rect_mm(0, 0, 20, 20));
    pass.run();
    ASSERT_EQ(pass.walls.entities.size(), 1u);
    size_t outer = 0, inner = 0;
    for (const ExtrusionEntity *e : pass.island().entities)
        (e->role() == ExtrusionRole::OuterWall ? outer : inner) += 1;
    EXPECT_EQ(outer, 1u);
    // Inner walls go only around the covered half.
    EXPECT_GE(inner, 1u);
    for (const ExtrusionEntity *e : pass.island().entities)
        if (e->role() != ExtrusionRole::OuterWall)
            EXPECT_LT(e->as_polyline().bounding_box().min.x, scaled(1.5));
    // The top half is infill area up to the outer wall.
    const double area = fill_area(pass.fill_surfaces) * mm_per_unit * mm_per_unit;
    EXPECT_GT(area, 8. * 18.);
}

TEST(VariableWidthWalls, WallDirectionOrientsEveryLoop)
{
    for (WallDirection direction : {wdClockwise, wdCounterClockwise}) {
        VariableWidthPass pass;
        pass.region.wall_direction.value = direction;
        pass.add(tube_mm(20, 8));
        pass.run();
        ASSERT_EQ(pass.walls.entities.size(), 1u);
        size_t loops = 0;
        for (const ExtrusionEntity *e : pass.island().entities)
            if (const auto *loop = dynamic_cast<const ExtrusionLoop *>(e)) {
                ++loops;
                EXPECT_EQ(loop->polygon().is_counter_clockwise(), direction == wdCounterClockwise);
            }
        EXPECT_EQ(loops, 4u);
    }
}

TEST(VariableWidthWalls, OverhangingPartGetsOverhangRole)
{
    VariableWidthPass pass;
    pass.region.detect_overhang_wall.value = true;
    pass.region.enable_overhang_speed.value = true;
    pass.region.overhang_speed_classic.value = true;
    pass.has_lower = true;
    pass.lower = {rect_mm(0, 0, 10, 20)};
    pass.add(rect_mm(0, 0, 20, 20));
    pass.run();
    ASSERT_EQ(pass.walls.entities.size(), 1u);
    bool overhang = false, supported = false;
    for (const ExtrusionEntity *e : pass.island().entities)
        for (const ExtrusionPath &path : dynamic_cast<const ExtrusionLoop *>(e)->paths) {
            const BoundingBox box = path.polyline.bounding_box();
            if (path.role() == ExtrusionRole::OverhangWall) {
                overhang = true;
                EXPECT_GT(box.max.x, scaled(10.));
            } else {
                supported = true;
                EXPECT_LT(box.min.x, scaled(10.5));
            }
        }
    EXPECT_TRUE(overhang);
    EXPECT_TRUE(supported);
}

TEST(VariableWidthWallPieces, StretchesWithoutWidthAreLeftOut)
{
    const Flow    flow(0.45f, 0.2f, 0.4f);
    ExtrusionLine line = straight_line({{0, 0.4}, {2, 0.4}, {4, 0}, {6, 0}, {8, 0.4}, {10, 0.4}});
    ExtrusionMultiPath multipath;
    ASSERT_NO_THROW(multipath = variable_width_multipath(Arachne::as_thick_polyline(line), ExtrusionRole::InnerWall,
                                                         flow, float(scaled(0.05)), float(scaled(1e-4))));
    ASSERT_FALSE(multipath.paths.empty());
    for (const ExtrusionPath &path : multipath.paths) {
        EXPECT_GT(path.width, 0.f);
        // Nothing is extruded over the zero-width stretch between 4 and 6 mm.
        for (size_t i = 1; i < path.polyline.points.size(); ++i)
            EXPECT_FALSE(path.polyline.points[i - 1].x >= scaled(4.) && path.polyline.points[i].x <= scaled(6.));
    }
}

TEST(VariableWidthWallPieces, WidthStepsSplitAndMerge)
{
    const Flow flow(0.45f, 0.2f, 0.4f);
    // 0.12 mm of width change over one segment with a 0.05 mm tolerance: three pieces.
    ExtrusionMultiPath ramp = variable_width_multipath(
        Arachne::as_thick_polyline(straight_line({{0, 0.4}, {3, 0.52}})), ExtrusionRole::InnerWall, flow,
        float(scaled(0.05)), float(scaled(1e-4)));
    EXPECT_EQ(ramp.paths.size(), 3u);
    // Equal widths join into one path.
    ExtrusionMultiPath even = variable_width_multipath(
        Arachne::as_thick_polyline(straight_line({{0, 0.4}, {3, 0.4}, {6, 0.4}})), ExtrusionRole::InnerWall, flow,
        float(scaled(0.05)), float(scaled(1e-4)));
    ASSERT_EQ(even.paths.size(), 1u);
    EXPECT_EQ(even.paths.front().polyline.points.size(), 3u);
}

TEST(VariableWidthWallPieces, JitterEndsAndStaysNearTheLine)
{
    ExtrusionLine     line = straight_line({{0, 0.4}, {10, 0.4}});
    FuzzySkinSettings settings{fstAll, scaled(0.3), 0, true};
    const auto        original = line.junctions;
    jitter_line_junctions(line.junctions, settings);
    EXPECT_EQ(line.junctions, original);

    settings.point_distance = scaled(0.8);
    jitter_line_junctions(line.junctions, settings);
    EXPECT_GT(line.junctions.size(), 8u);
    for (const ExtrusionJunction &j : line.junctions) {
        EXPECT_LE(std::abs(j.position.y), scaled(0.3) + 1);
        EXPECT_EQ(j.width, scaled(0.4));
    }
}

TEST(VariableWidthWallOrder, OddLineAfterItsWallsAndSequenceBetweenInsets)
{
    Arachne::WallLinesPerInset insets(2);
    ExtrusionLine outer = straight_line({{0, 0.4}, {10, 0.4}}, 0);
    ExtrusionLine inner(1, false);
    inner.junctions = {ExtrusionJunction(Point(0, scaled(0.4)), scaled(0.4), 1),
                       ExtrusionJunction(Point(scaled(10), scaled(0.4)), scaled(0.4), 1)};
    ExtrusionLine odd(1, true);
    odd.junctions = {ExtrusionJunction(Point(0, -scaled(0.4)), scaled(0.3), 1),
                     ExtrusionJunction(Point(scaled(10), -scaled(0.4)), scaled(0.3), 1)};
    insets[0].push_back(outer);
    insets[1] = {odd, inner};
    for (bool outer_to_inner : {true, false}) {
        const OrderedExtrusionLines ordered = order_wall_lines(insets, outer_to_inner);
        ASSERT_EQ(ordered.size(), 3u);
        std::vector<const ExtrusionLine *> order;
        for (const OrderedExtrusionLine &e : ordered)
            order.push_back(e.line);
        const auto position = [&order](const ExtrusionLine *l) { return std::find(order.begin(), order.end(), l) - order.begin(); };
        EXPECT_LT(position(&insets[0][0]), position(&insets[1][0])) << "odd line after the outer wall";
        EXPECT_EQ(position(&insets[0][0]) < position(&insets[1][1]), outer_to_inner);
    }
    // Without widths there are no requirements at all.
    for (auto &level : insets)
        for (auto &l : level)
            for (auto &j : l.junctions)
                j.width = 0;
    std::vector<const ExtrusionLine *> all{&insets[0][0], &insets[1][0], &insets[1][1]};
    EXPECT_TRUE(wall_line_order_requirements(all, true).empty());
}

TEST(VariableWidthWallPieces, FuzzySkinWholeOrInsidePaintedArea)
{
    VariableWidthPass pass;
    const LayerRegionPtrs no_regions;
    const Flow            flow(0.45f, 0.2f, 0.4f);
    PerimeterGenerator g(&pass.slices, &no_regions, 0.2, flow, &pass.region, &pass.object, &pass.print, false,
                         &pass.walls, &pass.gap_fill, &pass.fill_surfaces, &pass.fill_no_overlap);
    g.layer_id = 2;
    const FuzzySkinSettings fuzzy{fstExternal, scaled(0.3), scaled(0.5), false};
    const FuzzySkinSettings plain{fstNone, 0, 0, false};
    const ExtrusionLine     straight = straight_line({{0, 0.4}, {20, 0.4}});

    // One setting for the whole layer: the outer wall is jittered, an inner one is not.
    g.fuzzy_skin_areas.emplace(fuzzy, ExPolygons{});
    ExtrusionLine outer = straight;
    fuzzify_wall_line(g, outer, true);
    EXPECT_GT(outer.size(), 20u);
    ExtrusionLine inner = straight_line({{0, 0.4}, {20, 0.4}}, 1);
    fuzzify_wall_line(g, inner, true);
    EXPECT_EQ(inner.size(), 2u);

    // Painted on the left half only: points right of it stay on the line.
    g.fuzzy_skin_areas.clear();
    g.fuzzy_skin_areas.emplace(fuzzy, ExPolygons{rect_mm(-1, -1, 10, 1)});
    g.fuzzy_skin_areas.emplace(plain, ExPolygons{rect_mm(10, -1, 21, 1)});
    ExtrusionLine painted = straight;
    fuzzify_wall_line(g, painted, true);
    EXPECT_GT(painted.size(), 10u);
    bool moved_left = false;
    for (const ExtrusionJunction &j : painted.junctions) {
        if (j.position.x > scaled(10.))
            EXPECT_EQ(j.position.y, 0);
        else if (j.position.y != 0)
            moved_left = true;
    }
    EXPECT_TRUE(moved_left);
    EXPECT_EQ(painted.junctions.back().position, Point(scaled(20.), 0));
}

TEST(VariableWidthWalls, HoleLoopsAndInnerOuterInnerOrder)
{
    VariableWidthPass pass;
    pass.region.wall_loops.value = 1;
    pass.add(tube_mm(20, 8));
    pass.run();
    ASSERT_EQ(pass.walls.entities.size(), 1u);
    for (const ExtrusionEntity *e : pass.island().entities) {
        const auto *loop = dynamic_cast<const ExtrusionLoop *>(e);
        ASSERT_NE(loop, nullptr);
        const bool around_hole = loop->polygon().bounding_box().size().x < scaled(10.);
        EXPECT_EQ(loop->loop_role == WallLoopRole::hole, around_hole);
    }

    // Inner-outer-inner: the deeper wall first, then the outer wall, then the wall between.
    VariableWidthPass ioi;
    ioi.region.wall_loops.value = 3;
    ioi.region.wall_sequence.value = wsInnerOuterInner;
    ioi.add(rect_mm(0, 0, 20, 20));
    ioi.run();
    ASSERT_EQ(ioi.walls.entities.size(), 1u);
    std::vector<int> insets;
    for (const ExtrusionEntity *e : ioi.island().entities)
        insets.push_back(e->inset_idx);
    EXPECT_EQ(insets, std::vector<int>({2, 0, 1}));
}
