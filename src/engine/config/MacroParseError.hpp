// Error texts of the macro language of custom G-code and output file names:
// the message of each grammar rule and the report of a failed parse.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace Zintra {

// Rule name -> message, looked up by exact name; messages are not translated.
extern const std::map<std::string, std::string> macro_error_messages;

// Appends the report of a parse of input that failed at position expecting
// rule_name: "Parsing error at line N", the rule's message (": " and the name
// without its "*" for a name beginning with "*", ". Expecting tag " and the
// name for a rule without a message), a line feed, the failing line with its
// invalid UTF-8 removed, a line feed, and "^" under the failure position
// (counted in bytes of the original line). A position past the end of the
// input counts as the end.
void report_macro_parse_error(std::string_view input, std::size_t position, const std::string &rule_name,
                              std::string &error_text);

} // namespace Zintra
