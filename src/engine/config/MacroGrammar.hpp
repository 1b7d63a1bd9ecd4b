// The grammar of the macro language: literal text with code blocks "{...}",
// conditional blocks and legacy "[...]" expansions, statements and
// expressions. Parsing and evaluation are one pass over the template.
#pragma once

#include <array>
#include <string>
#include <string_view>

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

    std::array<std::string_view, 24> m_reserved;
};

// Runs the grammar over the whole template with the context: the produced
// text, or PlaceholderParserError with the report of the first failure.
std::string parse_template(const std::string &templ, MyContext &context);

} // namespace Zintra::client
