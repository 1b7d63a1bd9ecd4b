#include "WallPassFixture.hpp"

#include "clipping/ClipperUtils.hpp"
#include "print/ExtrusionLoop.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zintra;
using namespace Zintra::test;

namespace {

std::vector<int> inset_order(const std::vector<const ExtrusionLoop *> &loops)
{
    std::vector<int> out;
    for (const ExtrusionLoop *loop : loops)
        out.push_back(loop->inset_idx);
    return out;
}

} // namespace

TEST(ClassicWalls, LoopCountAndPrintOrderPerWallSequence)
{
    struct Case
    {
        WallSequence     sequence;
        int              loops;
        int              layer;
        std::vector<int> order;
    };
    for (const Case &c : {Case{wsInnerOuter, 3, 1, {2, 1, 0}}, Case{wsOuterInner, 3, 1, {0, 1, 2}},
                          Case{wsInnerOuterInner, 4, 1, {3, 2, 0, 1}}, Case{wsInnerOuterInner, 2, 1, {0, 1}},
                          // Layer 0 keeps the traversal order.
                          Case{wsInnerOuterInner, 4, 0, {3, 2, 1, 0}}}) {
        WallPass pass;
        pass.region.wall_sequence.value = c.sequence;
        pass.region.wall_loops.value = c.loops;
        pass.layer_id = c.layer;
        pass.add(rect_mm(0, 0, 20, 20));
        pass.run();
        ASSERT_EQ(pass.walls.entities.size(), 1u);
        const auto loops = pass.loops();
        EXPECT_EQ(inset_order(loops), c.order) << "sequence " << c.sequence << " loops " << c.loops;
        for (const ExtrusionLoop *loop : loops) {
            EXPECT_GT(loop->polygon().area(), 0.);
            EXPECT_EQ(loop->paths.front().role(), loop->inset_idx == 0 ? ExtrusionRole::OuterWall : ExtrusionRole::InnerWall);
        }
        ASSERT_EQ(pass.fill_surfaces.size(), 1u);
        EXPECT_EQ(pass.fill_surfaces.surfaces.front().surface_type, SurfaceType::internal);
    }
}

TEST(ClassicWalls, OuterOnlyBrimPrintsTheFirstLayerOutsideIn)
{
    WallPass pass;
    pass.layer_id = 0;
    pass.object.brim_type.value = btOuterOnly;
    pass.object.brim_width.value = 5.;
    pass.add(rect_mm(0, 0, 20, 20));
    pass.run();
    EXPECT_EQ(inset_order(pass.loops()), (std::vector<int>{0, 1, 2}));
}

TEST(ClassicWalls, TubeNestsHoleLoopsAndHonoursDirection)
{
    for (WallDirection direction : {wdAuto, wdClockwise}) {
        WallPass pass;
        pass.region.wall_loops.value = 2;
        pass.region.wall_direction.value = direction;
        pass.add(tube_mm(20, 10));
        pass.run();
        const auto loops = pass.loops();
        ASSERT_EQ(loops.size(), 4u);
        // Inside-out around the outline; around the hole its farthest loop first, the hole's outer wall last.
        std::vector<std::pair<int, bool>> order;
        for (const ExtrusionLoop *loop : loops) {
            order.emplace_back(loop->inset_idx, loop->loop_role == WallLoopRole::hole);
            EXPECT_EQ(loop->polygon().area() > 0., direction == wdAuto);
        }
        const std::vector<std::pair<int, bool>> outline_first{{1, false}, {0, false}, {1, true}, {0, true}};
        const std::vector<std::pair<int, bool>> hole_first{{1, true}, {0, true}, {1, false}, {0, false}};
        EXPECT_TRUE(order == outline_first || order == hole_first);
    }
}

TEST(ClassicWalls, NoWallsLeavesTheIslandToInfill)
{
    WallPass pass;
    pass.region.wall_loops.value = 0;
    pass.add(rect_mm(0, 0, 10, 10));
    pass.run();
    EXPECT_TRUE(pass.walls.empty());
    EXPECT_NEAR(fill_area(pass.fill_surfaces), 100. / (mm_per_unit * mm_per_unit), 1e-3 / (mm_per_unit * mm_per_unit));
}

