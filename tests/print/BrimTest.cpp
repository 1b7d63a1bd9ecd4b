#include "print/Brim.hpp"

#include "clipping/ClipperUtils.hpp"
#include "config/ConfigOptionEnum.hpp"
#include "geometry/AreaMoments.hpp"
#include "print/ExtrusionLoop.hpp"
#include "print/Print.hpp"
#include "model/ModelTestUtils.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zintra;
using namespace Zintra::test;

namespace {

Polygon square_mm(double x0, double y0, double size)
{
    const coord_t a = scaled(x0), b = scaled(y0), s = scaled(size);
    return Polygon{ { a, b }, { a + s, b }, { a + s, b + s }, { a, b + s } };
}

double area_mm2(const ExPolygons &areas)
{
    double sum = 0.;
    for (const ExPolygon &area : areas)
        sum += area.area();
    return sum * mm_per_unit * mm_per_unit;
}

struct BrimFixture
{
    Model model;
    Print print;
    Polygon saved_bed = Model::print_speed_table.bed_poly;

    BrimFixture() { Model::print_speed_table.bed_poly = square_mm(-100., -100., 400.); }
    ~BrimFixture() { Model::print_speed_table.bed_poly = saved_bed; }

    // A flat object whose first layer is the given island, at the given shift (mm).
    PrintObject *add_object(const ExPolygon &island, double shift_x, double shift_y, BrimType type, double width)
    {
        ModelObject *object = add_cube_object(model);
        std::lock_guard<std::mutex> lock(print.state_mutex());
        PrintObject *print_object = print.add_object(std::make_unique<PrintObject>(
            &print, object, Transform3d::Identity(),
            PrintInstances{ { nullptr, object->instances.front(), Point(scaled(shift_x), scaled(shift_y)) } }));
        print_object->config().brim_type.value      = type;
        print_object->config().brim_width.value     = width;
        print_object->config().brim_object_gap.value = 0.;
        Layer *layer = print_object->add_layer(0, 0.2, 0.2, 0.1);
        layer->lslices = { island };
        print_object->first_layer_groups = { FirstLayerGroup{ 0, { object->volumes.front()->id() }, { island } } };
        return print_object;
    }

    double spacing_units() const { return double(coord_t(double(print.brim_flow().spacing) / mm_per_unit)); }
};

} // namespace

TEST(BrimEars, SharpCornersByAngleAndRadius)
{
    const ExPolygons square{ ExPolygon(square_mm(0., 0., 10.)) };
    const coord_t    radius = scaled(2.);
    struct Case
    {
        double  max_angle;
        coord_t radius;
        size_t  ears;
    };
    for (const Case &c : { Case{ 125., radius, 4 }, Case{ 180., radius, 4 }, Case{ 80., radius, 0 }, Case{ 0., radius, 0 },
                           Case{ 125., 0, 0 } })
        EXPECT_EQ(place_brim_ears(square, c.radius, 0, c.max_angle, true).size(), c.ears) << c.max_angle;

    // Hole outlines get ears on their concave corners: a clockwise square has four.
    ExPolygon hole_outline(square_mm(0., 0., 10.));
    hole_outline.contour.reverse();
    const ExPolygons ears = place_brim_ears({ hole_outline }, radius, 0, 125., false);
    ASSERT_EQ(ears.size(), 4u);
    EXPECT_EQ(ears.front().contour.points.size(), 24u);
    EXPECT_NEAR(ears.front().area() * mm_per_unit * mm_per_unit, M_PI * 4., 0.2);
}

TEST(BrimEars, DetectionLengthSmoothsFineSteps)
{
    // A fine circle: no single step turns enough, but simplifying at a coarse length leaves corners.
    Polygon circle;
    for (int i = 0; i < 200; ++i)
        circle.points.emplace_back(std::lround(scaled(10.) * std::cos(2. * M_PI * i / 200.)),
                                   std::lround(scaled(10.) * std::sin(2. * M_PI * i / 200.)));
    const ExPolygons outlines{ ExPolygon(circle) };
    EXPECT_TRUE(place_brim_ears(outlines, scaled(1.), 0, 125., true).empty());
    EXPECT_FALSE(place_brim_ears(outlines, scaled(1.), scaled(3.), 125., true).empty());
}

