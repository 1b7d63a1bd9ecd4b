// The speed option of each overhang degree of an extrusion: degrees 1 to 4
// are quarters of the overhang, degree 5 is a bridge.
#pragma once

#include <map>
#include <string>

namespace Zintra {

extern const std::map<int, std::string> overhang_speed_keys;

} // namespace Zintra
