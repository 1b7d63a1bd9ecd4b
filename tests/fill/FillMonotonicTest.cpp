#include "fill/FillRectilinear.hpp"

#include "FillTestShapes.hpp"

#include <gtest/gtest.h>

#include <thread>

using namespace Zintra;
using namespace Zintra::test;

namespace {

struct VerticalRun
{
    coord_t x, y0, y1;
};

// The segments longer than 1 mm along the lines' axis (y or x) in print
// order, given as if the lines ran along y.
std::vector<VerticalRun> vertical_runs(const Polylines &polylines)
{
    std::vector<VerticalRun> along_y, along_x;
    for (const Polyline &polyline : polylines)
        for (size_t i = 1; i < polyline.size(); ++i) {
            const Point &a = polyline.points[i - 1], &b = polyline.points[i];
            if (std::llabs(a.x - b.x) <= 2 && std::llabs(a.y - b.y) > scaled(1.))
                along_y.push_back({ a.x, std::min(a.y, b.y), std::max(a.y, b.y) });
            if (std::llabs(a.y - b.y) <= 2 && std::llabs(a.x - b.x) > scaled(1.))
                along_x.push_back({ a.y, std::min(a.x, b.x), std::max(a.x, b.x) });
        }
    return along_y.size() >= along_x.size() ? along_y : along_x;
}

// No run is printed after a run one spacing to its right that it faces.
void expect_left_to_right(const std::vector<VerticalRun> &runs, coord_t spacing)
{
    for (size_t i = 0; i < runs.size(); ++i)
        for (size_t j = i + 1; j < runs.size(); ++j) {
            const coord_t dx = runs[i].x - runs[j].x;
            const bool facing = std::min(runs[i].y1, runs[j].y1) > std::max(runs[i].y0, runs[j].y0);
            EXPECT_FALSE(facing && dx > spacing / 2 && dx < spacing * 3 / 2)
                << "run at x " << runs[j].x << " printed after the one at " << runs[i].x;
        }
}

FillParams solid_params(float anchor_max)
{
    FillParams params;
    params.density           = 1.f;
    params.infill_anchor     = anchor_max;
    params.infill_anchor_max = anchor_max;
    return params;
}

Polylines fill_island(Fill &fill, const ExPolygon &island, const FillParams &params)
{
    fill.angle    = 0.f;
    fill.layer_id = 0;
    fill.spacing  = 0.5;
    return fill.fill_surface(Surface(SurfaceType::top, island), params);
}

ExPolygon square_with_holes()
{
    ExPolygon island = rect_mm(0, 0, 30, 30);
    island.holes     = { hole_mm(10, 10, 20, 20), hole_mm(4, 22, 8, 26), hole_mm(22, 3, 27, 6) };
    return island;
}

} // namespace

TEST(FillMonotonic, FactoryMakesBothMonotonicPatterns)
{
    EXPECT_EQ(typeid(*Fill::new_from_type(ipMonotonic)), typeid(FillMonotonic));
    EXPECT_EQ(typeid(*Fill::new_from_type(std::string("monotonicline"))), typeid(FillMonotonicLines));
    EXPECT_TRUE(Fill::new_from_type(ipMonotonic)->no_sort());
}

TEST(FillMonotonic, ConvexIslandIsOneLeftToRightZigZag)
{
    FillMonotonic   fill;
    const Polylines out = fill_island(fill, rect_mm(0, 0, 20, 20), solid_params(20.f));
    ASSERT_EQ(out.size(), 1u);
    const std::vector<VerticalRun> runs = vertical_runs(out);
    ASSERT_GT(runs.size(), 30u);
    for (size_t i = 1; i < runs.size(); ++i)
        EXPECT_GT(runs[i].x, runs[i - 1].x);
    EXPECT_TRUE(all_points_inside(out, rect_mm(0, 0, 20, 20), 0));
}

TEST(FillMonotonic, IslandWithHolesAdvancesLeftToRightAndCoversEachRunOnce)
{
    const ExPolygon island = square_with_holes();
    FillRectilinear plain;
    const double    reference = total_length(fill_island(plain, island, solid_params(20.f)));
    for (const float anchor_max : { 20.f, 0.f }) {
        SCOPED_TRACE(anchor_max);
        FillMonotonic   fill;
        const Polylines out = fill_island(fill, island, solid_params(anchor_max));
        expect_left_to_right(vertical_runs(out), coord_t(scaled(fill.spacing)));
        // Every run once: as much line as the plain pattern lays, give or take the links.
        EXPECT_NEAR(total_length(out), reference, reference * 0.1);
    }
    FillMonotonicLines lines_fill;
    const Polylines    separate = fill_island(lines_fill, island, solid_params(20.f));
    for (const Polyline &line : separate)
        EXPECT_EQ(line.size(), 2u);
    expect_left_to_right(vertical_runs(separate), coord_t(scaled(lines_fill.spacing)));
}

TEST(FillMonotonic, SameOrderOnEveryRunAndThread)
{
    const ExPolygon island = square_with_holes();
    FillMonotonic   fill;
    const Polylines first = fill_island(fill, island, solid_params(20.f));
    std::vector<Polylines> results(4);
    std::vector<std::thread> threads;
    for (Polylines &result : results)
        threads.emplace_back([&] {
            FillMonotonic own;
            result = fill_island(own, island, solid_params(20.f));
        });
    for (std::thread &t : threads)
        t.join();
    for (const Polylines &result : results) {
        ASSERT_EQ(result.size(), first.size());
        for (size_t i = 0; i < first.size(); ++i)
            EXPECT_EQ(result[i].points, first[i].points);
    }
}

TEST(FillMonotonic, ManyHolesAtAnyAngleCoverLikeThePlainPattern)
{
    ExPolygon island = rect_mm(0, 0, 40, 40);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            const double x = 3. + 7. * i + 0.7 * j, y = 3. + 7. * j + 0.4 * i;
            island.holes.push_back(hole_mm(x, y, x + 2.5 + 0.3 * j, y + 1.5 + 0.5 * i));
        }
    for (const float angle : { 0.f, 0.3f, 0.785f, 1.2f }) {
        SCOPED_TRACE(angle);
        FillRectilinear plain;
        plain.angle     = angle;
        FillMonotonic fill;
        fill.angle      = angle;
        for (Fill *f : { static_cast<Fill *>(&plain), static_cast<Fill *>(&fill) }) {
            f->layer_id = 0;
            f->spacing  = 0.5;
        }
        const Polylines reference = plain.fill_surface(Surface(SurfaceType::top, island), solid_params(20.f));
        const Polylines out       = fill.fill_surface(Surface(SurfaceType::top, island), solid_params(20.f));
        EXPECT_TRUE(all_points_inside(out, island, 10));
        EXPECT_NEAR(total_length(out), total_length(reference), total_length(reference) * 0.1);
    }
}
