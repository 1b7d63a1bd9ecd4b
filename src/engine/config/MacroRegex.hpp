// Regular-expression matching of the macro language: Perl syntax, default
// flags, the whole subject must match and no captures are kept.
#pragma once

#include "config/MacroValue.hpp"

#include <string>

namespace Zintra::client {

// A pattern that does not compile raises compile_message at `where`, followed
// by the engine's own message when with_engine_message is set; a match that
// exceeds the engine's complexity or memory limits raises an error at `where`.
bool regex_full_match(const std::string &subject, const std::string &pattern, const SourceRange &where,
                      const std::string &compile_message, bool with_engine_message);

} // namespace Zintra::client
