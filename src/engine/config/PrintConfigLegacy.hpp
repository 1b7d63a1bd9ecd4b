// Translation of option keys and values written by older versions: renamed
// keys, rewritten values, and dropped options (the key is emptied).
#pragma once

#include <string>

namespace Zintra {

void translate_legacy_print_option(std::string &opt_key, std::string &value);

} // namespace Zintra
