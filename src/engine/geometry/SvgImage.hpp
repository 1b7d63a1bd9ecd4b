// A parsed SVG image: every shape in document order, hidden ones included,
// with its paint and stroke settings and its outline as cubic Bezier paths in
// the unit the image was read in, all transforms already applied.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Zintra {

struct SvgPoint
{
    float x = 0.f;
    float y = 0.f;
    friend bool operator==(const SvgPoint &, const SvgPoint &) = default;
};

enum class SvgPaintType { None, Color, LinearGradient, RadialGradient };
enum class SvgLineJoin { Miter, Round, Bevel };
enum class SvgLineCap { Butt, Round, Square };
enum class SvgFillRule { NonZero, EvenOdd };

struct SvgGradientStop
{
    // ABGR, opacity in alpha.
    std::uint32_t color  = 0;
    float         offset = 0.f;
};

struct SvgPaint
{
    SvgPaintType                 type  = SvgPaintType::None;
    // ABGR with the combined opacity in alpha; 0 for none.
    std::uint32_t                color = 0;
    std::vector<SvgGradientStop> stops;
};

// A start point followed by three points (two controls, end) per cubic segment.
struct SvgPath
{
    std::vector<SvgPoint> points;
    bool                  closed = false;
};

// How a stroke is drawn; lengths in the image's unit.
struct SvgStrokeStyle
{
    float                width       = 1.f;
    float                dash_offset = 0.f;
    // Up to eight on/off lengths; none when the stroke is solid.
    std::array<float, 8> dashes{};
    int                  dash_count  = 0;
    SvgLineJoin          line_join   = SvgLineJoin::Miter;
    SvgLineCap           line_cap    = SvgLineCap::Butt;
    float                miter_limit = 4.f;
};

struct SvgShape
{
    std::string          id;
    bool                 visible = true;
    SvgPaint             fill;
    SvgPaint             stroke;
    float                opacity = 1.f;
    SvgStrokeStyle       stroke_style;
    SvgFillRule          fill_rule = SvgFillRule::NonZero;
    std::vector<SvgPath> paths;
};

struct SvgImage
{
    float                 width  = 0.f;
    float                 height = 0.f;
    std::vector<SvgShape> shapes;
};

} // namespace Zintra