TEST(ClassicWalls, InfillOverlapsTheWalls)
{
    // One loop on layer 0: its centre line half a width in, then an inset of
    // half the outer spacing, less the top/bottom overlap.
    WallPass pass;
    pass.region.wall_loops.value = 1;
    pass.layer_id = 0;
    pass.add(rect_mm(0, 0, 10, 10));
    pass.run();
    const Flow   line(0.45f, 0.2f, 0.4f);
    const double inset = unscaled(double(scaled(line.spacing) / 2));
    const double overlap = (inset + unscaled(double(scaled(line.spacing) / 2))) * 0.25;
    const double loop = unscaled(double(scaled(line.width) / 2));
    const double filled = unscaled(unscaled(fill_area(pass.fill_surfaces)));
    EXPECT_NEAR(filled, std::pow(10. - 2. * (loop + inset - overlap), 2.), 0.01);
    double no_overlap = 0.;
    for (const ExPolygon &e : pass.fill_no_overlap)
        no_overlap += unscaled(unscaled(e.area()));
    EXPECT_NEAR(no_overlap, std::pow(10. - 2. * (loop + inset), 2.), 0.01);
}

TEST(ClassicWalls, ThinFinBecomesThinWallOrNarrowLoop)
{
    {
        WallPass pass;
        pass.region.detect_thin_wall.value = true;
        pass.add(rect_mm(0, 0, 0.3, 20));
        pass.run();
        ASSERT_EQ(pass.walls.entities.size(), 1u);
        const auto *island = static_cast<const ExtrusionEntityCollection *>(pass.walls.entities[0]);
        ASSERT_FALSE(island->entities.empty());
        for (const ExtrusionEntity *e : island->entities) {
            EXPECT_FALSE(e->is_loop());
            EXPECT_EQ(e->role(), ExtrusionRole::OuterWall);
        }
    }
    {
        WallPass pass;
        // Narrower than one loop and smaller than the narrow-island area.
        pass.add(rect_mm(0, 0, 0.5, 12));
        pass.run();
        const auto loops = pass.loops();
        ASSERT_EQ(loops.size(), 1u);
        const Flow line(0.45f, 0.2f, 0.4f);
        EXPECT_NEAR(loops[0]->paths.front().width, unscaled(scaled(line.width) - 0.11 * scaled(line.spacing)), 1e-4);
        EXPECT_TRUE(pass.fill_surfaces.empty());
    }
}

TEST(ClassicWalls, GapFillWhereThePartIsNarrow)
{
    WallPass pass;
    pass.region.wall_loops.value = 2;
    pass.add(rect_mm(0, 0, 2.0, 20));
    pass.run();
    ASSERT_FALSE(pass.gap_fill.empty());
    for (const ExtrusionEntity *e : pass.gap_fill.entities)
        EXPECT_EQ(e->role(), ExtrusionRole::GapInfill);

    WallPass without;
    without.region.wall_loops.value = 2;
    without.region.gap_infill_speed.value = 0.;
    without.add(rect_mm(0, 0, 2.0, 20));
    without.run();
    EXPECT_TRUE(without.gap_fill.empty());
}

TEST(ClassicWalls, OverhangingShelfIsSplitAndGraded)
{
    WallPass pass;
    pass.region.wall_loops.value = 1;
    pass.region.detect_overhang_wall.value = true;
    pass.region.overhang_speed_classic.value = true;
    pass.region.enable_overhang_speed.value = true;
    pass.has_lower = true;
    // The right side leans out over the lower layer's edge: supported at the
    // bottom, graded across the bands, over air at the top.
    pass.lower.push_back(rect_mm(0, 0, 10, 20));
    pass.add(ExPolygon(Polygon({Point(0, 0), Point(scaled(10.), 0), Point(scaled(10.6), scaled(20.)), Point(0, scaled(20.))})));
    pass.run();
    const auto loops = pass.loops();
    ASSERT_EQ(loops.size(), 1u);
    bool over_air = false, supported = false, graded = false;
    for (const ExtrusionPath &path : loops[0]->paths) {
        EXPECT_GE(path.overhang_degree, 0.);
        EXPECT_LE(path.overhang_degree, 5.);
        over_air |= path.role() == ExtrusionRole::OverhangWall && path.overhang_degree == 5.;
        supported |= path.role() == ExtrusionRole::OuterWall && path.overhang_degree == 0.;
        graded |= path.overhang_degree > 0. && path.overhang_degree < 5.;
    }
    EXPECT_TRUE(over_air);
    EXPECT_TRUE(supported);
    EXPECT_TRUE(graded);
    // The pieces still form one closed ring.
    for (size_t i = 0; i < loops[0]->paths.size(); ++i)
        EXPECT_EQ(loops[0]->paths[i].last_point(), loops[0]->paths[(i + 1) % loops[0]->paths.size()].first_point());
}

