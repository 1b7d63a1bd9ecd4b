// Bringing angles into one turn and converting them to degrees.
#pragma once

namespace Zintra {

// The same direction in [0, 2 pi], whole turns added or removed one at a time;
// 2 pi stays 2 pi. Infinities and NaN come back unchanged.
double normalize_angle_0_2pi(double angle);
// 180 times the angle, divided by pi.
double radians_to_degrees(double angle);

} // namespace Zintra
