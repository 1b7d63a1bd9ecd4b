#include "geometry/Angles.hpp"

#include <cmath>
#include <numbers>

namespace Zintra {

double normalize_angle_0_2pi(double angle)
{
    constexpr double two_pi = 2. * std::numbers::pi;
    // Turn by turn, an infinity would never arrive and a huge angle would take
    // ages (or stop changing once a turn is below its precision): cut those down first.
    if (!std::isfinite(angle))
        return angle;
    if (std::abs(angle) > 1e6 * two_pi)
        angle = std::fmod(angle, two_pi);
    while (angle < 0.)
        angle += two_pi;
    while (angle > two_pi)
        angle -= two_pi;
    return angle;
}

double radians_to_degrees(double angle) { return angle * 180. / std::numbers::pi; }

} // namespace Zintra
