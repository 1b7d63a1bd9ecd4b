// Conversions between colour spaces.
#pragma once

namespace Zintra {

// Channels in [0, 1]. Hue in degrees, negative for colours whose largest
// channel is red and whose blue exceeds their green; saturation and value in [0, 1].
void rgb_to_hsv(float r, float g, float b, float &h, float &s, float &v);

} // namespace Zintra
