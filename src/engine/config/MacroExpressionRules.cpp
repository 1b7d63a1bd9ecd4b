// The lower half of the macro-language grammar: operators by precedence, the
// conditional operator, function calls, literals, variable references.
#include "config/MacroTemplateParser.hpp"

#include <charconv>

namespace Zintra::client {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

Iterator skip_digits(Iterator pos, Iterator last)
{
    while (pos != last && is_digit(*pos))
        ++pos;
    return pos;
}

} // namespace

expr TemplateParser::required_expression(Iterator &pos)
{
    expr value;
    if (!conditional_expression(pos, value))
        expected(pos, "conditional_expression");
    return value;
}

bool TemplateParser::conditional_expression(Iterator &pos, expr &result)
{
    NestingGuard nesting(*this, pos);
    Iterator     p = pos;
    if (!logical_or_expression(p, result))
        return false;
    if (Iterator q = p; lit(q, '?')) {
        // Both branches are parsed; the one not chosen with evaluation off.
        bool condition = false;
        result.evaluate_boolean(condition);
        m_context.enter_branch(condition);
        expr chosen = required_expression(q);
        m_context.leave_value_branch(condition, chosen, result);
        expect_char(q, ':');
        m_context.enter_branch(!condition);
        expr other = required_expression(q);
        m_context.leave_value_branch(!condition, other, result);
        p = q;
    }
    pos = p;
    return true;
}

bool TemplateParser::logical_or_expression(Iterator &pos, expr &result)
{
    if (!logical_and_expression(pos, result))
        return false;
    for (Iterator p = pos; keyword(p, "or") || lit(p, "||"); pos = p) {
        expr rhs;
        if (!logical_and_expression(p, rhs))
            expected(p, "logical_and_expression");
        expr::logical(result, rhs, '|');
    }
    return true;
}

bool TemplateParser::logical_and_expression(Iterator &pos, expr &result)
{
    if (!equality_expression(pos, result))
        return false;
    for (Iterator p = pos; keyword(p, "and") || lit(p, "&&"); pos = p) {
        expr rhs;
        if (!equality_expression(p, rhs))
            expected(p, "bool expression");
        expr::logical(result, rhs, '&');
    }
    return true;
}

bool TemplateParser::equality_expression(Iterator &pos, expr &result)
{
    if (!relational_expression(pos, result))
        return false;
    while (next_is_one_of(pos, "=!<")) {
        Iterator p = pos;
        if (lit(p, "==") || lit(p, "!=") || lit(p, "<>")) {
            const bool inverted = p[-2] != '=';
            expr       rhs;
            if (!relational_expression(p, rhs))
                expected(p, "relational_expression");
            expr::compare(result, rhs, '=', inverted);
        } else if (lit(p, "=~") || lit(p, "!~")) {
            const char  op = p[-2] == '=' ? '=' : '!';
            SourceRange pattern;
            if (!regular_expression(p, pattern))
                expected(after_blanks(p), "regular_expression");
            expr::regex_match(result, pattern, op);
        } else
            return true;
        pos = p;
    }
    return true;
}

bool TemplateParser::relational_expression(Iterator &pos, expr &result)
{
    if (!additive_expression(pos, result))
        return false;
    while (next_is_one_of(pos, "<>")) {
        Iterator p = pos;
        char     op       = 0;
        bool     inverted = false;
        if (lit(p, "<="))
            op = '>', inverted = true;
        else if (lit(p, ">="))
            op = '<', inverted = true;
        else if (Iterator q = p; lit(q, '<') && (q == m_last || *q != '>'))
            op = '<', p = q;
        else if (lit(p, '>'))
            op = '>';
        else
            return true;
        expr rhs;
        if (!additive_expression(p, rhs))
            expected(p, "additive_expression");
        expr::compare(result, rhs, op, inverted);
        pos = p;
    }
    return true;
}

bool TemplateParser::additive_expression(Iterator &pos, expr &result)
{
    if (!multiplicative_expression(pos, result))
        return false;
    for (Iterator p = pos; lit(p, '+') || lit(p, '-'); pos = p) {
        const char op = p[-1];
        expr       rhs;
        if (!multiplicative_expression(p, rhs))
            expected(p, "multiplicative_expression");
        if (op == '+')
            result += rhs;
        else
            result -= rhs;
    }
    return true;
}

bool TemplateParser::multiplicative_expression(Iterator &pos, expr &result)
{
    if (!unary_expression(pos, result))
        return false;
    for (Iterator p = pos; next_is_one_of(p, "*/%") && (lit(p, '*') || lit(p, '/') || lit(p, '%')); pos = p) {
        const char op = p[-1];
        expr       rhs;
        if (!unary_expression(p, rhs))
            expected(p, "unary_expression");
        if (op == '*')
            result *= rhs;
        else if (op == '/')
            result /= rhs;
        else
            result %= rhs;
    }
    return true;
}

