#include "../helpers/TempFolder.hpp"
#include "format/SvgParser.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>


using namespace Zintra;

namespace {

std::unique_ptr<SvgImage> parse(const std::string &body, const std::string &root = "<svg>", std::string_view unit = "px")
{
    return parse_svg(root + body + "</svg>", unit, 96.f);
}

struct Bounds
{
    float min_x = 1e30f, min_y = 1e30f, max_x = -1e30f, max_y = -1e30f;
};

Bounds bounds_of(const SvgShape &shape)
{
    Bounds b;
    for (const SvgPath &path : shape.paths)
        for (const SvgPoint &p : path.points) {
            b.min_x = std::min(b.min_x, p.x), b.max_x = std::max(b.max_x, p.x);
            b.min_y = std::min(b.min_y, p.y), b.max_y = std::max(b.max_y, p.y);
        }
    return b;
}

void expect_bounds(const SvgShape &shape, float min_x, float min_y, float max_x, float max_y)
{
    const Bounds b = bounds_of(shape);
    EXPECT_NEAR(b.min_x, min_x, 1e-3f);
    EXPECT_NEAR(b.min_y, min_y, 1e-3f);
    EXPECT_NEAR(b.max_x, max_x, 1e-3f);
    EXPECT_NEAR(b.max_y, max_y, 1e-3f);
}

} // namespace

TEST(SvgParser, ViewBoxAndUnitsScaleTheImage)
{
    const auto image = parse(R"svg(<rect width="200" height="100" stroke="black" stroke-width="4"/>)svg",
                             R"svg(<svg width="100mm" height="50mm" viewBox="0 0 200 100">)svg", "mm");
    ASSERT_TRUE(image);
    EXPECT_NEAR(image->width, 100.f, 1e-3f);
    EXPECT_NEAR(image->height, 50.f, 1e-3f);
    ASSERT_EQ(image->shapes.size(), 1u);
    expect_bounds(image->shapes[0], 0, 0, 100, 50);
    EXPECT_NEAR(image->shapes[0].stroke_style.width, 2.f, 1e-4f);

    // Without a size the view box gives it; px and a 96 dpi inch agree.
    const auto inches = parse(R"svg(<rect width="96" height="48"/>)svg", R"svg(<svg viewBox="0 0 96 48">)svg", "in");
    ASSERT_TRUE(inches);
    EXPECT_NEAR(inches->width, 1.f, 1e-5f);
    expect_bounds(inches->shapes[0], 0, 0, 1, 0.5f);
}

TEST(SvgParser, NestedTransformsCompose)
{
    const auto image = parse(R"svg(<g transform="translate(10,0)"><g transform="scale(2)">
        <rect x="1" y="1" width="1" height="1" stroke-width="3"/></g></g>
        <rect width="2" height="2" transform="rotate(90 1 1)"/>
        <rect width="1" height="1" transform="matrix(1 0 0 1 5 6) skewX(0)"/>)svg");
    ASSERT_TRUE(image);
    ASSERT_EQ(image->shapes.size(), 3u);
    expect_bounds(image->shapes[0], 12, 2, 14, 4);
    EXPECT_NEAR(image->shapes[0].stroke_style.width, 6.f, 1e-4f);
    expect_bounds(image->shapes[1], 0, 0, 2, 2);
    expect_bounds(image->shapes[2], 5, 6, 6, 7);
}

TEST(SvgParser, PathCommandsBecomeCubics)
{
    struct Case
    {
        const char *d;
        std::size_t path_count;
        bool        closed;
        SvgPoint    last;
    };
    const Case cases[] = {
        { "M0 0 h10 v10 H0 z", 1, true, { 0, 0 } },
        { "m1.5.5l1-1", 1, false, { 2.5f, -0.5f } },
        { "M0,0 C1,1 2,1 3,0 S5,-1 6,0 Q7,1 8,0 T10,0", 1, false, { 10, 0 } },
        { "M0 0 a2 2 0 0114 0", 1, false, { 14, 0 } },
        { "M0 0 A0 5 0 0 1 4 0", 1, false, { 4, 0 } }, // zero radius: a line
        { "M0 0 L1 1 M5 5 L6 6 7 7", 2, false, { 7, 7 } },
        { "M0 0 L1 1 X 5 5", 1, false, { 1, 1 } },     // stops at the fault
        { "M0 0 L1e999 2", 1, false, { 0, 2 } },       // not finite reads as 0
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.d);
        const auto image = parse(std::string("<path d=\"") + c.d + "\"/>");
        ASSERT_TRUE(image);
        ASSERT_EQ(image->shapes.size(), 1u);
        const auto &paths = image->shapes[0].paths;
        ASSERT_EQ(paths.size(), c.path_count);
        EXPECT_EQ(paths.back().closed, c.closed);
        EXPECT_EQ((paths.back().points.size() - 1) % 3, 0u);
        EXPECT_NEAR(paths.back().points.back().x, c.last.x, 1e-4f);
        EXPECT_NEAR(paths.back().points.back().y, c.last.y, 1e-4f);
    }
}