TEST(AreaMoments, RectangleAndHoleAboutCentroid)
{
    // 20 x 10 mm rectangle far from the origin: Ix = b h^3 / 12, Iy = h b^3 / 12.
    ExPolygon rectangle(Polygon{ { scaled(100.), scaled(50.) }, { scaled(120.), scaled(50.) }, { scaled(120.), scaled(60.) },
                                 { scaled(100.), scaled(60.) } });
    double ix = 0., iy = 0.;
    ASSERT_TRUE(area_second_moments({ rectangle }, ix, iy));
    const double unit4 = std::pow(mm_per_unit, 4);
    EXPECT_NEAR(ix * unit4, 20. * 1000. / 12., 1e-3);
    EXPECT_NEAR(iy * unit4, 10. * 8000. / 12., 1e-3);

    // A centred 10 x 4 hole takes its own moments away.
    Polygon hole{ { scaled(105.), scaled(53.) }, { scaled(105.), scaled(57.) }, { scaled(115.), scaled(57.) },
                  { scaled(115.), scaled(53.) } };
    rectangle.holes.push_back(hole);
    ASSERT_TRUE(area_second_moments({ rectangle }, ix, iy));
    EXPECT_NEAR(ix * unit4, 20. * 1000. / 12. - 10. * 64. / 12., 1e-3);

    EXPECT_FALSE(area_second_moments({}, ix, iy));
    EXPECT_FALSE(area_second_moments({ ExPolygon(Polygon{ { 0, 0 }, { 1, 1 } }) }, ix, iy));
}

TEST(BrimAutoWidth, SmallPartNeedsNoBrimAndWidthIsCapped)
{
    Model        model;
    ModelObject *tall = add_cube_object(model, 7., 7., 30.);
    double       height = 0.;
    // Diagonal about 10 mm, warp length 200: 0.4 mm of warp width, dropped below 5 mm.
    const ExPolygons footprint{ ExPolygon(square_mm(0., 0., 7.07)) };
    EXPECT_EQ(compute_auto_brim_width(1., 0., { tall->volumes.front() }, footprint, height), 0.);
    EXPECT_NEAR(height, 30., 1e-6);

    // A fast, tall, slender part asks a wide brim, never above 18 mm.
    ModelObject *slender = add_cube_object(model, 60., 2., 200.);
    const ExPolygons strip{ ExPolygon(Polygon{ { 0, 0 }, { scaled(60.), 0 }, { scaled(60.), scaled(2.) }, { 0, scaled(2.) } }) };
    const double     width = compute_auto_brim_width(2., 500., { slender->volumes.front() }, strip, height);
    EXPECT_GT(width, 5.);
    EXPECT_LE(width, 18.);

    // No usable footprint: the adhesion term is dropped, never NaN.
    EXPECT_TRUE(std::isfinite(compute_auto_brim_width(1., 300., { slender->volumes.front() }, {}, height)));
}

TEST(BrimPlanning, RingWidthPriorityAndBedEdge)
{
    BrimFixture f;
    const ExPolygon island(square_mm(0., 0., 10.));
    PrintObject    *first  = f.add_object(island, 0., 0., btOuterOnly, 5.);
    PrintObject    *second = f.add_object(island, 16., 0., btOuterOnly, 5.);
    const double    s      = f.spacing_units();
    ASSERT_GT(s, 0.);
    const double ring = 2. * s * std::floor(5. / (s * mm_per_unit) * 0.5) * mm_per_unit;

    BrimAreas        brim_areas, support_brim_areas;
    const ExPolygons all = plan_brim_areas(f.print, float(s), brim_areas, support_brim_areas,
                                           { { first->id(), 1 }, { second->id(), 1 } }, { 0 });
    EXPECT_TRUE(support_brim_areas.empty());
    ASSERT_EQ(brim_areas.count(first->id()), 1u);
    ASSERT_EQ(brim_areas.count(second->id()), 1u);
    EXPECT_FALSE(all.empty());
    // The first object keeps its whole rounded ring; the second loses what the first took.
    const double full_ring = (10. + 2. * ring) * (10. + 2. * ring) - 100. - (4. - M_PI) * ring * ring;
    EXPECT_NEAR(area_mm2(brim_areas[first->id()]), full_ring, 0.5);
    EXPECT_LT(area_mm2(brim_areas[second->id()]), full_ring - 1.);
    EXPECT_LT(area_mm2(intersection_to_expolygons(brim_areas[first->id()], brim_areas[second->id()])), 1e-3);

    // An object whose extruder prints no first layer gets no brim.
    BrimAreas none, none_support;
    plan_brim_areas(f.print, float(s), none, none_support, { { first->id(), 2 } }, { 0 });
    EXPECT_TRUE(none.empty());
}

