#include "color/ColorSpace.hpp"

#include <algorithm>
#include <cmath>
#include <random>

namespace Zintra {

void rgb_to_hsv(float r, float g, float b, float &h, float &s, float &v)
{
    const float max_channel = std::max({ r, g, b });
    const float delta       = max_channel - std::min({ r, g, b });
    h = s = 0.f;
    if (delta > 0.f) {
        if (max_channel == r)
            h = 60.f * std::fmod((g - b) / delta, 6.f);
        else if (max_channel == g)
            h = 60.f * ((b - r) / delta + 2.f);
        else
            h = 60.f * ((r - g) / delta + 4.f);
        s = max_channel > 0.f ? delta / max_channel : 0.f;
    }
    v = max_channel;
    while (h < 0.f)
        h += 360.f;
    while (h > 360.f)
        h -= 360.f;
}

void hsv_to_rgb(float h, float s, float v, float &r, float &g, float &b)
{
    const float c = s * v;
    const float p = std::fmod(h / 60.f, 6.f);
    const float x = c * (1.f - std::abs(std::fmod(p, 2.f) - 1.f));
    const float m = v - c;
    r = g = b = 0.f;
    if (p >= 0.f && p < 1.f) {
        r = c, g = x;
    } else if (p >= 1.f && p < 2.f) {
        r = x, g = c;
    } else if (p >= 2.f && p < 3.f) {
        g = c, b = x;
    } else if (p >= 3.f && p < 4.f) {
        g = x, b = c;
    } else if (p >= 4.f && p < 5.f) {
        r = x, b = c;
    } else if (p >= 5.f && p < 6.f) {
        r = c, b = x;
    }
    r += m;
    g += m;
    b += m;
}

RgbColor scale_saturation(const RgbColor &color, float factor)
{
    float h, s, v;
    rgb_to_hsv(color.r(), color.g(), color.b(), h, s, v);
    float r, g, b;
    hsv_to_rgb(h, std::clamp(s * factor, 0.f, 1.f), v, r, g, b);
    return RgbColor(r, g, b);
}

RgbaColor scale_saturation(const RgbaColor &color, float factor)
{
    return to_rgba(scale_saturation(to_rgb(color), factor), color.a());
}

float random_in_range(float low, float high)
{
    std::random_device                    source;
    std::mt19937                          generator(source());
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    return unit(generator) * (high - low) + low;
}

namespace {

float hue_of(const RgbColor &color)
{
    float h, s, v;
    rgb_to_hsv(color.r(), color.g(), color.b(), h, s, v);
    return h;
}

RgbColor strong_color_of_hue(float hue)
{
    const float s = random_in_range(0.65f, 1.f);
    const float v = random_in_range(0.65f, 1.f);
    float       r, g, b;
    hsv_to_rgb(hue, s, v, r, g, b);
    return RgbColor(r, g, b);
}

} // namespace

RgbColor contrasting_color(const RgbColor &color)
{
    float hue = hue_of(color) + 65.f;
    if (hue > 360.f)
        hue -= 360.f;
    return strong_color_of_hue(hue);
}

RgbColor contrasting_color(const RgbColor &a, const RgbColor &b)
{
    const float ha = hue_of(a), hb = hue_of(b);
    const float d     = std::abs(ha - hb);
    const float start = (d > 180.f ? std::min(ha, hb) : std::max(ha, hb)) + 5.f;
    float       hue   = start + 0.5f * (d < 180.f ? 360.f - d : d);
    if (hue > 360.f)
        hue -= 360.f;
    return strong_color_of_hue(hue);
}

} // namespace Zintra
