#include "print/ExtrusionRole.hpp"

#include <array>

namespace Zintra {

namespace {

constexpr std::array<const char *, 20> role_names{
    "Undefined",       "Inner wall",         "Outer wall",  "Overhang wall", "Sparse infill",
    "Internal solid infill", "Top surface",  "Bottom surface", "Ironing",     "Bridge",
    "Internal Bridge", "Gap infill",         "Skirt",       "Brim",          "Support",
    "Support interface", "Support transition", "Prime tower", "Custom",      "Multiple",
};

} // namespace

std::string extrusion_role_name(ExtrusionRole role)
{
    const size_t index = size_t(role);
    return index < role_names.size() ? role_names[index] : std::string();
}

ExtrusionRole extrusion_role_from_name(const std::string &name)
{
    for (size_t i = 1; i < role_names.size(); ++i)
        if (name == role_names[i])
            return ExtrusionRole(i);
    return ExtrusionRole::None;
}

bool is_bridge(ExtrusionRole role)
{
    return role == ExtrusionRole::OverhangWall || role == ExtrusionRole::Bridge || role == ExtrusionRole::InternalBridge;
}

} // namespace Zintra
