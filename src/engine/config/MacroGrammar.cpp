// The grammar entry, its character level, and the upper half of its rules:
// literal text, code blocks, conditional blocks, legacy expansions,
// declarations and assignments.
#include "config/MacroGrammar.hpp"

#include "config/MacroLimits.hpp"
#include "config/MacroTemplateParser.hpp"
#include "config/PlaceholderParser.hpp"

namespace Zintra::client {

TemplateGrammar::TemplateGrammar()
{
    for (const std::string_view word :
         {"and", "digits", "zdigits", "empty", "if", "int", "is_nil", "local", "else", "elsif", "endif", "false",
          "global", "interpolate_table", "min", "max", "random", "repeat", "round", "not", "one_of", "or", "size", "true"})
        m_reserved_by_letter[std::size_t(word.front())].push_back(word);
}

bool TemplateGrammar::is_reserved(std::string_view word) const
{
    if (word.empty() || static_cast<unsigned char>(word.front()) >= m_reserved_by_letter.size())
        return false;
    for (const std::string_view reserved : m_reserved_by_letter[std::size_t(word.front())])
        if (reserved == word)
            return true;
    return false;
}

const TemplateGrammar &TemplateGrammar::instance()
{
    static const TemplateGrammar grammar;
    return grammar;
}

std::string parse_template(const std::string &templ, MyContext &context)
{
    std::string    output;
    const Iterator first = templ.data(), last = templ.data() + templ.size();
    try {
        TemplateParser(TemplateGrammar::instance(), context, first, last).start(output);
    } catch (const ExpectationFailure &failure) {
        context.report_parse_error(failure.tag, first, last, failure.first);
    }
    if (!context.error_message.empty())
        throw PlaceholderParserError(context.error_message);
    return output;
}

namespace {

// Bytes of the well-formed UTF-8 character at pos, 0 when there is none. Only
// the shape is checked: the lead byte and the continuation bytes.
std::size_t utf8_length(Iterator pos, Iterator last)
{
    const auto lead = static_cast<unsigned char>(*pos);
    if (lead < 0x80)
        return 1;
    if (lead < 0xC0)
        return 0;
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (std::size_t(last - pos) < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(pos[i]) & 0xC0) != 0x80)
            return 0;
    return length;
}

bool is_blank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

} // namespace

TemplateParser::NestingGuard::NestingGuard(TemplateParser &parser, Iterator at) : m_parser(parser)
{
    if (++m_parser.m_depth > max_nesting_depth)
        throw_error("Nesting of the template is too deep", {at, at});
}

void TemplateParser::skip_blanks(Iterator &pos) const
{
    for (; pos != m_last; ++pos) {
        if (is_blank(*pos))
            continue;
        if (static_cast<unsigned char>(*pos) < 0x80)
            return;
        const std::size_t length = utf8_length(pos, m_last);
        if (length == 0)
            throw_error("Invalid utf8 sequence", {pos, m_last});
        throw_error("Non-ASCII7 characters are only allowed inside text blocks and string literals, not inside code blocks.",
                    {pos, pos + length});
    }
}

std::string_view TemplateParser::word_at(Iterator pos) const
{
    Iterator end = pos;
    while (end != m_last && is_identifier_char(*end))
        ++end;
    return std::string_view(pos, std::size_t(end - pos));
}

bool TemplateParser::utf8_char(Iterator &pos, char excluded, char also_excluded) const
{
    if (pos == m_last || *pos == excluded || *pos == also_excluded)
        return false;
    const std::size_t length = utf8_length(pos, m_last);
    if (length == 0)
        throw_error("Invalid utf8 sequence", {pos, m_last});
    pos += length;
    return true;
}

void TemplateParser::expected(Iterator at, const char *tag) const { throw ExpectationFailure(at, m_last, tag); }

void TemplateParser::expect_char(Iterator &pos, char c) const
{
    // A character that is missing is reported after the blanks before it.
    if (!lit(pos, c))
        expected(after_blanks(pos), "literal-char");
}

