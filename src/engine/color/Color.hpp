// Colour values with components in [0, 1], and their "#RRGGBB[AA]" text form.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Zintra {

class RgbColor
{
public:
    RgbColor() = default;
    // Each component is clamped into [0, 1].
    RgbColor(float r, float g, float b);
    static RgbColor from_bytes(std::uint8_t r, std::uint8_t g, std::uint8_t b);

    float r() const { return m_data[0]; }
    float g() const { return m_data[1]; }
    float b() const { return m_data[2]; }

    // Lexicographic on red, green, blue.
    bool operator<(const RgbColor &other) const;
    bool operator>(const RgbColor &other) const { return other < *this; }

private:
    std::array<float, 3> m_data{1.f, 1.f, 1.f};
};

class RgbaColor
{
public:
    RgbaColor() = default;
    // Each component is clamped into [0, 1].
    RgbaColor(float r, float g, float b, float a);
    static RgbaColor from_bytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

    float r() const { return m_data[0]; }
    float g() const { return m_data[1]; }
    float b() const { return m_data[2]; }
    float a() const { return m_data[3]; }

    // Equal when no component differs by more than 0.01.
    bool operator==(const RgbaColor &other) const;
    // Lexicographic on red, green, blue; alpha takes no part.
    bool operator<(const RgbaColor &other) const;
    bool operator>(const RgbaColor &other) const { return other < *this; }

private:
    std::array<float, 4> m_data{1.f, 1.f, 1.f, 1.f};
};

// Results are clamped; scaling leaves alpha alone and a sum is opaque.
RgbColor  operator*(const RgbColor &color, float factor);
RgbColor  operator*(float factor, const RgbColor &color);
RgbaColor operator*(const RgbaColor &color, float factor);
RgbaColor operator*(float factor, const RgbaColor &color);
RgbColor  operator+(const RgbColor &a, const RgbColor &b);
RgbaColor operator+(const RgbaColor &a, const RgbaColor &b);
RgbColor  interpolate_color(const RgbColor &a, const RgbColor &b, float t);
RgbaColor interpolate_color(const RgbaColor &a, const RgbaColor &b, float t);
RgbColor  inverted_color(const RgbColor &color);
RgbaColor inverted_color(const RgbaColor &color);

// Identifiers of the picking pass: 24 bits in the colour, a checksum in alpha.
std::uint8_t  picking_checksum(std::uint8_t r, std::uint8_t g, std::uint8_t b);
RgbaColor     picking_id_to_color(std::uint32_t id);
std::uint32_t picking_color_to_id(std::uint8_t r, std::uint8_t g, std::uint8_t b);

RgbColor  to_rgb(const RgbaColor &color);
RgbaColor to_rgba(const RgbColor &color);
RgbaColor to_rgba(const RgbColor &color, float alpha);

// Seven or nine characters starting with '#'; the digits are not examined.
bool is_color_string(const std::string &text);
// A text of the right form always decodes; a pair with a non-hex character
// keeps that component at opaque black's value. On a wrong form the RGBA
// output is opaque black and the RGB output is unchanged.
bool decode_color(const std::string &text, RgbaColor &color);
bool decode_color(const std::string &text, RgbColor &color);
// One element per text, black until decoded; stops at the first text that fails.
bool decode_colors(const std::vector<std::string> &texts, std::vector<RgbaColor> &colors);
bool decode_colors(const std::vector<std::string> &texts, std::vector<RgbColor> &colors);
// "#RRGGBB" in upper-case hex; alpha is dropped.
std::string encode_color(const RgbColor &color);
std::string encode_color(const RgbaColor &color);

} // namespace Zintra