TEST(ClassicWalls, SpiralLayerWallsOnlyTheLargestPart)
{
    WallPass pass;
    pass.spiral = true;
    pass.region.wall_loops.value = 1;
    // Two blocks joined by a 0.2 mm web fall apart at the first shell.
    pass.add(union_to_expolygons(ExPolygons{rect_mm(0, 0, 10, 10), rect_mm(10, 4.9, 30, 5.1), rect_mm(30, 0, 50, 10)})
                 .front());
    pass.run();
    const auto loops = pass.loops();
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_GT(loops[0]->polygon().bounding_box().min.x, scaled(25.));
}

TEST(ClassicWalls, CounterboreFloorGoesToInfillBeforeTheWalls)
{
    WallPass pass;
    pass.region.wall_loops.value = 2;
    pass.region.counterbore_hole_bridging.value = chbFilled;
    pass.has_lower = true;
    ExPolygon below = rect_mm(0, 0, 20, 20);
    below.holes.push_back(rect_mm(5, 5, 15, 15).contour);
    below.holes.back().make_clockwise();
    pass.lower = {below};
    ExPolygon block = rect_mm(0, 0, 20, 20);
    block.holes.push_back(rect_mm(8, 8, 12, 12).contour);
    block.holes.back().make_clockwise();
    pass.add(block);
    pass.run();
    // The hole walls run around the 12 mm floor, not around the 4 mm hole.
    for (const ExtrusionLoop *loop : pass.loops())
        if (loop->loop_role == WallLoopRole::hole) {
            EXPECT_GT(loop->polygon().bounding_box().size().x, scaled(12.));
        }
    bool floor = false;
    for (const Surface &s : pass.fill_surfaces.surfaces)
        floor |= s.expolygon.holes.empty() && std::abs(s.expolygon.area() * mm_per_unit * mm_per_unit - 144.) < 1.;
    EXPECT_TRUE(floor);
}

TEST(ClassicWalls, SingleTopWallLeavesUncoveredPartsOneLoop)
{
    WallPass pass;
    pass.region.only_one_wall_top.value = true;
    pass.region.min_width_top_surface = ConfigOptionFloatOrPercent(0., false);
    pass.region.sparse_infill_line_width = ConfigOptionFloatOrPercent(0.45, false);
    // The layer above covers only the left half.
    pass.upper = {rect_mm(0, 0, 10, 20)};
    pass.add(rect_mm(0, 0, 20, 20));
    pass.run();
    size_t inner = 0;
    for (const ExtrusionLoop *loop : pass.loops()) {
        if (loop->inset_idx == 0)
            continue;
        ++inner;
        EXPECT_LT(loop->polygon().bounding_box().max.x, scaled(13.));
    }
    EXPECT_EQ(inner, 2u);
    // The top half is still infilled, up to the outer wall.
    double right_half = 0.;
    for (const Surface &s : pass.fill_surfaces.surfaces)
        right_half += intersection_to_expolygons(ExPolygons{s.expolygon}, ExPolygons{rect_mm(13, 0, 20, 20)}).empty() ? 0. : 1.;
    EXPECT_GT(right_half, 0.);
}

TEST(ClassicWalls, ExtraOverhangWallsPrintFirstAndLeaveTheFill)
{
    double fill_without = 0.;
    for (bool extra : {false, true}) {
        WallPass pass;
        pass.region.wall_loops.value = 2;
        pass.region.detect_overhang_wall.value = true;
        pass.region.extra_perimeters_on_overhangs.value = extra;
        pass.has_lower = true;
        pass.lower = {rect_mm(0, 0, 20, 10)};
        pass.add(rect_mm(0, 0, 20, 20));
        pass.run();
        if (!extra) {
            fill_without = fill_area(pass.fill_surfaces);
            continue;
        }
        const auto *island = static_cast<const ExtrusionEntityCollection *>(pass.walls.entities.at(0));
        ASSERT_FALSE(island->entities.empty());
        EXPECT_FALSE(island->entities.front()->is_loop());
        EXPECT_EQ(island->entities.front()->role(), ExtrusionRole::OverhangWall);
        EXPECT_TRUE(island->entities.back()->is_loop());
        EXPECT_LT(fill_area(pass.fill_surfaces), fill_without * 0.9);
    }
}
