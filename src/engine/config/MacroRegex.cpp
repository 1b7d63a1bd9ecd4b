#include "config/MacroRegex.hpp"

#include <boost/regex.hpp>

namespace Zintra::client {

bool regex_full_match(const std::string &subject, const std::string &pattern, const SourceRange &where,
                      const std::string &compile_message, bool with_engine_message)
{
    boost::regex compiled;
    try {
        compiled.assign(pattern);
    } catch (const std::exception &e) {
        throw_error(with_engine_message ? compile_message + e.what() : compile_message, where);
    }
    try {
        return boost::regex_match(subject, compiled);
    } catch (const std::exception &e) {
        // Complexity, recursion and memory limits of the engine.
        throw_error(std::string("Regular expression matching failed: ") + e.what(), where);
    }
}

} // namespace Zintra::client
