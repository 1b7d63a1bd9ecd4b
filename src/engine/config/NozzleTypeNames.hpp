// Names of the nozzle types, the same texts as the keys of the nozzle-type
// option, so a name read from a configuration serves as a key elsewhere (the
// nozzle hardness table is keyed by them).
#pragma once

#include "config/PrintConfigEnums.hpp"

#include <string>
#include <unordered_map>

namespace Zintra {

inline const std::unordered_map<NozzleType, std::string> nozzle_type_names = {
    {ntUndefine, "undefine"},
    {ntHardenedSteel, "hardened_steel"},
    {ntStainlessSteel, "stainless_steel"},
    {ntBrass, "brass"},
};

} // namespace Zintra