bool TemplateParser::unary_expression(Iterator &pos, expr &result)
{
    NestingGuard   nesting(*this, pos);
    Iterator       p     = after_blanks(pos);
    const Iterator start = p;
    result.reset();
    result.range = {start, start};

    OptWithPos variable;
    expr       operand;
    if (variable_reference(p, variable))
        result = m_context.read_variable(variable);
    else if (lit(p, '(')) {
        operand = required_expression(p);
        expect_char(p, ')');
        skip(p);
        result       = std::move(operand);
        result.range = {start, p};
    } else if (lit(p, '-')) {
        if (!unary_expression(p, operand))
            expected(p, "unary_expression");
        expr::unary_minus(result, std::move(operand));
    } else if (lit(p, '+')) {
        if (!unary_expression(p, operand))
            expected(p, "unary_expression");
        skip(p);
        result       = std::move(operand);
        result.range = {start, p};
    } else if (keyword(p, "not") || lit(p, '!')) {
        if (!unary_expression(p, operand))
            expected(p, "unary_expression");
        expr::logical_not(result, std::move(operand));
    } else if (!function_call(p, result) && !literal(p, result))
        return false;
    pos = p;
    return true;
}

bool TemplateParser::function_call(Iterator &pos, expr &result)
{
    const std::string_view function = word_at(pos);
    if (function.empty())
        return false;
    Iterator p = pos + function.size();
    if (function == "min" || function == "max" || function == "random") {
        expect_char(p, '(');
        expr first = required_expression(p);
        expect_char(p, ',');
        expr second = required_expression(p);
        expect_char(p, ')');
        if (function == "random")
            random(m_context, first, second);
        else
            min_max(first, second, function == "min");
        result = std::move(first);
    } else if (function == "digits" || function == "zdigits") {
        const bool zero_pad = function == "zdigits";
        expect_char(p, '(');
        expr value = required_expression(p);
        expect_char(p, ',');
        expr width = required_expression(p);
        expr precision;
        if (!optional_parameter(p, precision))
            expected(p, "optional_parameter");
        digits(value, width, precision, zero_pad);
        result = std::move(value);
    } else if (function == "int" || function == "round") {
        const bool rounds = function == "round";
        expect_char(p, '(');
        expr operand = required_expression(p);
        expect_char(p, ')');
        if (rounds)
            round(result, std::move(operand));
        else
            expr::to_int(result, std::move(operand));
    } else if (function == "is_nil" || function == "empty" || function == "size") {
        expect_char(p, '(');
        OptWithPos variable;
        if (!variable_reference(p, variable))
            expected(p, "variable reference");
        expect_char(p, ')');
        if (function == "is_nil")
            is_nil(m_context, variable, result);
        else if (function == "empty")
            vector_empty(m_context, variable, result);
        else
            vector_size(m_context, variable, result);
    } else if (function == "one_of") {
        expect_char(p, '(');
        if (!one_of(p, result))
            expected(p, "one_of");
        expect_char(p, ')');
    } else if (function == "interpolate_table") {
        expect_char(p, '(');
        if (!interpolate_table(p, result))
            expected(p, "interpolate_table");
        expect_char(p, ')');
    } else
        return false;
    pos = p;
    return true;
}

bool TemplateParser::literal(Iterator &pos, expr &result)
{
    // A literal's value is empty while skipping; a number's or a bool's range
    // takes in the blanks after it.
    const Iterator start = pos;
    Iterator       p     = pos;
    auto           take  = [&](auto value) {
        skip(p);
        result = m_context.skipping() ? expr(SourceRange{start, p}) : expr(value, {start, p});
    };
    double       real    = 0.;
    std::int32_t integer = 0;
    SourceRange  string;
    if (real_number(p, real))
        take(real);
    else if (integer_number(p, integer))
        take(integer);
    else if (const std::string_view word = word_at(p); word == "true" || word == "false") {
        p += word.size();
        take(word == "true");
    } else if (string_literal(p, string))
        result = expr::from_string_literal(string, m_context.skipping());
    else
        return false;
    pos = p;
    return true;
}

bool TemplateParser::bool_expr_eval(Iterator &pos, bool &result)
{
    expr value;
    if (!conditional_expression(pos, value))
        return false;
    value.evaluate_boolean(result);
    return true;
}

bool TemplateParser::optional_parameter(Iterator &pos, expr &result)
{
    Iterator p = after_blanks(pos);
    result     = expr(SourceRange{p, p});
    if (lit(p, ',')) {
        result = required_expression(p);
        expect_char(p, ')');
    } else if (!lit(p, ')'))
        return false;
    pos = p;
    return true;
}

bool TemplateParser::one_of(Iterator &pos, expr &result)
{
    Iterator p = pos;
    expr     subject;
    if (!unary_expression(p, subject))
        return false;
    // The patterns follow a comma, each with an optional comma after it.
    result.set(false);
    if (lit(p, ','))
        while (one_of_pattern(p, subject, result))
            lit(p, ',');
    pos = p;
    return true;
}

