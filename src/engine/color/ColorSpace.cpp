#include "color/ColorSpace.hpp"

#include <algorithm>
#include <cmath>

namespace Zintra {

void rgb_to_hsv(float r, float g, float b, float &h, float &s, float &v)
{
    const float max_channel = std::max({r, g, b});
    const float delta       = max_channel - std::min({r, g, b});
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

} // namespace Zintra
