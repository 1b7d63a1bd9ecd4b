// Typed reads of command-line options: a value, or nothing when the option is
// absent or of another type, so that the caller keeps its own initial value.
#pragma once

#include "config/Config.hpp"

#include <optional>
#include <string>
#include <vector>

namespace Zintra {

std::optional<bool>                     bool_option(const ConfigBase &config, const std::string &key);
std::optional<int>                      int_option(const ConfigBase &config, const std::string &key);
std::optional<std::string>              string_option(const ConfigBase &config, const std::string &key);
std::optional<std::vector<std::string>> strings_option(const ConfigBase &config, const std::string &key);
std::optional<std::vector<int>>         ints_option(const ConfigBase &config, const std::string &key);

// Whether the option was given a value that asks for something: true, a
// non-empty text or a non-empty list.
bool option_is_set(const ConfigBase &config, const std::string &key);

} // namespace Zintra
