// Small checks of the print's validation: line widths against the nozzles,
// settings over a limit, cached layer-height profiles and filament
// temperature classes that do not print together.
#pragma once

#include "config/Config.hpp"

#include <string>
#include <vector>

namespace Zintra {

class Print;

// False with a message when the width under opt_key (a percentage taken of
// the nozzles) is not above the layer height or is over five largest
// nozzles; a width of 0 is chosen automatically and always passes.
bool check_line_width(const ConfigBase &config, const std::string &opt_key, double layer_height, double min_nozzle_diameter,
                      double max_nozzle_diameter, std::string &message);
// The first key whose value in the print's default object settings (or, for
// keys they lack, its own settings) is above the limit; empty for none.
std::string first_key_over_limit(const Print &print, const std::vector<std::string> &opt_keys, double limit);
// The layer-height profile of an object, computed once into the caller's cache.
std::vector<double> &layer_height_profile_cache(const Print &print, std::vector<std::vector<double>> &profiles, size_t object_index);
// False when high- and low-temperature filaments are mixed.
bool filaments_temperature_compatible(const std::vector<std::string> &filament_types);

} // namespace Zintra
