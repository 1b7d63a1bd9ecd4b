#include "gcode/OverhangSpeedKeys.hpp"

#include <cmath>

namespace Zintra {

const std::map<int, std::string> overhang_speed_keys = {
    {1, "overhang_1_4_speed"}, {2, "overhang_2_4_speed"}, {3, "overhang_3_4_speed"},
    {4, "overhang_4_4_speed"}, {5, "bridge_speed"},
};

double overhang_speed(double degree, double base_speed, const std::function<double(const std::string &key)> &speed_of)
{
    const auto speed_at = [&](int whole_degree) {
        const auto key = overhang_speed_keys.find(whole_degree);
        if (key == overhang_speed_keys.end())
            return base_speed;
        const double speed = speed_of(key->second);
        return speed == 0. ? base_speed : speed;
    };
    if (!(degree > 0.))
        return base_speed;
    const int last_degree = overhang_speed_keys.rbegin()->first;
    if (degree >= last_degree)
        return speed_at(last_degree);
    const int lower = int(std::floor(degree));
    const double lower_speed = speed_at(lower);
    return lower_speed + (degree - lower) * (speed_at(lower + 1) - lower_speed);
}

} // namespace Zintra
