#include "config/MacroParseError.hpp"

#include "platform/TextEncoding.hpp"

#include <algorithm>

namespace Zintra {

const std::map<std::string, std::string> macro_error_messages = {
    {"eoi", "Unknown syntax error"},
    {"start", "Unknown syntax error"},
    {"text", "Invalid text."},
    {"text_block", "Invalid text block."},
    {"macro", "Invalid macro."},
    {"repeat", "Unknown syntax error"},
    {"if_else_output", "Not an {if}{else}{endif} macro."},
    {"switch_output", "Not a {switch} macro."},
    {"legacy_variable_expansion", "Expecting a legacy variable expansion format"},
    {"identifier", "Expecting an identifier."},
    {"conditional_expression", "Expecting a conditional expression."},
    {"logical_or_expression", "Expecting a boolean expression."},
    {"logical_and_expression", "Expecting a boolean expression."},
    {"equality_expression", "Expecting an expression."},
    {"bool_expr_eval", "Expecting a boolean expression."},
    {"relational_expression", "Expecting an expression."},
    {"additive_expression", "Expecting an expression."},
    {"multiplicative_expression", "Expecting an expression."},
    {"unary_expression", "Expecting an expression."},
    {"optional_parameter", "Expecting a closing brace or an optional parameter."},
    {"one_of_list", "Expecting a list of string patterns (simple text or rexep)"},
    {"variable_reference", "Expecting a variable reference."},
    {"variable", "Expecting a variable name."},
    {"regular_expression", "Expecting a regular expression."},
};

void report_macro_parse_error(std::string_view input, std::size_t position, const std::string &rule_name,
                              std::string &error_text)
{
    position = std::min(position, input.size());
    const auto failure = input.begin() + std::ptrdiff_t(position);
    error_text += "Parsing error at line " + std::to_string(1 + std::count(input.begin(), failure, '\n'));

    if (rule_name.starts_with('*'))
        error_text += ": " + rule_name.substr(1);
    else if (const auto it = macro_error_messages.find(rule_name); it != macro_error_messages.end())
        error_text += ". " + it->second;
    else
        error_text += ". Expecting tag " + rule_name;

    const std::size_t line_start = position == 0 ? 0 : input.rfind('\n', position - 1) + 1;
    const std::size_t line_end   = std::min(input.find('\n', position), input.size());
    error_text += '\n';
    error_text += valid_utf8(input.substr(line_start, line_end - line_start));
    error_text += '\n';
    error_text.append(position - line_start, ' ');
    error_text += "^\n";
}

} // namespace Zintra
