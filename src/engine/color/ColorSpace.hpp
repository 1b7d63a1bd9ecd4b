// Conversions between RGB and HSV, saturation scaling, and random colours
// that stand out from given ones.
#pragma once

#include "color/Color.hpp"

namespace Zintra {

// Channels in [0, 1]; hue in degrees [0, 360], saturation and value in [0, 1].
void rgb_to_hsv(float r, float g, float b, float &h, float &s, float &v);
// The six-sector conversion; a negative hue gives black plus nothing.
void hsv_to_rgb(float h, float s, float v, float &r, float &g, float &b);

// Saturation times factor (clamped), hue and value kept; alpha kept.
RgbColor  scale_saturation(const RgbColor &color, float factor);
RgbaColor scale_saturation(const RgbaColor &color, float factor);

// Uniform in [low, high), from a freshly seeded generator.
float random_in_range(float low, float high);

// A random, strongly saturated colour whose hue lies 65 degrees past the colour's.
RgbColor contrasting_color(const RgbColor &color);
// A random, strongly saturated colour in the larger arc between the two hues,
// 5 degrees past its middle.
RgbColor contrasting_color(const RgbColor &a, const RgbColor &b);

} // namespace Zintra
