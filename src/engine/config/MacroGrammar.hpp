// The grammar of the macro language: literal text with code blocks "{...}",
// conditional blocks and legacy "[...]" expansions, statements and
// expressions. Parsing and evaluation are one pass over the template.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace Zintra::client {

class MyContext;

// What the rules share across runs: the reserved words. Built on first use
// and only read afterwards, so runs on any number of threads share it.
class TemplateGrammar
{
public:
    static const TemplateGrammar &instance();

    // One of the 24 reserved words, which cannot name a variable.
    bool is_reserved(std::string_view word) const;

private:
    TemplateGrammar();

    // The reserved words by their first letter.
    std::array<std::vector<std::string_view>, 128> m_reserved_by_letter;
};

// Runs the grammar over the whole template with the context: the produced
// text, or PlaceholderParserError with the report of the first failure.
std::string parse_template(const std::string &templ, MyContext &context);

} // namespace Zintra::client
