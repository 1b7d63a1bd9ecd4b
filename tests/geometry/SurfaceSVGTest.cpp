#include "geometry/SVG.hpp"
#include "geometry/SurfaceSVG.hpp"

#include "helpers/TempFolder.hpp"

#include <gtest/gtest.h>


using namespace Zintra;

namespace {

using test::read_file;

ExPolygon square(double x0, double size_mm)
{
    return ExPolygon(Polygon{ { scaled(x0), 0 }, { scaled(x0 + size_mm), 0 }, { scaled(x0 + size_mm), scaled(size_mm) }, { scaled(x0), scaled(size_mm) } },
                     { Polygon{ { scaled(x0 + 1.), scaled(1.) }, { scaled(x0 + 1.), scaled(2.) }, { scaled(x0 + 2.), scaled(2.) } } });
}

const BoundingBox canvas(Point(0, 0), Point(scaled(100.), scaled(10.)));

// The text a writer over the canvas holds after draw_calls.
template<typename Draw> std::string written(test::TempFolder &tmp, const std::string &name, Draw draw_calls)
{
    {
        SVG svg(tmp.file(name), canvas, scaled(1.), true);
        draw_calls(svg);
        svg.close();
    }
    return read_file(tmp.file(name));
}

} // namespace

TEST(SurfaceSVG, TypeColours)
{
    const struct
    {
        int         type;
        const char *color;
    } cases[] = {
        { 0, "rgb(255,0,0)" },       { 1, "rgb(0,255,0)" },       { 2, "rgb(0,0,255)" },
        { 3, "rgb(255,255,128)" },   { 4, "rgb(255,0,255)" },     { 5, "rgb(0,255,255)" },
        { 6, "rgb(128,128,128)" },   { 7, "rgb(128,0,0)" },       { 8, "rgb(64,64,64)" },
        { -1, "rgb(64,64,64)" },     { 1000, "rgb(64,64,64)" },
    };
    for (const auto &c : cases)
        EXPECT_STREQ(surface_type_to_color_name(SurfaceType(c.type)), c.color) << c.type;
}

TEST(SurfaceSVG, LegendSizeAndPositions)
{
    EXPECT_EQ(SVG::surface_legend_size(), Point(81000000, 3000000));

    const struct
    {
        coord_t     x, y;
        const char *label, *color;
    } expected[] = {
        { 1000000, 1500000, "perimeter", "rgb(128,0,0)" },          { 11000000, 1500000, "top", "rgb(255,0,0)" },
        { 21000000, 1500000, "bottom", "rgb(0,255,0)" },            { 31000000, 1500000, "bottom bridge", "rgb(0,0,255)" },
        { 41000000, 1500000, "invalid", "rgb(64,64,64)" },          { 1000000, 2800000, "internal", "rgb(255,255,128)" },
        { 11000000, 2800000, "internal solid", "rgb(255,0,255)" },  { 21000000, 2800000, "internal bridge", "rgb(0,255,255)" },
        { 31000000, 2800000, "internal void", "rgb(128,128,128)" },
    };
    test::TempFolder tmp;
    const std::string legend = written(tmp, "legend.svg", [](SVG &svg) { SVG::draw_surface_legend(svg, Point(0, 0)); });
    const std::string entries = written(tmp, "entries.svg", [&](SVG &svg) {
        for (const auto &e : expected)
            svg.draw_legend_entry(Point(e.x, e.y), e.label, e.color);
    });
    EXPECT_EQ(legend, entries);
}

TEST(SurfaceSVG, SurfacesDrawAsTheirIslands)
{
    Surfaces surfaces{ Surface(SurfaceType::top, square(0, 5)), Surface(SurfaceType::bottom, square(10, 5)) };
    const SurfacesPtr pointers{ &surfaces[0], &surfaces[1] };
    const ExPolygons  islands{ surfaces[0].expolygon, surfaces[1].expolygon };

    test::TempFolder tmp;
    const std::string reference = written(tmp, "islands.svg", [&](SVG &svg) {
        svg.draw(islands, "red", 0.5f);
        svg.draw_outline(islands, "blue", "green", 1.);
    });
    EXPECT_EQ(written(tmp, "list.svg", [&](SVG &svg) {
                  svg.draw(surfaces, "red", 0.5f);
                  svg.draw_outline(surfaces, "blue", "green", 1.);
              }),
              reference);
    EXPECT_EQ(written(tmp, "pointers.svg", [&](SVG &svg) {
                  svg.draw(pointers, "red", 0.5f);
                  svg.draw_outline(pointers, "blue", "green", 1.);
              }),
              reference);
    EXPECT_EQ(written(tmp, "single.svg", [&](SVG &svg) {
                  for (const Surface &s : surfaces)
                      svg.draw(s, "red", 0.5f);
                  for (const Surface &s : surfaces)
                      svg.draw_outline(s, "blue", "green", 1.);
              }),
              reference);
}

TEST(SurfaceSVG, ExportInTypeColours)
{
    const Surfaces surfaces{ Surface(SurfaceType::internal_solid, square(0, 5)), Surface(SurfaceType(42), square(10, 5)) };
    test::TempFolder tmp;
    ASSERT_TRUE(export_surfaces_to_svg(tmp.file("surfaces.svg"), surfaces, 0.25f));
    const std::string reference = [&] {
        {
            SVG svg(tmp.file("reference.svg"), get_bounding_box(surfaces), scaled(1.), true);
            svg.draw(surfaces[0].expolygon, "rgb(255,0,255)", 0.25f);
            svg.draw(surfaces[1].expolygon, "rgb(64,64,64)", 0.25f);
            svg.close();
        }
        return read_file(tmp.file("reference.svg"));
    }();
    EXPECT_EQ(read_file(tmp.file("surfaces.svg")), reference);

    const std::string blocker = tmp.write("file", "x");
    EXPECT_FALSE(export_surfaces_to_svg(blocker + "/inside.svg", surfaces, 1.f));
}
