#include "gcode/GCode.hpp"

#include "model/ModelTestUtils.hpp"
#include "print/Layer.hpp"
#include "print/Print.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::test;

namespace {

Point mm(double x, double y) { return Point(scaled(x), scaled(y)); }

} // namespace

TEST(TravelCrossing, OutlinesPrintedJustBelowTheCurrentLayer)
{
    Model model;
    Print print;
    ModelObject *model_object = add_cube_object(model);
    PrintObject *object;
    {
        std::lock_guard<std::mutex> lock(print.state_mutex());
        object = print.add_object(std::make_unique<PrintObject>(
            &print, model_object, Transform3d::Identity(), PrintInstances{{nullptr, model_object->instances.front(), mm(100, 0)}}));
    }
    // A 10 mm square at 0.2 mm and a 1 mm one at 0.6 mm.
    object->add_layer(0, 0.2, 0.2, 0.1)->lslices = {ExPolygon(Polygon({mm(0, 0), mm(10, 0), mm(10, 10), mm(0, 10)}))};
    object->add_layer(1, 0.2, 0.6, 0.5)->lslices = {ExPolygon(Polygon({mm(0, 0), mm(1, 0), mm(1, 1), mm(0, 1)}))};
    const Point shift = object->instances().front().shift;
    auto travel = [&](double x0, double y0, double x1, double y1) {
        return Polyline{shift + mm(x0, y0), shift + mm(x1, y1)};
    };

    GCode gcode;
    gcode.set_print(&print);
    Layer current(3, object, 0.2, 0.8, 0.7);
    gcode.set_layer(&current);
    // Only outlines from 0.4 to 0.8 mm count, moved by the copy's shift.
    EXPECT_TRUE(gcode.travel_crosses_printed_parts(travel(-5, 0.5, 5, 0.5)));
    EXPECT_FALSE(gcode.travel_crosses_printed_parts(travel(-5, 5, 15, 5)));
    EXPECT_FALSE(gcode.travel_crosses_printed_parts(Polyline{mm(-5, 0.5), mm(5, 0.5)}));
    Layer low(1, object, 0.2, 0.4, 0.3);
    gcode.set_layer(&low);
    EXPECT_TRUE(gcode.travel_crosses_printed_parts(travel(-5, 5, 15, 5)));
    // Without a layer only outlines at height 0 would count.
    gcode.set_layer(nullptr);
    EXPECT_FALSE(gcode.travel_crosses_printed_parts(travel(-5, 5, 15, 5)));
}