TEST(SvgParser, ArcsFollowTheEllipse)
{
    // Half circle of radius 5; with y down, sweep 1 runs over the top.
    const auto image = parse(R"svg(<path d="M0 0 A5 5 0 0 1 10 0"/><circle cx="3" cy="4" r="2"/>
        <ellipse cx="0" cy="0" rx="4" ry="1"/>)svg");
    ASSERT_TRUE(image);
    const SvgPath &arc = image->shapes[0].paths[0];
    for (std::size_t i = 0; i < arc.points.size(); i += 3)
        EXPECT_NEAR(std::hypot(arc.points[i].x - 5.f, arc.points[i].y), 5.f, 1e-4f);
    EXPECT_NEAR(arc.points[arc.points.size() / 2].y, -5.f, 1e-4f); // passes over the top
    EXPECT_TRUE(image->shapes[1].paths[0].closed);
    expect_bounds(image->shapes[1], 1, 2, 5, 6);
    expect_bounds(image->shapes[2], -4, -1, 4, 1);
}

TEST(SvgParser, BasicShapes)
{
    const auto image = parse(R"svg(<line x1="1" y1="2" x2="3" y2="4"/><polyline points="0,0 1,0 1,1"/>
        <polygon points="0 0 2 0 2 2"/><rect width="10" height="4" rx="1"/><rect width="0" height="5"/>)svg");
    ASSERT_TRUE(image);
    ASSERT_EQ(image->shapes.size(), 4u); // the empty rect adds no shape
    EXPECT_FALSE(image->shapes[0].paths[0].closed);
    expect_bounds(image->shapes[0], 1, 2, 3, 4);
    EXPECT_FALSE(image->shapes[1].paths[0].closed);
    EXPECT_EQ(image->shapes[1].paths[0].points.size(), 7u);
    EXPECT_TRUE(image->shapes[2].paths[0].closed);
    expect_bounds(image->shapes[3], 0, 0, 10, 4);
    EXPECT_GT(image->shapes[3].paths[0].points.size(), 13u); // rounded corners
}

TEST(SvgParser, PaintIsInheritedAndStyleWins)
{
    const auto image = parse(R"svg(<g fill="red" stroke="#00f" stroke-width="3" opacity="0.5" id="group">
        <rect id="a" width="1" height="1"/>
        <rect id="b" width="1" height="1" style="fill:none; stroke-linejoin:round;stroke-dasharray:1 2 3"/>
        <rect id="c" width="1" height="1" fill="rgb(0,255,0)" fill-opacity="0" stroke="none" fill-rule="evenodd"/>
        </g><rect width="1" height="1" fill="#ABC" stroke-dasharray="1 -1" stroke-linecap="square"/>)svg");
    ASSERT_TRUE(image);
    ASSERT_EQ(image->shapes.size(), 4u);
    const SvgShape &a = image->shapes[0];
    EXPECT_EQ(a.id, "a");
    EXPECT_EQ(a.fill.type, SvgPaintType::Color);
    EXPECT_EQ(a.fill.color, 0x800000ffu);
    EXPECT_EQ(a.stroke.color, 0x80ff0000u);
    EXPECT_FLOAT_EQ(a.stroke_style.width, 3.f);
    const SvgShape &b = image->shapes[1];
    EXPECT_EQ(b.fill.type, SvgPaintType::None);
    EXPECT_EQ(b.fill.color, 0u);
    EXPECT_EQ(b.stroke_style.line_join, SvgLineJoin::Round);
    ASSERT_EQ(b.stroke_style.dash_count, 6);
    EXPECT_FLOAT_EQ(b.stroke_style.dashes[3], 1.f);
    const SvgShape &c = image->shapes[2];
    EXPECT_EQ(c.fill.color & 0xffffffu, 0x00ff00u);
    EXPECT_EQ(c.fill.color >> 24, 0u);
    EXPECT_EQ(c.stroke.type, SvgPaintType::None);
    EXPECT_EQ(c.fill_rule, SvgFillRule::EvenOdd);
    const SvgShape &d = image->shapes[3];
    EXPECT_EQ(d.fill.color, 0xffccbbaau);
    EXPECT_EQ(d.stroke.type, SvgPaintType::None); // default stroke is none
    EXPECT_EQ(d.stroke_style.dash_count, 0);                   // negative dash strokes solid
    EXPECT_EQ(d.stroke_style.line_cap, SvgLineCap::Square);
}

