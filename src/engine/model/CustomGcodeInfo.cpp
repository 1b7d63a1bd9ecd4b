#include "model/CustomGcodeInfo.hpp"

#include <algorithm>

namespace Zintra {

namespace {
constexpr int item_color_change = 0;
constexpr int item_tool_change  = 2;
} // namespace

void CustomGcodeInfo::settle_mode()
{
    if (mode != 0)
        return;
    auto any = [this](auto pred) { return std::any_of(gcodes.begin(), gcodes.end(), pred); };
    if (any([](const CustomGcodeItem &item) { return item.type == item_tool_change; }))
        mode = 2;
    else if (any([](const CustomGcodeItem &item) { return item.type == item_color_change && item.extruder >= 2; }))
        mode = 3;
    else
        mode = 1;
}

std::vector<std::pair<double, unsigned int>> list_custom_tool_changes(const CustomGcodeInfo &info, std::size_t num_extruders)
{
    std::vector<std::pair<double, unsigned int>> changes;
    for (const CustomGcodeItem &item : info.gcodes)
        if (item.type == item_tool_change) {
            const unsigned int extruder = unsigned(item.extruder);
            changes.emplace_back(item.print_z, extruder > num_extruders ? 1u : extruder);
        }
    return changes;
}

} // namespace Zintra
