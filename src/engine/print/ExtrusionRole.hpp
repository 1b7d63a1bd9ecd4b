// What a tool path is for, with the display names the preview and the G-code
// comments use.
#pragma once

#include <cstdint>
#include <string>

namespace Zintra {

enum class ExtrusionRole : uint8_t {
    None                = 0,
    InnerWall           = 1,
    OuterWall           = 2,
    OverhangWall        = 3,
    SparseInfill        = 4,
    InternalSolidInfill = 5,
    TopSurface          = 6,
    BottomSurface       = 7,
    Ironing             = 8,
    Bridge              = 9,
    InternalBridge      = 10,
    GapInfill           = 11,
    Skirt               = 12,
    Brim                = 13,
    Support             = 14,
    SupportInterface    = 15,
    SupportTransition   = 16,
    PrimeTower          = 17,
    Custom              = 18,
    // A group whose members have different roles.
    Multiple            = 19,
};

// An empty string for a value outside the table.
std::string extrusion_role_name(ExtrusionRole role);
// None for any text that names no role, "Undefined" included.
ExtrusionRole extrusion_role_from_name(const std::string &name);
// Roles laid over air: overhang walls and both kinds of bridge.
bool is_bridge(ExtrusionRole role);

} // namespace Zintra
