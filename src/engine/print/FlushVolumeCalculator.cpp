#include "print/FlushVolumeCalculator.hpp"

#include <algorithm>
#include <cmath>

namespace Zintra {

namespace {

// Hue in degrees (negative when red leads and blue exceeds green; 0 for
// channels within 0.001 of grey), saturation and value in [0, 1].
void flush_rgb_to_hsv(float r, float g, float b, float &h, float &s, float &v)
{
    const float max_channel = std::max({ r, g, b });
    const float delta       = max_channel - std::min({ r, g, b });
    v = max_channel;
    if (std::abs(delta) < 0.001f)
        h = 0.f;
    else if (r == max_channel)
        h = 60.f * std::fmod((g - b) / delta, 6.f);
    else if (g == max_channel)
        h = 60.f * ((b - r) / delta + 2.f);
    else
        h = 60.f * ((r - g) / delta + 4.f);
    s = std::abs(v) < 0.001f ? 0.f : delta / v;
}

struct FlushColor
{
    float r, g, b;
    float hue; // radians
    float saturation, value;
    float luminance;

    FlushColor(unsigned char a, unsigned char red, unsigned char green, unsigned char blue)
    {
        const bool transparent = a == 0;
        r = (transparent ? 255 : red) / 255.f;
        g = (transparent ? 255 : green) / 255.f;
        b = (transparent ? 255 : blue) / 255.f;
        float degrees;
        flush_rgb_to_hsv(r, g, b, degrees, saturation, value);
        hue       = float(double(degrees / 180.f) * 3.141592653589793);
        luminance = float(g * 0.59 + r * 0.3 + b * 0.11);
    }

    float x() const { return std::cos(hue) * saturation * value; }
    float y() const { return std::sin(hue) * saturation * value; }
};

} // namespace

FlushVolumeCalculator::FlushVolumeCalculator(int min_flush_volume, int max_flush_volume, float multiplier)
    : m_min_flush_volume(min_flush_volume), m_max_flush_volume(max_flush_volume), m_multiplier(multiplier)
{}

int FlushVolumeCalculator::volume_for_color_change(unsigned char src_a, unsigned char src_r, unsigned char src_g, unsigned char src_b,
                                                   unsigned char dst_a, unsigned char dst_r, unsigned char dst_g, unsigned char dst_b) const
{
    const FlushColor from(src_a, src_r, src_g, src_b);
    const FlushColor to(dst_a, dst_r, dst_g, dst_b);

    const float dx = from.x() - to.x();
    const float dy = from.y() - to.y();
    float hs_distance = std::min(std::sqrt(dx * dx + dy * dy), 1.2f);

    float luminance_flush;
    if (to.luminance >= from.luminance) {
        luminance_flush = std::pow(to.luminance - from.luminance, 0.7f) * 560.f;
    } else {
        luminance_flush = (from.luminance - to.luminance) * 80.f;
        hs_distance     = std::min(hs_distance, float(0.67 * to.value + 0.33 * from.value));
    }
    const float hue_flush = 230.f * hs_distance;
    // The two parts meet at 120 degrees, as sides of a triangle.
    const float combined = std::sqrt(hue_flush * hue_flush + luminance_flush * luminance_flush -
                                     std::cos(2.0943952f) * 2.f * hue_flush * luminance_flush);
    const int volume = int(std::max(60.f, combined) + float(m_min_flush_volume));
    return std::min(volume, m_max_flush_volume);
}

} // namespace Zintra
