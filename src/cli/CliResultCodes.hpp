// The result codes of a command-line run with their messages: 0 is success,
// every failure has a negative code that the run returns as its exit status.
#pragma once

#include <map>
#include <string>

namespace Zintra {

// The run's version, as the project-version check compares it.
inline const std::string cli_version_text = "01.09.05.51";

extern const std::map<int, std::string> cli_result_messages;

// The message of a code; empty for a code without one (the table is not changed).
const std::string &cli_result_message(int code);

// The exit code of a plate whose validation failed with an error of this type.
int validation_exit_code(int error_type);

} // namespace Zintra
