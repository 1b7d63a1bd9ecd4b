// The custom G-code plan of one plate: colour changes, pauses, tool changes
// and templates at given print heights.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace Zintra {

// Item types: 0 colour change, 1 pause, 2 tool change, 3 template, 4 custom, 5 unknown.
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

    // An unset mode becomes 2 with any tool change, else 3 when a colour
    // change names extruder 2 or higher, else 1.
    void settle_mode();

    bool operator==(const CustomGcodeInfo &) const = default;
};

// (print height, extruder) of every tool change in item order; an extruder
// beyond the extruder count becomes 1.
std::vector<std::pair<double, unsigned int>> list_custom_tool_changes(const CustomGcodeInfo &info, std::size_t num_extruders);

} // namespace Zintra
