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

} // namespace Zintra