void TemplateParser::start(std::string &output)
{
    Iterator pos = m_first;
    if (m_context.text_allowed()) {
        // Blanks at the very beginning are dropped; anything else starts the text.
        while (pos != m_last && is_blank(*pos))
            ++pos;
        text_block(pos, output);
    } else {
        expr value;
        if (!conditional_expression(pos, value))
            return;
        if (value.kind() != expr::Kind::boolean)
            value.throw_error("Not a boolean expression");
        output = value.b() ? "true" : "false";
    }
    if (const Iterator end = after_blanks(pos); end != m_last)
        expected(end, "eoi");
}

bool TemplateParser::text(Iterator &pos, std::string &output) const
{
    Iterator p = pos;
    for (;;) {
        // Runs of plain ASCII first; other bytes go through the UTF-8 check.
        while (p != m_last && (*p & 0x80) == 0 && *p != '[' && *p != '{')
            ++p;
        if (!utf8_char(p, '[', '{'))
            break;
    }
    if (p == pos)
        return false;
    output.append(pos, p);
    pos = p;
    return true;
}

void TemplateParser::text_block(Iterator &pos, std::string &output)
{
    for (;;) {
        if (text(pos, output))
            continue;
        Iterator p = pos;
        // A "{" whose contents are no code block ends the text here.
        if (std::string code; lit(p, '{') && macro(p, code)) {
            expect_char(p, '}');
            output += code;
            pos = p;
            continue;
        }
        p = pos;
        if (lit(p, '[')) {
            if (!legacy_variable_expansion(p, output))
                expected(p, "legacy_variable_expansion");
            expect_char(p, ']');
            pos = p;
            continue;
        }
        return;
    }
}

bool TemplateParser::macro(Iterator &pos, std::string &output)
{
    return statements(pos, output, StatementEnd::closing_brace);
}

bool TemplateParser::semicolons(Iterator &pos) const
{
    if (!lit(pos, ';'))
        return false;
    while (lit(pos, ';'))
        ;
    return true;
}

bool TemplateParser::statements(Iterator &pos, std::string &output, StatementEnd end)
{
    bool any = false;
    for (;; any = true) {
        if (block(pos, output))
            continue;
        Iterator p = pos;
        if (macro_statement(p, output)) {
            Iterator next = p;
            const bool ends = semicolons(p) ||
                              (end == StatementEnd::closing_brace ? lit(next, '}')
                               : end == StatementEnd::endif_keyword
                                   ? keyword(next, "endif")
                                   : keyword(next, "elsif") || keyword(next, "else") || keyword(next, "endif"));
            if (!ends)
                expected(after_blanks(p), "alternative");
            pos = p;
            continue;
        }
        if (!semicolons(pos))
            return any;
    }
}

bool TemplateParser::block(Iterator &pos, std::string &output)
{
    Iterator p = pos;
    if (!keyword(p, "if"))
        return false;
    NestingGuard nesting(*this, pos);
    if_else_output(p, output);
    pos = p;
    return true;
}

void TemplateParser::if_else_output(Iterator &pos, std::string &output)
{
    // Of all branches only the first whose condition holds is taken; the
    // others are parsed with evaluation off.
    bool        not_yet_taken = true;
    std::string taken;
    {
        bool     condition = false;
        Iterator p         = pos;
        if (!bool_expr_eval(p, condition))
            expected(pos, "expect_operator");
        m_context.enter_branch(condition);
        std::string text;
        if (!if_text_block(p, text) && !if_macros(p, text))
            expected(after_blanks(p), "alternative");
        m_context.leave_text_branch(condition, not_yet_taken, text, taken);
        pos = p;
    }
    for (Iterator p = pos; keyword(p, "elsif"); pos = p) {
        bool condition = false;
        if (!bool_expr_eval(p, condition))
            expected(p, "bool_expr_eval");
        m_context.enter_branch(condition && not_yet_taken);
        std::string text;
        if (!if_text_block(p, text) && !if_macros(p, text))
            expected(after_blanks(p), "alternative");
        m_context.leave_text_branch(condition, not_yet_taken, text, taken);
    }
    if (Iterator p = pos; keyword(p, "else")) {
        const bool condition = not_yet_taken;
        m_context.enter_branch(condition);
        std::string text;
        if (!if_text_block(p, text))
            statements(p, text, StatementEnd::endif_keyword);
        m_context.leave_text_branch(condition, not_yet_taken, text, taken);
        pos = p;
    }
    if (!keyword(pos, "endif"))
        expected(pos, "distinct");
    output += taken;
}

