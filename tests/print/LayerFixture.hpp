// A print with one cube object and layers of one region each, for the
// tests of layer regions and slice corrections.
#pragma once

#include "print/Print.hpp"

#include "../model/ModelTestUtils.hpp"

namespace Zintra::test {

inline Point mm(double x, double y) { return Point(scaled(x), scaled(y)); }

inline ExPolygon rectangle(double x0, double y0, double x1, double y1)
{
    return ExPolygon(Polygon{ mm(x0, y0), mm(x1, y0), mm(x1, y1), mm(x0, y1) });
}

inline double area_mm2(const ExPolygons &expolygons)
{
    double area = 0.;
    for (const ExPolygon &e : expolygons)
        area += e.area();
    return area * mm_per_unit * mm_per_unit;
}

// A print with one object and two layers of one region each.
struct RegionFixture
{
    Model        model;
    Print        print;
    PrintObject *object = nullptr;
    PrintRegion  region;
    LayerRegion *first  = nullptr;
    LayerRegion *second = nullptr;

    explicit RegionFixture(const PrintRegionConfig &config = PrintRegionConfig()) : region(config)
    {
        print.config().nozzle_diameter.values    = { 0.4, 0.6 };
        print.config().initial_layer_line_width  = ConfigOptionFloatOrPercent(0.5, false);
        ModelObject *mo = add_cube_object(model);
        std::lock_guard<std::mutex> lock(print.state_mutex());
        object = print.add_object(std::make_unique<PrintObject>(&print, mo, Transform3d::Identity(),
                                                                PrintInstances{ { nullptr, mo->instances.front(), Point() } }));
        object->config().line_width = ConfigOptionFloatOrPercent(0.45, false);
        first  = object->add_layer(0, 0.2, 0.2, 0.1)->add_region(&region);
        second = object->add_layer(1, 0.2, 0.4, 0.3)->add_region(&region);
    }
};

} // namespace Zintra::test
