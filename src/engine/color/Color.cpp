#include "color/Color.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Zintra {

namespace {

constexpr float inv_255 = 1.f / 255.f;

float clamped(float value) { return std::clamp(value, 0.f, 1.f); }

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

unsigned byte_of(float component) { return unsigned(component * 255.f) & 0xFFu; }

template<class Color> bool decode_list(const std::vector<std::string> &texts, std::vector<Color> &colors, const Color &black)
{
    colors.assign(texts.size(), black);
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (!decode_color(texts[i], colors[i]))
            return false;
    return true;
}

} // namespace

RgbColor::RgbColor(float r, float g, float b) : m_data{clamped(r), clamped(g), clamped(b)} {}

RgbColor RgbColor::from_bytes(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return RgbColor(r * inv_255, g * inv_255, b * inv_255);
}

RgbaColor::RgbaColor(float r, float g, float b, float a) : m_data{clamped(r), clamped(g), clamped(b), clamped(a)} {}

RgbaColor RgbaColor::from_bytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    return RgbaColor(r * inv_255, g * inv_255, b * inv_255, a * inv_255);
}

bool RgbaColor::operator==(const RgbaColor &other) const
{
    for (std::size_t i = 0; i < m_data.size(); ++i)
        if (std::abs(double(m_data[i]) - double(other.m_data[i])) > 0.01)
            return false;
    return true;
}

bool RgbColor::operator<(const RgbColor &other) const
{
    return std::lexicographical_compare(m_data.begin(), m_data.end(), other.m_data.begin(), other.m_data.end());
}

bool RgbaColor::operator<(const RgbaColor &other) const
{
    return std::lexicographical_compare(m_data.begin(), m_data.begin() + 3, other.m_data.begin(), other.m_data.begin() + 3);
}

RgbColor  operator*(const RgbColor &color, float factor) { return RgbColor(color.r() * factor, color.g() * factor, color.b() * factor); }
RgbColor  operator*(float factor, const RgbColor &color) { return color * factor; }
RgbaColor operator*(const RgbaColor &color, float factor) { return to_rgba(to_rgb(color) * factor, color.a()); }
RgbaColor operator*(float factor, const RgbaColor &color) { return color * factor; }
RgbColor  operator+(const RgbColor &a, const RgbColor &b) { return RgbColor(a.r() + b.r(), a.g() + b.g(), a.b() + b.b()); }
RgbaColor operator+(const RgbaColor &a, const RgbaColor &b) { return to_rgba(to_rgb(a) + to_rgb(b)); }
RgbColor  interpolate_color(const RgbColor &a, const RgbColor &b, float t) { return a * (1.f - t) + b * t; }
RgbaColor interpolate_color(const RgbaColor &a, const RgbaColor &b, float t) { return a * (1.f - t) + b * t; }
RgbColor  inverted_color(const RgbColor &color) { return RgbColor(1.f - color.r(), 1.f - color.g(), 1.f - color.b()); }
RgbaColor inverted_color(const RgbaColor &color) { return to_rgba(inverted_color(to_rgb(color)), color.a()); }

std::uint8_t picking_checksum(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    const std::uint8_t sum = std::uint8_t(89 * r + 37 * g + b);
    std::uint8_t reversed = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (sum & (1u << bit))
            reversed |= std::uint8_t(0x80u >> bit);
    return reversed ^ 0x55u;
}

RgbaColor picking_id_to_color(std::uint32_t id)
{
    const auto r = std::uint8_t(id & 0xFF), g = std::uint8_t((id >> 8) & 0xFF), b = std::uint8_t((id >> 16) & 0xFF);
    return RgbaColor::from_bytes(r, g, b, picking_checksum(r, g, b));
}

std::uint32_t picking_color_to_id(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return r + 256u * g + 65536u * b; }

RgbColor  to_rgb(const RgbaColor &color) { return RgbColor(color.r(), color.g(), color.b()); }
RgbaColor to_rgba(const RgbColor &color) { return RgbaColor(color.r(), color.g(), color.b(), 1.f); }
RgbaColor to_rgba(const RgbColor &color, float alpha) { return RgbaColor(color.r(), color.g(), color.b(), alpha); }

bool is_color_string(const std::string &text) { return (text.size() == 7 || text.size() == 9) && text.front() == '#'; }

bool decode_color(const std::string &text, RgbaColor &color)
{
    std::array<float, 4> components{0.f, 0.f, 0.f, 1.f};
    color = RgbaColor(0.f, 0.f, 0.f, 1.f);
    if (!is_color_string(text))
        return false;
    for (std::size_t pair = 0; 1 + 2 * pair + 1 < text.size(); ++pair) {
        const int high = hex_digit(text[1 + 2 * pair]);
        const int low  = hex_digit(text[2 + 2 * pair]);
        if (high >= 0 && low >= 0)
            components[pair] = float(16 * high + low) * inv_255;
    }
    color = RgbaColor(components[0], components[1], components[2], components[3]);
    return true;
}

bool decode_color(const std::string &text, RgbColor &color)
{
    RgbaColor decoded;
    if (!decode_color(text, decoded))
        return false;
    color = to_rgb(decoded);
    return true;
}

bool decode_colors(const std::vector<std::string> &texts, std::vector<RgbaColor> &colors)
{
    return decode_list(texts, colors, RgbaColor(0.f, 0.f, 0.f, 1.f));
}

bool decode_colors(const std::vector<std::string> &texts, std::vector<RgbColor> &colors)
{
    return decode_list(texts, colors, RgbColor(0.f, 0.f, 0.f));
}

std::string encode_color(const RgbColor &color)
{
    char text[8];
    std::snprintf(text, sizeof(text), "#%02X%02X%02X", byte_of(color.r()), byte_of(color.g()), byte_of(color.b()));
    return text;
}

std::string encode_color(const RgbaColor &color) { return encode_color(to_rgb(color)); }

} // namespace Zintra