TEST(BrimPlanning, NoBrimObjectKeepsOthersAwayAndBedEdgeCuts)
{
    BrimFixture f;
    PrintObject *plain  = f.add_object(ExPolygon(square_mm(0., 0., 10.)), 0., 0., btNoBrim, 0.);
    PrintObject *ringed = f.add_object(ExPolygon(square_mm(0., 0., 10.)), 11., 0., btOuterOnly, 5.);
    const double s      = f.spacing_units();
    BrimAreas    brim_areas, support_brim_areas;
    plan_brim_areas(f.print, float(s), brim_areas, support_brim_areas, { { plain->id(), 1 }, { ringed->id(), 1 } }, { 0 });
    EXPECT_EQ(brim_areas.count(plain->id()), 0u);
    // The ring stays one spacing away from the brimless object.
    const ExPolygons near_plain = offset_to_expolygons(ExPolygons{ ExPolygon(square_mm(0., 0., 10.)) }, float(s * 0.9));
    EXPECT_TRUE(intersection_to_expolygons(brim_areas[ringed->id()], near_plain).empty());

    // Beyond the bed's edge nothing is planned.
    Model::print_speed_table.bed_poly = square_mm(9., -50., 100.);
    BrimAreas cut, cut_support;
    plan_brim_areas(f.print, float(s), cut, cut_support, { { ringed->id(), 1 } }, { 0 });
    const ExPolygons outside_bed = difference_to_expolygons(ExPolygons{ ExPolygon(square_mm(-50., -50., 200.)) },
                                                            ExPolygons{ ExPolygon(Model::print_speed_table.bed_poly) });
    EXPECT_LT(area_mm2(intersection_to_expolygons(cut[ringed->id()], outside_bed)), 1e-6);
}

TEST(BrimLoops, RingOfTenSpacingsGivesTenLoopsOutsideIn)
{
    BrimFixture     f;
    const double    s     = f.spacing_units();
    const double    width = 10. * s;
    const ExPolygon inner(square_mm(0., 0., 10.));
    // A ring as the planner makes it: round outer corners, so its width is even all round.
    ExPolygons ring = difference_to_expolygons(
        offset_to_expolygons(ExPolygons{ inner }, float(width), ClipperLib::join_round, 0.0125 / mm_per_unit), ExPolygons{ inner });
    const Polygons  loops = brim_loops_of_area(ring, f.print);
    EXPECT_EQ(loops.size(), 10u);

    f.print.plate_origin = Vec3d(100., 50., 0.);
    const ExtrusionEntityCollection brim = brim_area_to_extrusions(ring, f.print);
    ASSERT_EQ(brim.entities.size(), 10u);
    const auto *outermost = dynamic_cast<const ExtrusionLoop *>(brim.entities.front());
    const auto *innermost = dynamic_cast<const ExtrusionLoop *>(brim.entities.back());
    ASSERT_TRUE(outermost != nullptr && innermost != nullptr);
    EXPECT_EQ(outermost->paths.front().role(), ExtrusionRole::Brim);
    EXPECT_EQ(outermost->paths.front().polyline.points.front(), outermost->paths.front().polyline.points.back());
    // Outermost first, half a spacing inside the ring's outer limit; all moved by the plate origin.
    const BoundingBox outer_box = outermost->paths.front().polyline.bounding_box();
    const BoundingBox inner_box = innermost->paths.front().polyline.bounding_box();
    EXPECT_GT(outer_box.size().x, inner_box.size().x);
    EXPECT_NEAR(double(outer_box.min.x) * mm_per_unit, 100. - (width - 0.5 * s) * mm_per_unit, 0.02);

    // Thinner than one spacing: no loop.
    const ExPolygons sliver = difference_to_expolygons(offset_to_expolygons(ExPolygons{ inner }, float(0.4 * s)), ExPolygons{ inner });
    EXPECT_TRUE(brim_loops_of_area(sliver, f.print).empty());
}

TEST(BrimStep, CollectionsOutlinesAndExtents)
{
    BrimFixture f;
    // Copies' shifts include the plate origin.
    f.print.plate_origin = Vec3d(200., 0., 0.);
    PrintObject *object  = f.add_object(ExPolygon(square_mm(0., 0., 10.)), 220., 30., btOuterOnly, 3.);
    Polygons                                      outlines;
    std::map<ObjectID, ExtrusionEntityCollection> brims, support_brims;
    generate_brims(f.print, outlines, brims, support_brims, { { object->id(), 1 } }, { 0 });
    ASSERT_EQ(brims.count(object->id()), 1u);
    EXPECT_FALSE(brims[object->id()].empty());
    EXPECT_TRUE(support_brims.empty());
    ASSERT_FALSE(outlines.empty());
    // Outlines and loops carry the plate origin; the extent does not.
    EXPECT_GT(outlines.front().bounding_box().min.x, scaled(200.));
    const BoundingBox &extent = object->first_layer_brim_box;
    ASSERT_TRUE(extent.defined);
    const coord_t island_min = object->instances().front().shift_without_plate_offset().x;
    EXPECT_LT(extent.min.x, island_min - scaled(2.));
    EXPECT_GT(extent.min.x, island_min - scaled(3.));
    EXPECT_LT(extent.max.x, island_min + scaled(13.));
}
