#include "gcode/SeamPlacement.hpp"

#include "gcode/SeamCandidates.hpp"
#include "gcode/SeamRanking.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

namespace {

Point mm(double x, double y) { return Point(scaled(x), scaled(y)); }

// A closed square loop of one path, from (x0, y0), counter-clockwise.
ExtrusionLoop square_loop(ExtrusionRole role, double size, double x0 = 0.)
{
    ExtrusionPath path(role);
    path.width = 0.45f;
    path.polyline.points = {mm(x0, x0), mm(x0 + size, x0), mm(x0 + size, x0 + size), mm(x0, x0 + size), mm(x0, x0)};
    return ExtrusionLoop(ExtrusionPaths{path});
}

Polygon square_polygon(double size, double x0 = 0.)
{
    Polygon p;
    p.points = {mm(x0, x0), mm(x0 + size, x0), mm(x0 + size, x0 + size), mm(x0, x0 + size)};
    return p;
}

// Layer of two nested squares (outer 10 mm, inner 8 mm), seams picked for "back".
struct LayerFixture
{
    LayerSeamData layer;
    LayerFixture()
    {
        const SeamModelInfo none;
        add_loop_candidates(square_polygon(10.), 0.2f, {0.4f, 0.45f}, none, layer);
        add_loop_candidates(square_polygon(8., 1.), 0.2f, {0.4f, 0.45f}, none, layer);
        layer.build_candidate_tree();
        for (size_t i = 0; i < layer.candidates.size(); i = layer.candidates[i].loop->end_index)
            pick_seam_point(layer.candidates, i, SeamRanking::for_setup(spRear));
    }
};

} // namespace

TEST(SeamPlacement, OuterWallStartsAtItsPlannedSeam)
{
    LayerFixture f;
    ExtrusionLoop loop = square_loop(ExtrusionRole::OuterWall, 10.);
    place_seam_on_loop(f.layer, 0.2f, {spRear, false}, loop, mm(0, 0));
    const SeamCandidate &seam = f.layer.candidates[f.layer.loops[0].seam_index];
    EXPECT_NEAR(unscaled(double(loop.paths.front().polyline.points.front().y)), 10., 1e-6); // at the back
    EXPECT_NEAR(unscaled(double(loop.paths.front().polyline.points.front().x)), seam.position.x(), 1e-4);
    // The other loop of the layer is found by its own points.
    ExtrusionLoop inner = square_loop(ExtrusionRole::OuterWall, 8., 1.);
    place_seam_on_loop(f.layer, 0.2f, {spRear, false}, inner, mm(0, 0));
    EXPECT_NEAR(unscaled(double(inner.paths.front().polyline.points.front().y)), 9., 1e-6);
}

TEST(SeamPlacement, FinalizedPositionIsProjectedOntoTheLoop)
{
    LayerFixture f;
    f.layer.loops[0].finalized = true;
    f.layer.loops[0].final_position = Vec3f(4.f, 10.3f, 0.2f);
    ExtrusionLoop loop = square_loop(ExtrusionRole::OuterWall, 10.);
    place_seam_on_loop(f.layer, 0.2f, {spAligned, false}, loop, mm(0, 0));
    const Point start = loop.paths.front().polyline.points.front();
    EXPECT_NEAR(unscaled(double(start.x)), 4., 1e-5);
    EXPECT_NEAR(unscaled(double(start.y)), 10., 1e-5);
}

TEST(SeamPlacement, NearestFollowsTheLastPositionWithoutChangingTheData)
{
    LayerFixture f;
    for (auto [last, expected] : {std::pair{mm(11, -1), mm(10, 0)}, {mm(-1, 11), mm(0, 10)}}) {
        ExtrusionLoop loop = square_loop(ExtrusionRole::OuterWall, 10.);
        place_seam_on_loop(f.layer, 0.2f, {spNearest, false}, loop, last);
        EXPECT_EQ(loop.paths.front().polyline.points.front(), expected);
    }
}

TEST(SeamPlacement, InnerWallIsStaggeredAlongTheLoop)
{
    LayerFixture f;
    ExtrusionLoop plain = square_loop(ExtrusionRole::InnerWall, 8., 1.);
    ExtrusionLoop staggered = square_loop(ExtrusionRole::InnerWall, 8., 1.);
    place_seam_on_loop(f.layer, 0.2f, {spRear, false}, plain, mm(0, 0));
    place_seam_on_loop(f.layer, 0.2f, {spRear, true}, staggered, mm(0, 0));
    const Point a = plain.paths.front().polyline.points.front(), b = staggered.paths.front().polyline.points.front();
    EXPECT_NEAR(unscaled(std::sqrt(distance_squared(a, b))), 0.45, 1e-3);
}