bool TemplateParser::if_text_block(Iterator &pos, std::string &text)
{
    Iterator p = pos;
    if (!lit(p, '}'))
        return false;
    text_block(p, text);
    expect_char(p, '{');
    pos = p;
    return true;
}

bool TemplateParser::if_macros(Iterator &pos, std::string &text)
{
    Iterator p = pos;
    if (!keyword(p, "then"))
        return false;
    statements(p, text, StatementEnd::branch_keyword);
    pos = p;
    return true;
}

bool TemplateParser::legacy_variable_expansion(Iterator &pos, std::string &output)
{
    Iterator    p = pos;
    SourceRange name;
    if (!identifier(p, name))
        return false;
    if (Iterator next = p; lit(next, ']')) {
        m_context.expand_legacy(name, output);
        pos = p;
        return true;
    }
    expect_char(p, '[');
    SourceRange index_name;
    if (!identifier(p, index_name))
        expected(p, "identifier");
    expect_char(p, ']');
    m_context.expand_legacy_indexed(name, index_name, output);
    pos = p;
    return true;
}

bool TemplateParser::macro_statement(Iterator &pos, std::string &output)
{
    if (variable_assignment(pos) || variable_declaration(pos))
        return true;
    Iterator p = pos;
    expr     value;
    if (!conditional_expression(p, value))
        return false;
    output += value.to_string();
    pos = p;
    return true;
}

bool TemplateParser::variable_assignment(Iterator &pos)
{
    Iterator p = after_blanks(pos);
    // A name followed by neither "=" nor an index is no assignment; resolving
    // it here would only repeat what the expression that follows does.
    if (const Iterator next = after_blanks(p + word_at(p).size()); next == m_last || (*next != '=' && *next != '['))
        return false;
    OptWithPos target;
    if (!variable_reference(p, target) || !lit(p, '='))
        return false;
    std::vector<expr> values;
    OptWithPos        source;
    expr              value, count;
    if (value_list(p, values))
        m_context.assign_list(target, values);
    else if (MyContext::is_vector_reference(target) && variable_reference(p, source))
        m_context.copy_vector_variable(target, source);
    else if (conditional_expression(p, value))
        m_context.assign(target, value);
    else if (keyword(p, "repeat")) {
        repeat_arguments(p, count, value);
        m_context.assign_repeat(target, count, value);
    } else
        expected(p, "alternative");
    pos = p;
    return true;
}

bool TemplateParser::variable_declaration(Iterator &pos)
{
    Iterator p = pos;
    bool     global = false;
    if (keyword(p, "global"))
        global = true;
    else if (!keyword(p, "local"))
        return false;
    SourceRange name;
    if (!identifier(p, name))
        expected(p, "identifier");
    MyContext::NewOldVariable variable = m_context.declare_variable(global, name);
    expect_char(p, '=');
    std::vector<expr> values;
    expr              value, count;
    if (value_list(p, values))
        m_context.new_vector_variable_list(global, variable, values);
    else if (conditional_expression(p, value))
        m_context.new_scalar_variable(global, variable, value);
    else if (keyword(p, "repeat")) {
        repeat_arguments(p, count, value);
        m_context.new_vector_variable_repeat(global, variable, count, value);
    } else
        expected(p, "alternative");
    pos = p;
    return true;
}

void TemplateParser::repeat_arguments(Iterator &pos, expr &count, expr &value)
{
    expect_char(pos, '(');
    if (!additive_expression(pos, count))
        expected(pos, "additive_expression");
    expect_char(pos, ',');
    value = required_expression(pos);
    expect_char(pos, ')');
}

bool TemplateParser::value_list(Iterator &pos, std::vector<expr> &values)
{
    Iterator p = pos;
    if (!lit(p, '('))
        return false;
    if (!lit(p, ')')) {
        expr value;
        if (!conditional_expression(p, value))
            expected(after_blanks(p), "alternative");
        // Values of a skipped branch are empty and left out.
        for (;;) {
            if (!value.empty())
                values.push_back(std::move(value));
            if (!lit(p, ','))
                break;
            value = required_expression(p);
        }
        expect_char(p, ')');
    }
    pos = p;
    return true;
}

} // namespace Zintra::client
