#include "format/SvgValues.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

namespace Zintra {

SvgAffine SvgAffine::then_after(const SvgAffine &inner) const
{
    return { a * inner.a + c * inner.b,     b * inner.a + d * inner.b,     a * inner.c + c * inner.d,
             b * inner.c + d * inner.d,     a * inner.e + c * inner.f + e, b * inner.e + d * inner.f + f };
}

void SvgAffine::apply(double x, double y, double &out_x, double &out_y) const
{
    out_x = a * x + c * y + e;
    out_y = b * x + d * y + f;
}

double SvgAffine::mean_scale() const { return std::sqrt(std::abs(a * d - b * c)); }

std::string_view svg_trim(std::string_view text)
{
    const auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

static bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

void svg_skip_separators(std::string_view text, std::size_t &pos)
{
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == ',' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
        ++pos;
}

std::optional<double> svg_next_number(std::string_view text, std::size_t &pos)
{
    svg_skip_separators(text, pos);
    std::size_t end = pos;
    if (end < text.size() && (text[end] == '+' || text[end] == '-'))
        ++end;
    const std::size_t digits_start = end;
    while (end < text.size() && is_digit(text[end]))
        ++end;
    if (end < text.size() && text[end] == '.') {
        ++end;
        while (end < text.size() && is_digit(text[end]))
            ++end;
    }
    if (end == digits_start || (end == digits_start + 1 && text[digits_start] == '.'))
        return std::nullopt;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exp = end + 1;
        if (exp < text.size() && (text[exp] == '+' || text[exp] == '-'))
            ++exp;
        if (exp < text.size() && is_digit(text[exp])) {
            while (exp < text.size() && is_digit(text[exp]))
                ++exp;
            end = exp;
        }
    }
    const char *first = text.data() + pos + (text[pos] == '+' ? 1 : 0);
    double      value = 0;
    const auto  result = std::from_chars(first, text.data() + end, value);
    pos = end;
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

double svg_unit_in_px(std::string_view unit, float dpi)
{
    if (unit == "pt")
        return dpi / 72.0;
    if (unit == "pc")
        return dpi / 6.0;
    if (unit == "mm")
        return dpi / 25.4;
    if (unit == "cm")
        return dpi / 2.54;
    if (unit == "in")
        return dpi;
    return 1.0;
}

double svg_length(std::string_view text, float dpi, double percent_base)
{
    text = svg_trim(text);
    std::size_t pos   = 0;
    const auto  value = svg_next_number(text, pos);
    if (!value)
        return 0.0;
    const std::string_view unit = svg_trim(text.substr(pos));
    if (unit == "%")
        return *value * percent_base / 100.0;
    if (unit == "em")
        return *value * 16.0;
    if (unit == "ex")
        return *value * 8.0;
    return *value * svg_unit_in_px(unit, dpi);
}

static int hex_value(char ch)
{
    if (is_digit(ch))
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

static std::uint32_t rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

struct NamedColor
{
    std::string_view name;
    std::uint32_t    rgb_hex;
};

// 0xRRGGBB as written in colour tables.
static constexpr std::array named_colors{
    NamedColor{ "black", 0x000000 },   NamedColor{ "white", 0xffffff },   NamedColor{ "red", 0xff0000 },
    NamedColor{ "lime", 0x00ff00 },    NamedColor{ "green", 0x008000 },   NamedColor{ "blue", 0x0000ff },
    NamedColor{ "yellow", 0xffff00 },  NamedColor{ "cyan", 0x00ffff },    NamedColor{ "aqua", 0x00ffff },
    NamedColor{ "magenta", 0xff00ff }, NamedColor{ "fuchsia", 0xff00ff }, NamedColor{ "gray", 0x808080 },
    NamedColor{ "grey", 0x808080 },    NamedColor{ "silver", 0xc0c0c0 },  NamedColor{ "maroon", 0x800000 },
    NamedColor{ "olive", 0x808000 },   NamedColor{ "navy", 0x000080 },    NamedColor{ "purple", 0x800080 },
    NamedColor{ "teal", 0x008080 },    NamedColor{ "orange", 0xffa500 },  NamedColor{ "brown", 0xa52a2a },
    NamedColor{ "pink", 0xffc0cb },    NamedColor{ "gold", 0xffd700 },    NamedColor{ "darkgray", 0xa9a9a9 },
    NamedColor{ "darkgrey", 0xa9a9a9 }, NamedColor{ "lightgray", 0xd3d3d3 }, NamedColor{ "lightgrey", 0xd3d3d3 },
    NamedColor{ "darkred", 0x8b0000 }, NamedColor{ "darkgreen", 0x006400 }, NamedColor{ "darkblue", 0x00008b },
    NamedColor{ "violet", 0xee82ee },  NamedColor{ "indigo", 0x4b0082 },  NamedColor{ "coral", 0xff7f50 },
    NamedColor{ "salmon", 0xfa8072 },  NamedColor{ "tomato", 0xff6347 },  NamedColor{ "khaki", 0xf0e68c },
    NamedColor{ "beige", 0xf5f5dc },   NamedColor{ "ivory", 0xfffff0 },   NamedColor{ "tan", 0xd2b48c },
    NamedColor{ "chocolate", 0xd2691e }, NamedColor{ "crimson", 0xdc143c }, NamedColor{ "skyblue", 0x87ceeb },
    NamedColor{ "steelblue", 0x4682b4 }, NamedColor{ "orchid", 0xda70d6 }, NamedColor{ "plum", 0xdda0dd },
    NamedColor{ "turquoise", 0x40e0d0 }, NamedColor{ "lavender", 0xe6e6fa }, NamedColor{ "whitesmoke", 0xf5f5f5 },
};

static std::optional<std::uint32_t> rgb_function(std::string_view args)
{
    std::array<unsigned, 3> channels{};
    std::size_t             pos = 0;
    for (unsigned &channel : channels) {
        const auto value = svg_next_number(args, pos);
        if (!value)
            return std::nullopt;
        double level = *value;
        if (pos < args.size() && args[pos] == '%') {
            level = level * 255.0 / 100.0;
            ++pos;
        }
        channel = static_cast<unsigned>(std::clamp(std::lround(level), 0L, 255L));
    }
    return rgb(channels[0], channels[1], channels[2]);
}

std::optional<std::uint32_t> svg_color(std::string_view text)
{
    text = svg_trim(text);
    if (!text.empty() && text.front() == '#') {
        std::string_view digits = text.substr(1);
        if (digits.size() != 3 && digits.size() != 6)
            return std::nullopt;
        std::array<int, 6> v{};
        for (std::size_t i = 0; i < digits.size(); ++i)
            if ((v[i] = hex_value(digits[i])) < 0)
                return std::nullopt;
        if (digits.size() == 3)
            return rgb(v[0] * 17, v[1] * 17, v[2] * 17);
        return rgb(v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]);
    }
    if (text.starts_with("rgb(") && text.ends_with(")"))
        return rgb_function(text.substr(4, text.size() - 5));
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    for (const NamedColor &named : named_colors)
        if (named.name == lower)
            return rgb(named.rgb_hex >> 16, (named.rgb_hex >> 8) & 0xff, named.rgb_hex & 0xff);
    return std::nullopt;
}

static SvgAffine transform_item(std::string_view name, const std::array<double, 6> &v, std::size_t count)
{
    SvgAffine m;
    if (name == "matrix" && count == 6)
        m = { v[0], v[1], v[2], v[3], v[4], v[5] };
    else if (name == "translate" && count >= 1)
        m.e = v[0], m.f = count >= 2 ? v[1] : 0.0;
    else if (name == "scale" && count >= 1)
        m.a = v[0], m.d = count >= 2 ? v[1] : v[0];
    else if (name == "rotate" && count >= 1) {
        const double angle = v[0] * std::numbers::pi / 180.0;
        SvgAffine    rotation{ std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, 0 };
        if (count >= 3) {
            const SvgAffine to_centre{ 1, 0, 0, 1, v[1], v[2] };
            const SvgAffine from_centre{ 1, 0, 0, 1, -v[1], -v[2] };
            rotation = to_centre.then_after(rotation.then_after(from_centre));
        }
        m = rotation;
    } else if (name == "skewX" && count >= 1)
        m.c = std::tan(v[0] * std::numbers::pi / 180.0);
    else if (name == "skewY" && count >= 1)
        m.b = std::tan(v[0] * std::numbers::pi / 180.0);
    return m;
}

SvgAffine svg_transform(std::string_view text)
{
    SvgAffine   result;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && !std::isalpha(static_cast<unsigned char>(text[pos])))
            ++pos;
        const std::size_t name_start = pos;
        while (pos < text.size() && std::isalpha(static_cast<unsigned char>(text[pos])))
            ++pos;
        const std::string_view name  = text.substr(name_start, pos - name_start);
        const std::size_t      open  = text.find('(', pos);
        const std::size_t      close = text.find(')', pos);
        if (name.empty() || open == std::string_view::npos || close == std::string_view::npos || close < open)
            break;
        const std::string_view args = text.substr(open + 1, close - open - 1);
        std::array<double, 6>  values{};
        std::size_t            count = 0, arg_pos = 0;
        while (count < values.size()) {
            const auto value = svg_next_number(args, arg_pos);
            if (!value)
                break;
            values[count++] = *value;
        }
        result = result.then_after(transform_item(name, values, count));
        pos    = close + 1;
    }
    return result;
}

} // namespace Zintra
