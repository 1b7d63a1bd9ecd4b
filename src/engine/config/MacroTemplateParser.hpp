// One run of the macro-language grammar over one template: the rules as
// recursive-descent functions. A rule that does not match leaves the position
// where it was; a required element that does not match ends the run with an
// ExpectationFailure naming it. Used only by the grammar's own sources.
#pragma once

#include "config/MacroBuiltins.hpp"
#include "config/MacroContext.hpp"
#include "config/MacroGrammar.hpp"
#include "config/MacroValue.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace Zintra::client {

class TemplateParser
{
public:
    TemplateParser(const TemplateGrammar &grammar, MyContext &context, Iterator first, Iterator last)
        : m_grammar(grammar), m_context(context), m_first(first), m_last(last) {}

    // The whole template into the output; nothing when a condition template
    // does not start with an expression.
    void start(std::string &output);

private:
    // Counts the nesting of expressions and blocks against its bound.
    class NestingGuard
    {
    public:
        NestingGuard(TemplateParser &parser, Iterator at);
        ~NestingGuard() { --m_parser.m_depth; }
        NestingGuard(const NestingGuard &) = delete;
        NestingGuard &operator=(const NestingGuard &) = delete;

    private:
        TemplateParser &m_parser;
    };

    // What may follow a statement instead of ";".
    enum class StatementEnd { closing_brace, branch_keyword, endif_keyword };

    // Characters: white space in code, single characters, operators and
    // keywords (each skipping white space before it), UTF-8 characters.
    void skip(Iterator &pos) const
    {
        // Most skip points have nothing to skip.
        if (pos == m_last || (*pos != ' ' && *pos != '\t' && *pos != '\n' && *pos != '\r' && (*pos & 0x80) == 0))
            return;
        skip_blanks(pos);
    }
    void skip_blanks(Iterator &pos) const;
    Iterator after_blanks(Iterator pos) const
    {
        skip(pos);
        return pos;
    }
    // Whether the next character after blanks is one of the given ones: a
    // cheap test before the operators of one precedence level are tried.
    bool next_is_one_of(Iterator pos, std::string_view chars) const
    {
        skip(pos);
        return pos != m_last && chars.find(*pos) != std::string_view::npos;
    }
    // The word of identifier characters at pos, without skipping.
    std::string_view word_at(Iterator pos) const;
    bool lit(Iterator &pos, char c) const
    {
        const Iterator p = after_blanks(pos);
        if (p == m_last || *p != c)
            return false;
        pos = p + 1;
        return true;
    }
    bool lit(Iterator &pos, std::string_view text) const
    {
        const Iterator p = after_blanks(pos);
        if (std::size_t(m_last - p) < text.size() || *p != text.front() || std::string_view(p, text.size()) != text)
            return false;
        pos = p + text.size();
        return true;
    }
    // The word, not followed by a letter, a digit or "_".
    bool keyword(Iterator &pos, std::string_view word) const
    {
        Iterator p = pos;
        if (!lit(p, word) || (p != m_last && is_identifier_char(*p)))
            return false;
        pos = p;
        return true;
    }
    static bool is_identifier_char(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    }
    bool utf8_char(Iterator &pos, char excluded, char also_excluded) const;
    [[noreturn]] void expected(Iterator at, const char *tag) const;
    void expect_char(Iterator &pos, char c) const;

    // Templates, blocks and statements.
    bool text(Iterator &pos, std::string &output) const;
    void text_block(Iterator &pos, std::string &output);
    bool macro(Iterator &pos, std::string &output);
    bool statements(Iterator &pos, std::string &output, StatementEnd end);
    bool semicolons(Iterator &pos) const;
    bool block(Iterator &pos, std::string &output);
    void if_else_output(Iterator &pos, std::string &output);
    bool if_text_block(Iterator &pos, std::string &text);
    bool if_macros(Iterator &pos, std::string &text);
    bool legacy_variable_expansion(Iterator &pos, std::string &output);
    bool macro_statement(Iterator &pos, std::string &output);
    bool variable_assignment(Iterator &pos);
    bool variable_declaration(Iterator &pos);
    bool value_list(Iterator &pos, std::vector<expr> &values);
    void repeat_arguments(Iterator &pos, expr &count, expr &value);

    // Expressions, lowest precedence first.
    bool conditional_expression(Iterator &pos, expr &result);
    bool logical_or_expression(Iterator &pos, expr &result);
    bool logical_and_expression(Iterator &pos, expr &result);
    bool equality_expression(Iterator &pos, expr &result);
    bool relational_expression(Iterator &pos, expr &result);
    bool additive_expression(Iterator &pos, expr &result);
    bool multiplicative_expression(Iterator &pos, expr &result);
    bool unary_expression(Iterator &pos, expr &result);
    bool function_call(Iterator &pos, expr &result);
    bool literal(Iterator &pos, expr &result);
    bool bool_expr_eval(Iterator &pos, bool &result);
    expr required_expression(Iterator &pos);
    bool optional_parameter(Iterator &pos, expr &result);
    bool one_of(Iterator &pos, expr &result);
    bool one_of_pattern(Iterator &pos, const expr &subject, expr &result);
    bool interpolate_table(Iterator &pos, expr &result);
    bool variable_reference(Iterator &pos, OptWithPos &result);
    bool identifier(Iterator &pos, SourceRange &result) const;
    bool real_number(Iterator &pos, double &result) const;
    bool integer_number(Iterator &pos, std::int32_t &result) const;
    bool string_literal(Iterator &pos, SourceRange &result) const;
    bool regular_expression(Iterator &pos, SourceRange &result) const;
    bool delimited_literal(Iterator &pos, char delimiter, SourceRange &result) const;

    const TemplateGrammar &m_grammar;
    MyContext             &m_context;
    Iterator               m_first;
    Iterator               m_last;
    int                    m_depth = 0;
};

} // namespace Zintra::client
