#include "gcode/OverhangSpeedKeys.hpp"

namespace Zintra {

const std::map<int, std::string> overhang_speed_keys = {
    {1, "overhang_1_4_speed"}, {2, "overhang_2_4_speed"}, {3, "overhang_3_4_speed"},
    {4, "overhang_4_4_speed"}, {5, "bridge_speed"},
};

} // namespace Zintra
