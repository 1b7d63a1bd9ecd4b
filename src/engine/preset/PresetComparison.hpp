// Whether two presets differ for the user: the values of the keys both hold,
// leaving out the settings-id keys, and whether each holds the compatibility
// conditions at all.
#pragma once

#include "config/Config.hpp"

namespace Zintra {

// False when either configuration is missing. Keys held by only one side
// count only for "compatible_prints" and "compatible_printers"; two options
// of different types under one key differ.
bool presets_differ(const ConfigBase *a, const ConfigBase *b);

} // namespace Zintra