bool TemplateParser::one_of_pattern(Iterator &pos, const expr &subject, expr &result)
{
    Iterator    p = pos;
    expr        pattern;
    SourceRange literal;
    if (unary_expression(p, pattern))
        one_of_test(subject, pattern, result);
    else if (lit(p, '~')) {
        if (!unary_expression(p, pattern))
            expected(p, "unary_expression");
        one_of_test_regex(subject, pattern, result);
    } else if (regular_expression(p, literal))
        one_of_test_regex_literal(subject, literal, result);
    else
        return false;
    pos = p;
    return true;
}

bool TemplateParser::interpolate_table(Iterator &pos, expr &result)
{
    Iterator p = pos;
    expr     value;
    if (!unary_expression(p, value))
        return false;
    expect_char(p, ',');
    InterpolateTableContext::check_value(value);
    InterpolateTableContext table;
    while (lit(p, '(')) {
        expr x, y;
        if (!unary_expression(p, x))
            expected(p, "unary_expression");
        expect_char(p, ',');
        if (!unary_expression(p, y))
            expected(p, "unary_expression");
        expect_char(p, ')');
        table.add_point(x, y);
        lit(p, ',');
    }
    table.evaluate(value, result);
    pos = p;
    return true;
}

bool TemplateParser::variable_reference(Iterator &pos, OptWithPos &result)
{
    Iterator    p = pos;
    SourceRange name;
    if (!identifier(p, name))
        return false;
    OptWithPos variable = m_context.find_variable(name);
    if (lit(p, '[')) {
        expr index;
        if (!additive_expression(p, index))
            expected(p, "additive_expression");
        MyContext::check_index_kind(index);
        expect_char(p, ']');
        m_context.set_index(variable, index);
    }
    result = variable;
    pos    = p;
    return true;
}

bool TemplateParser::identifier(Iterator &pos, SourceRange &result) const
{
    Iterator p = after_blanks(pos);
    if (p == m_last || !(is_letter(*p) || *p == '_'))
        return false;
    const Iterator begin = p;
    while (p != m_last && (is_letter(*p) || is_digit(*p) || *p == '_'))
        ++p;
    if (m_grammar.is_reserved(std::string_view(begin, std::size_t(p - begin))))
        return false;
    result = {begin, p};
    pos    = p;
    return true;
}

bool TemplateParser::real_number(Iterator &pos, double &result) const
{
    // digits "." [digits] [exponent] | "." digits [exponent] | digits exponent
    const Iterator begin  = after_blanks(pos);
    Iterator       p      = skip_digits(begin, m_last);
    const bool     whole  = p != begin;
    bool           point  = false;
    if (p != m_last && *p == '.') {
        const Iterator fraction = p + 1;
        p                       = skip_digits(fraction, m_last);
        point                   = true;
        if (!whole && p == fraction)
            return false;
    } else if (!whole)
        return false;
    if (p != m_last && (*p == 'e' || *p == 'E')) {
        Iterator exponent = p + 1;
        if (exponent != m_last && (*exponent == '+' || *exponent == '-'))
            ++exponent;
        if (const Iterator end = skip_digits(exponent, m_last); end != exponent)
            p = end, point = true;
    }
    if (!point)
        return false;
    const auto parsed = std::from_chars(begin, p, result);
    if (parsed.ec != std::errc() || parsed.ptr != p)
        return false;
    pos = p;
    return true;
}

bool TemplateParser::integer_number(Iterator &pos, std::int32_t &result) const
{
    const Iterator begin = after_blanks(pos);
    const Iterator end   = skip_digits(begin, m_last);
    // Digits beyond 32 bits are no number at all.
    if (end == begin || std::from_chars(begin, end, result).ec != std::errc())
        return false;
    pos = end;
    return true;
}

bool TemplateParser::delimited_literal(Iterator &pos, char delimiter, SourceRange &result) const
{
    Iterator p = after_blanks(pos);
    if (p == m_last || *p != delimiter)
        return false;
    const Iterator begin = p++;
    for (;;) {
        if (p != m_last && *p == '\\') {
            // A backslash takes any one byte with it.
            if (++p == m_last)
                expected(p, "char");
            ++p;
        } else if (!utf8_char(p, delimiter, '\\'))
            break;
    }
    if (p == m_last || *p != delimiter)
        expected(p, "literal-char");
    result = {begin, ++p};
    pos    = p;
    return true;
}

bool TemplateParser::string_literal(Iterator &pos, SourceRange &result) const
{
    return delimited_literal(pos, '"', result);
}

bool TemplateParser::regular_expression(Iterator &pos, SourceRange &result) const
{
    return delimited_literal(pos, '/', result);
}

} // namespace Zintra::client
