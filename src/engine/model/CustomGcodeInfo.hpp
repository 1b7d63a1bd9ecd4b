// The custom G-code plan of one plate: colour changes, pauses, tool changes
// and templates at given print heights.
#pragma once

#include <string>
#include <vector>

namespace Zintra {

struct CustomGcodeItem
{
    double      print_z  = 0.;
    int         type     = 0;
    int         extruder = 0;
    std::string color;
    std::string extra;

    bool operator==(const CustomGcodeItem &) const = default;
};

struct CustomGcodeInfo
{
    // 0 undefined, 1 "SingleExtruder", 2 "MultiAsSingle", 3 "MultiExtruder".
    int                          mode = 0;
    std::vector<CustomGcodeItem> gcodes;

    bool operator==(const CustomGcodeInfo &) const = default;
};

} // namespace Zintra
