// Whole-configuration check of a filament print: every value that cannot be
// printed becomes one message under its key.
#pragma once

#include <map>
#include <string>

namespace Zintra {

class FullPrintConfig;

// Ordered by key; a key keeps the first message found for it. Numbers in the
// messages always use a decimal point. The command line also checks the
// spiral vase settings.
std::map<std::string, std::string> validate_full_print_config(const FullPrintConfig &config, bool from_command_line);

} // namespace Zintra
