// The speed option of each overhang degree of an extrusion: degrees 1 to 4
// are quarters of the overhang, degree 5 is a bridge.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace Zintra {

extern const std::map<int, std::string> overhang_speed_keys;

// The speed of an extrusion of the given overhang degree: the base speed at
// degree 0 or less, the bridge speed from degree 5 on, the speed of a whole
// degree's key, and linear between two whole degrees. speed_of answers an
// option's value; a value of 0 stands for the base speed.
double overhang_speed(double degree, double base_speed, const std::function<double(const std::string &key)> &speed_of);

} // namespace Zintra
