// A layer region's wall pass on hand-made slices with a 0.4 mm nozzle.
#pragma once

#include "perimeters/PerimeterGenerator.hpp"

#include "print/ExtrusionLoop.hpp"

#include <vector>

namespace Zintra::test {

inline ExPolygon rect_mm(double x0, double y0, double x1, double y1)
{
    return ExPolygon(Polygon({Point(scaled(x0), scaled(y0)), Point(scaled(x1), scaled(y0)),
                              Point(scaled(x1), scaled(y1)), Point(scaled(x0), scaled(y1))}));
}

inline ExPolygon tube_mm(double size, double hole)
{
    ExPolygon tube = rect_mm(0, 0, size, size);
    const double a = (size - hole) / 2.;
    Polygon      inner = rect_mm(a, a, a + hole, a + hole).contour;
    inner.reverse();
    tube.holes.push_back(inner);
    return tube;
}

struct WallPass
{
    PrintRegionConfig         region;
    PrintObjectConfig         object;
    PrintConfig               print;
    SurfaceCollection         slices;
    ExPolygons                lower, upper;
    bool                      has_lower = false;
    bool                      spiral = false;
    bool                      variable_width = false;
    int                       layer_id = 1;
    SurfaceCollection         fill_surfaces;
    ExPolygons                fill_no_overlap;
    ExtrusionEntityCollection walls, gap_fill;

    WallPass()
    {
        print.nozzle_diameter.values = {0.4};
        print.resolution.value = 0.01;
        print.enable_arc_fitting.value = false;
        object.raft_layers.value = 0;
        object.brim_type.value = btNoBrim;
        region.wall_loops.value = 3;
        region.wall_filament.value = 1;
        region.sparse_infill_density.value = 15.;
        region.gap_infill_speed.value = 30.;
        region.filter_out_gap_fill.value = 0.;
        region.detect_thin_wall.value = false;
        region.detect_overhang_wall.value = false;
        region.wall_sequence.value = wsInnerOuter;
        region.wall_direction.value = wdAuto;
        region.overhang_reverse.value = false;
        region.only_one_wall_top.value = false;
        region.only_one_wall_first_layer.value = false;
        region.alternate_extra_wall.value = false;
        region.precise_outer_wall.value = false;
        region.fuzzy_skin.value = fstNone;
        region.infill_wall_overlap.value = 15.;
        region.top_bottom_infill_wall_overlap.value = 25.;
        upper.push_back(rect_mm(-100, -100, 100, 100));
    }

    void add(const ExPolygon &island) { slices.append_expolygons({island}, SurfaceType::internal); }

    void run()
    {
        const LayerRegionPtrs no_regions;
        const Flow            line(0.45f, 0.2f, 0.4f);
        PerimeterGenerator    g(&slices, &no_regions, 0.2, line, &region, &object, &print, spiral, &walls, &gap_fill,
                                &fill_surfaces, &fill_no_overlap);
        g.layer_id = layer_id;
        g.upper_islands = &upper;
        g.lower_islands = has_lower ? &lower : nullptr;
        g.outer_wall_flow = line;
        g.overhang_wall_flow = Flow(0.4f, 0.4f, Flow::bridge_extrusion_spacing(0.4f), 0.4f, true);
        g.solid_fill_flow = line;
        if (variable_width)
            g.make_variable_width_walls();
        else
            g.make_classic_walls();
    }

    // The loops of island k in print order.
    std::vector<const ExtrusionLoop *> loops(size_t k = 0) const
    {
        std::vector<const ExtrusionLoop *> out;
        const auto *island = dynamic_cast<const ExtrusionEntityCollection *>(walls.entities.at(k));
        for (const ExtrusionEntity *e : island->entities)
            if (const auto *loop = dynamic_cast<const ExtrusionLoop *>(e))
                out.push_back(loop);
        return out;
    }
};

inline double fill_area(const SurfaceCollection &surfaces)
{
    double area = 0.;
    for (const Surface &s : surfaces.surfaces)
        area += s.expolygon.area();
    return area;
}

} // namespace Zintra::test
