#include "gcode/SeamPlacer.hpp"

#include "model/ModelTestUtils.hpp"
#include "print/ExtrusionLoop.hpp"
#include "print/Layer.hpp"
#include "print/Print.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zintra;

namespace {

ExPolygon rect_mm(double x0, double y0, double x1, double y1)
{
    return ExPolygon(Polygon({Point(scaled(x0), scaled(y0)), Point(scaled(x1), scaled(y0)),
                              Point(scaled(x1), scaled(y1)), Point(scaled(x0), scaled(y1))}));
}

PrintRegionConfig walls_config()
{
    PrintRegionConfig config;
    config.wall_loops.value = 2;
    config.outer_wall_line_width.deserialize("0.45");
    config.inner_wall_line_width.deserialize("0.45");
    config.detect_overhang_wall.value = false;
    config.counterbore_hole_bridging.value = chbNone;
    return config;
}

// A 10 mm cube object sliced by hand into layers of walls around a 10 x 10 square.
struct PrintFixture
{
    Model        model;
    Print        print;
    PrintObject *object = nullptr;
    PrintRegion  region{walls_config()};

    explicit PrintFixture(SeamPosition seam, size_t layers = 10)
    {
        print.config().nozzle_diameter.values = {0.4};
        ModelObject *mo = test::add_cube_object(model);
        std::lock_guard<std::mutex> lock(print.state_mutex());
        object = print.add_object(std::make_unique<PrintObject>(&print, mo, Transform3d::Identity(),
                                                                PrintInstances{{nullptr, mo->instances.front(), Point()}}));
        object->config().seam_position.value = seam;
        for (size_t l = 0; l < layers; ++l) {
            Layer *layer = object->add_layer(int(l), 0.2, 0.2 * double(l + 1), 0.2 * double(l) + 0.1);
            layer->add_region(&region)->slices.append_expolygons({rect_mm(-5, -5, 5, 5)}, SurfaceType::internal);
            layer->make_slices();
            layer->make_perimeters();
        }
    }

    // The outer loop of a layer, started at its seam.
    Point outer_seam(size_t l, const SeamPlacer &placer, const Point &last = Point(0, 0)) const
    {
        const Layer &layer = *object->layers()[l];
        const auto *island = static_cast<const ExtrusionEntityCollection *>(layer.regions().front()->perimeters.entities.front());
        for (const ExtrusionEntity *e : island->entities)
            if (e->is_loop() && e->role() == ExtrusionRole::OuterWall) {
                ExtrusionLoop loop = *static_cast<const ExtrusionLoop *>(e);
                placer.place_seam_on_loop(layer, loop, last);
                return loop.paths.front().polyline.points.front();
            }
        ADD_FAILURE() << "no outer wall";
        return {};
    }
};

void no_cancel() {}

} // namespace

TEST(SeamPlacer, AlignedSeamsFormOneVerticalLine)
{
    PrintFixture f(spAligned);
    SeamPlacer placer;
    placer.prepare(f.print, no_cancel);
    ASSERT_EQ(placer.object_seams.at(f.object).layers.size(), 10u);
    const Point first = f.outer_seam(0, placer);
    for (size_t l = 1; l < 10; ++l) {
        const Point p = f.outer_seam(l, placer);
        EXPECT_LT(unscaled(std::sqrt(distance_squared(p, first))), 0.05) << l;
    }
}

TEST(SeamPlacer, BackAndRandom)
{
    PrintFixture back(spRear);
    SeamPlacer placer;
    placer.prepare(back.print, no_cancel);
    for (size_t l = 0; l < 10; ++l)
        EXPECT_GT(unscaled(double(back.outer_seam(l, placer).y)), 4.5) << l;

    PrintFixture random(spRandom);
    SeamPlacer a, b;
    a.prepare(random.print, no_cancel);
    b.prepare(random.print, no_cancel);
    for (size_t l = 0; l < 10; ++l)
        EXPECT_EQ(random.outer_seam(l, a), random.outer_seam(l, b)) << l;
}

TEST(SeamPlacer, NearestFollowsTheLastPositionAndUnpreparedFallsBack)
{
    PrintFixture f(spNearest, 3);
    SeamPlacer placer;
    placer.prepare(f.print, no_cancel);
    const Point near_corner = f.outer_seam(1, placer, Point(scaled(20.), scaled(-20.)));
    EXPECT_GT(near_corner.x, 0);
    EXPECT_LT(near_corner.y, 0);
    const Point other_corner = f.outer_seam(1, placer, Point(scaled(-20.), scaled(20.)));
    EXPECT_LT(other_corner.x, 0);
    EXPECT_GT(other_corner.y, 0);

    const SeamPlacer unprepared;
    const Point fallback = f.outer_seam(1, unprepared, Point(scaled(20.), scaled(0.)));
    EXPECT_GT(fallback.x, scaled(4.));
}
