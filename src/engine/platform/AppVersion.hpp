// The program's name and release version, as the build sets them.
#pragma once

#include <string>

namespace Zintra {

inline constexpr const char *app_name    = "TOLVAR-Slicer";
inline constexpr const char *app_version = ZINTRA_APP_VERSION;

// "TOLVAR-Slicer 2.2.7": the header line of written configurations and settings.
inline std::string app_name_and_version() { return std::string(app_name) + " " + app_version; }

} // namespace Zintra
