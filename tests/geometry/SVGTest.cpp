#include "geometry/SVG.hpp"

#include "helpers/TempFolder.hpp"

#include <gtest/gtest.h>

#include <locale>

using namespace Zintra;

namespace {

using test::read_file;

size_t count_of(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
        ++n;
    return n;
}

const BoundingBox box_10x5(Point(0, 0), Point(scaled(10.), scaled(5.)));

struct CommaDecimals : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
    char do_thousands_sep() const override { return '\''; }
};

} // namespace

TEST(SVG, HeaderMappingAndPathData)
{
    test::TempFolder tmp;
    const std::string name = tmp.file("sub/dir/out.svg");
    {
        SVG svg(name, box_10x5, scaled(1.), true);
        ASSERT_TRUE(svg.is_open());
        EXPECT_EQ(svg.path_data(Polygon{ { 0, 0 }, { scaled(10.), 0 }, { 0, scaled(5.) } }, true), "M 10 60 110 60 10 10 z");
        EXPECT_EQ(svg.path_data(Points{ { 0, 0 }, { scaled(10.), 0 } }, 2., false), "M 10 60 210 60 ");
        svg.draw(Point(0, 0), "red");
    }
    const std::string text = read_file(name);
    EXPECT_NE(text.find("<svg height=\"70.000000\" width=\"120.000000\" xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
    EXPECT_NE(text.find("<rect fill='white' stroke='none' x='0' y='0' width='120.000000' height='70.000000'/>\n"), std::string::npos);
    EXPECT_NE(text.find("   <circle cx=\"10\" cy=\"60\" r=\"3\" style=\"stroke: none; fill: red\" />\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 7), "</svg>\n");
    EXPECT_EQ(text.find("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"), 0u);
}

TEST(SVG, ElementFormatsWidthsAndArrows)
{
    test::TempFolder tmp;
    const std::string name = tmp.file("elements.svg");
    {
        SVG svg(name, box_10x5, scaled(1.), true);
        svg.arrows = true;
        svg.draw(ExPolygon(Polygon{ { 0, 0 }, { scaled(1.), 0 }, { 0, scaled(1.) } }), "green", 0.5f);
        svg.draw(Line(Point(0, 0), Point(scaled(1.), 0)), "blue");
        svg.draw(Polyline{ { 0, 0 }, { scaled(1.), 0 } }, "navy");
        svg.arrows = false;
        svg.write_path("M 0 0 ", false, 0., 1.f);
        svg.draw(ThickLine(Point(0, 0), Point(scaled(2.), 0), scaled(1.), scaled(1.)), "yellow", "black");
        svg.draw(ThickLine(Point(5, 5), Point(5, 5), 10., 10.), "yellow", "black");
        svg.draw_text(Point(0, 0), "a<b>&c", "red", 3);
        svg.add_comment("note");
    }
    const std::string text = read_file(name);
    EXPECT_NE(text.find("style=\"fill: green; stroke: black; stroke-width: 0.000000; fill-type: evenodd\"  fill-opacity=\"0.500000\" />"),
              std::string::npos);
    EXPECT_NE(text.find("   <line x1=\"10.000000\" y1=\"60.000000\" x2=\"20.000000\" y2=\"60.000000\" style=\"stroke: blue; stroke-width: "
                        "1.000000\" marker-end=\"url(#endArrow)\"/>\n"),
              std::string::npos);
    EXPECT_NE(text.find("stroke: navy; stroke-width: 2.000000; fill-type: evenodd\"  marker-end=\"url(#endArrow)\" fill-opacity=\"1.000000\" />"),
              std::string::npos);
    EXPECT_NE(text.find("<path d=\"M 0 0 \" style=\"fill: none; stroke: navy; stroke-width: 2.000000; fill-type: evenodd\"  fill-opacity"),
              std::string::npos);
    EXPECT_NE(text.find("   <polygon points=\"10.000000,65.000000 30.000000,65.000000 30.000000,55.000000 10.000000,55.000000\" "
                        "style=\"fill:yellow; stroke: black; stroke-width: 1.000000\"/>\n"),
              std::string::npos);
    EXPECT_EQ(count_of(text, "<polygon"), 1u);
    EXPECT_NE(text.find("font-size=\"30px\" fill=\"red\">a<b>&c</text><!-- note -->\n"), std::string::npos);
}

TEST(SVG, PolygonColoursAndGrid)
{
    test::TempFolder tmp;
    const std::string name = tmp.file("polygons.svg");
    {
        SVG svg(name, box_10x5, scaled(1.), false);
        Polygon ccw{ { 0, 0 }, { scaled(1.), 0 }, { 0, scaled(1.) } };
        Polygon cw = ccw;
        cw.reverse();
        svg.draw(Polygons{ ccw, cw }, "red");
        svg.draw_grid(box_10x5, "grey", 0., double(scaled(6.)));
        svg.draw_grid(box_10x5, "grey", 0., 0.);
        svg.draw_grid(box_10x5, "grey", 0., -1.);
        svg.draw_grid(BoundingBox(Point(0, 0), Point(scaled(2.), scaled(2.))), "teal", 0., double(scaled(1.)));
    }
    const std::string text = read_file(name);
    EXPECT_EQ(count_of(text, "fill: red;"), 1u);
    EXPECT_EQ(count_of(text, "fill: white;"), 1u);
    EXPECT_EQ(count_of(text, "stroke: grey"), 0u);
    EXPECT_EQ(count_of(text, "stroke: teal"), 6u);
}

TEST(SVG, NumbersIgnoreTheGlobalLocale)
{
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    test::TempFolder tmp;
    const std::string name = tmp.file("locale.svg");
    {
        SVG svg(name, box_10x5, scaled(1.), true);
        svg.draw(Point(scaled(1000.25), 0), "red", scaled(0.05));
    }
    std::locale::global(previous);
    const std::string text = read_file(name);
    EXPECT_NE(text.find("cx=\"10012.5\" cy=\"60\" r=\"0.5\""), std::string::npos);
    EXPECT_EQ(text.find(',', text.find("</marker>")), std::string::npos);
}

TEST(SVG, UnwritableFileLeavesTheWriterClosed)
{
    test::TempFolder tmp;
    const std::string blocker = tmp.write("file", "x");
    SVG svg(blocker + "/inside/out.svg", box_10x5, scaled(1.), true);
    EXPECT_FALSE(svg.is_open());
    svg.draw(Line(Point(0, 0), Point(1, 1)), "red");
    svg.draw(ExPolygon(Polygon{ { 0, 0 }, { 1, 0 }, { 0, 1 } }), "red");
    svg.close();
    EXPECT_FALSE(svg.open(blocker + "/other.svg"));
}

TEST(SVG, FixedCanvas)
{
    test::TempFolder tmp;
    SVG svg(tmp.file("first.svg"), box_10x5, scaled(1.), true);
    svg.close();
    ASSERT_TRUE(svg.open(tmp.file("fixed.svg")));
    EXPECT_FLOAT_EQ(svg.height, 70.f);
    svg.close();
    const std::string text = read_file(tmp.file("fixed.svg"));
    EXPECT_NE(text.find("<svg height=\"2000\" width=\"2000\""), std::string::npos);
    EXPECT_NE(text.find("width='2000' height='2000'/>"), std::string::npos);
}

TEST(SVG, Exports)
{
    test::TempFolder tmp;
    const ExPolygons islands{ ExPolygon(Polygon{ { 0, 0 }, { scaled(10.), 0 }, { scaled(10.), scaled(10.) }, { 0, scaled(10.) } }) };
    SVG::export_expolygons(tmp.file("plain.svg"), get_bounding_box(islands), islands, "black", "blue", 0.);
    const std::string plain = read_file(tmp.file("plain.svg"));
    EXPECT_EQ(count_of(plain, "fill: grey;"), 1u);
    EXPECT_EQ(count_of(plain, "stroke: black; stroke-width: 2.000000"), 1u);

    SVG::export_expolygons(tmp.file("none.svg"), {});
    EXPECT_FALSE(boost::filesystem::exists(tmp.file("none.svg")));

    std::vector<std::pair<ExPolygons, SVG::ExPolygonStyle>> styled;
    for (const char *label : { "a", "b", "", "c", "d" }) {
        SVG::ExPolygonStyle style;
        style.legend        = label;
        style.outline_width = label[0] == 'a' ? scaled(0.1) : 0;
        style.point_radius  = label[0] == 'b' ? scaled(0.1) : 0;
        styled.emplace_back(islands, style);
    }
    SVG::export_expolygons(tmp.file("styled.svg"), styled);
    const std::string text = read_file(tmp.file("styled.svg"));
    EXPECT_EQ(count_of(text, "r=\"10\" fill="), 4u);
    EXPECT_EQ(count_of(text, "<circle cx="), 4u + 4u);
    EXPECT_EQ(count_of(text, "fill: none; stroke: grey; stroke-width: 1.000000"), 1u);
    // The fourth legend entry starts a second row (1.3 mm higher) at the first column.
    const size_t first = text.find("r=\"10\""), fourth = text.rfind("<circle cx=\"20.000000\"");
    ASSERT_NE(fourth, std::string::npos);
    EXPECT_LT(first, fourth);
}
