// Stored text styles live in the application settings sections "font:0",
// "font:1", ...; the section "font" itself holds the active style's index.
#pragma once

#include <string>

namespace Zintra {

inline const std::string section_font_prefix = "font";

} // namespace Zintra