TEST(SvgParser, HiddenShapesStayListedAndIgnoredElementsAreSkipped)
{
    const auto image = parse(R"svg(<defs><rect width="5" height="5"/>
        <linearGradient id="g"><stop offset="0" stop-color="red"/><stop offset="100%" style="stop-color:blue"/></linearGradient></defs>
        <g display="none"><rect width="1" height="1"/></g><rect width="1" height="1" visibility="hidden"/>
        <text>hello<tspan/></text><use href="#x"/><image width="4" height="4"/>
        <circle r="1" fill="url(#g)" stroke="url(#missing)"/><circle r="1" fill="url(#r)"/>
        <radialGradient id="r"/>)svg");
    ASSERT_TRUE(image);
    ASSERT_EQ(image->shapes.size(), 4u);
    EXPECT_FALSE(image->shapes[0].visible);
    EXPECT_FALSE(image->shapes[1].visible);
    EXPECT_TRUE(image->shapes[2].visible);
    EXPECT_EQ(image->shapes[2].fill.type, SvgPaintType::LinearGradient);
    ASSERT_EQ(image->shapes[2].fill.stops.size(), 2u);
    EXPECT_EQ(image->shapes[2].fill.stops[1].color, 0xffff0000u);
    EXPECT_FLOAT_EQ(image->shapes[2].fill.stops[1].offset, 1.f);
    EXPECT_EQ(image->shapes[2].stroke.type, SvgPaintType::None);
    EXPECT_EQ(image->shapes[3].fill.type, SvgPaintType::RadialGradient);
}

TEST(SvgParser, DegenerateInputGivesDefinedResults)
{
    const auto image = parse(R"svg(<rect width="1" height="1" transform="scale(0)" stroke="red"/>
        <path d="M1 1 A3 3 0 0 1 1 1"/><circle r="-1"/>)svg");
    ASSERT_TRUE(image);
    ASSERT_EQ(image->shapes.size(), 1u);
    expect_bounds(image->shapes[0], 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(image->shapes[0].stroke_style.width, 0.f);
}

TEST(SvgParser, RefusedInputs)
{
    std::string deep = "<svg>";
    for (int i = 0; i < 300; ++i)
        deep += "<g>";
    for (int i = 0; i < 300; ++i)
        deep += "</g>";
    deep += "</svg>";
    const std::string cases[] = {
        "not xml",
        "<svg><rect></svg>",
        "<html><rect width='1' height='1'/></html>",
        deep,
        R"svg(<!DOCTYPE svg [<!ENTITY e SYSTEM "file:///etc/passwd">]><svg>&e;</svg>)svg",
    };
    for (const std::string &text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_FALSE(parse_svg(text, "px", 96.f));
    }
    std::string huge(svg_max_input_size + 1, ' ');
    EXPECT_FALSE(parse_svg(huge, "px", 96.f));
    EXPECT_FALSE(parse_svg_file("/nonexistent/none.svg", "px", 96.f));
}

TEST(SvgFileImage, LoadsOnceFromTextOrPath)
{
    const test::TempFolder folder;
    const std::string utf8_path  = folder.file("sq\xC3\xA4re.svg");
    const std::string square_svg = R"svg(<svg width="96" height="96"><rect width="96" height="48"/></svg>)svg";
    {
        std::ofstream out(std::filesystem::path(std::u8string(utf8_path.begin(), utf8_path.end())), std::ios::binary);
        out << square_svg;
    }

    ASSERT_TRUE(read_file_to_text(utf8_path));
    EXPECT_EQ(*read_file_to_text(utf8_path), square_svg);
    EXPECT_FALSE(read_file_to_text(folder.file("missing.svg")));

    EmbossShapeRecord::SvgFile from_path;
    from_path.path   = utf8_path;
    const auto image = get_svg_image(from_path);
    ASSERT_TRUE(image);
    EXPECT_NEAR(image->width, 25.4f, 1e-4f); // millimetres
    ASSERT_TRUE(from_path.file_data);
    std::filesystem::remove(std::filesystem::path(std::u8string(utf8_path.begin(), utf8_path.end())));
    EXPECT_EQ(get_svg_image(from_path), image); // kept, not read again

    EmbossShapeRecord::SvgFile from_text;
    from_text.file_data = std::make_shared<const std::string>("<svg><circle r='1'/></svg>");
    ASSERT_TRUE(get_svg_image(from_text));
    EXPECT_EQ(get_svg_image(from_text)->shapes.size(), 1u);

    EmbossShapeRecord::SvgFile empty, missing, broken;
    missing.path      = folder.file("gone.svg");
    broken.file_data  = std::make_shared<const std::string>("<svg>");
    EXPECT_FALSE(get_svg_image(empty));
    EXPECT_FALSE(get_svg_image(missing));
    EXPECT_FALSE(missing.file_data);
    EXPECT_FALSE(get_svg_image(broken));
}
