// Starts of the filament statistics comment lines of produced G-code, which
// the post-process rewrites once the final amounts are known.
#pragma once

#include <array>
#include <string>

namespace Zintra {

inline const std::string tag_filament_used_mm      = "; filament used [mm] =";
inline const std::string tag_filament_used_g       = "; filament used [g] =";
inline const std::string tag_total_filament_used_g = "; total filament used [g] =";
inline const std::string tag_filament_used_cm3     = "; filament used [cm3] =";
inline const std::string tag_filament_cost         = "; filament cost =";
inline const std::string tag_total_filament_cost   = "; total filament cost =";

// The order in which a line is tested against the tags.
inline const std::array<const std::string *, 6> filament_stats_tags = {
    &tag_filament_used_mm, &tag_filament_used_g,   &tag_total_filament_used_g,
    &tag_filament_used_cm3, &tag_filament_cost, &tag_total_filament_cost};

} // namespace Zintra
