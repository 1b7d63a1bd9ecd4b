// The infix and prefix operators of the macro language on expr values.
#include "config/MacroLimits.hpp"
#include "config/MacroRegex.hpp"
#include "config/MacroValue.hpp"

#include <cmath>
#include <limits>

namespace Zintra::client {

namespace {

SourceRange span(const expr &lhs, const expr &rhs) { return {lhs.range.begin, rhs.range.end}; }

// 32-bit results are computed in 64 bits; a result outside 32 bits is an
// error rather than a silently wrapped number.
std::int32_t checked_int_result(std::int64_t value, const SourceRange &range)
{
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throw_error("Integer overflow", range);
    return std::int32_t(value);
}

void check_string_length(std::size_t length, const SourceRange &range)
{
    if (length > max_string_length)
        throw_error("String is too long", range);
}

enum class Arithmetic { subtract, multiply, divide, remainder };

// The numeric operators other than "+"; strings and bools take no part.
void arithmetic(expr &lhs, const expr &rhs, Arithmetic op)
{
    if (lhs.empty())
        return;
    const bool  divides     = op == Arithmetic::divide || op == Arithmetic::remainder;
    const char *lhs_message = op == Arithmetic::subtract ? "Cannot subtract non-numeric types."
                              : op == Arithmetic::multiply ? "Cannot multiply with non-numeric type."
                                                           : "Cannot divide a non-numeric type.";
    const char *rhs_message = op == Arithmetic::subtract ? "Cannot subtract non-numeric types."
                              : op == Arithmetic::multiply ? "Cannot multiply with non-numeric type."
                                                           : "Cannot divide with a non-numeric type.";
    if (!lhs.numeric())
        lhs.throw_error(lhs_message);
    if (!rhs.numeric())
        rhs.throw_error(rhs_message);
    if (divides && (rhs.kind() == expr::Kind::integer ? rhs.i() == 0 : rhs.d() == 0.))
        rhs.throw_error("Division by zero");

    const SourceRange range = span(lhs, rhs);
    if (lhs.kind() == expr::Kind::integer && rhs.kind() == expr::Kind::integer) {
        const std::int64_t l = lhs.i(), r = rhs.i();
        switch (op) {
        case Arithmetic::subtract: lhs.set(checked_int_result(l - r, range)); break;
        case Arithmetic::multiply: lhs.set(checked_int_result(l * r, range)); break;
        case Arithmetic::divide: lhs.set(checked_int_result(l / r, range)); break;
        case Arithmetic::remainder: lhs.set(checked_int_result(l % r, range)); break;
        }
    } else {
        const double l = lhs.as_d(), r = rhs.as_d();
        switch (op) {
        case Arithmetic::subtract: lhs.set(l - r); break;
        case Arithmetic::multiply: lhs.set(l * r); break;
        case Arithmetic::divide: lhs.set(l / r); break;
        case Arithmetic::remainder: lhs.set(std::fmod(l, r)); break;
        }
    }
    lhs.range = range;
}

} // namespace

expr &expr::operator+=(const expr &rhs)
{
    if (empty())
        return *this;
    const SourceRange range = span(*this, rhs);
    if (kind() == Kind::string) {
        const std::string tail = rhs.to_string();
        check_string_length(s().size() + tail.size(), range);
        std::get<std::string>(m_value) += tail;
    } else if (rhs.kind() == Kind::string) {
        std::string head = to_string();
        check_string_length(head.size() + rhs.s().size(), range);
        set(head + rhs.s());
    } else {
        if (!numeric())
            throw_error("Cannot add non-numeric types.");
        if (!rhs.numeric())
            rhs.throw_error("Cannot add non-numeric types.");
        if (kind() == Kind::integer && rhs.kind() == Kind::integer)
            set(checked_int_result(std::int64_t(i()) + rhs.i(), range));
        else
            set(as_d() + rhs.as_d());
    }
    this->range = range;
    return *this;
}

expr &expr::operator-=(const expr &rhs)
{
    arithmetic(*this, rhs, Arithmetic::subtract);
    return *this;
}

expr &expr::operator*=(const expr &rhs)
{
    arithmetic(*this, rhs, Arithmetic::multiply);
    return *this;
}

expr &expr::operator/=(const expr &rhs)
{
    arithmetic(*this, rhs, Arithmetic::divide);
    return *this;
}

expr &expr::operator%=(const expr &rhs)
{
    arithmetic(*this, rhs, Arithmetic::remainder);
    return *this;
}

void expr::compare(expr &lhs, const expr &rhs, char op, bool invert)
{
    if (lhs.empty())
        return;
    bool outcome = false;
    if (lhs.numeric() && rhs.numeric()) {
        if (lhs.kind() == Kind::integer && rhs.kind() == Kind::integer)
            outcome = op == '<' ? lhs.i() < rhs.i() : op == '>' ? lhs.i() > rhs.i() : lhs.i() == rhs.i();
        else {
            const double l = lhs.as_d(), r = rhs.as_d();
            outcome = op == '<' ? l < r : op == '>' ? l > r : std::abs(l - r) < 1e-8;
        }
    } else if (lhs.kind() == Kind::boolean && rhs.kind() == Kind::boolean) {
        if (op != '=')
            client::throw_error("Cannot compare the types.", span(lhs, rhs));
        outcome = lhs.b() == rhs.b();
    } else if (lhs.kind() == Kind::string || rhs.kind() == Kind::string) {
        // Byte order: std::string compares as unsigned bytes.
        const std::string l = lhs.to_string(), r = rhs.to_string();
        outcome = op == '<' ? l < r : op == '>' ? l > r : l == r;
    } else
        client::throw_error("Cannot compare the types.", span(lhs, rhs));
    lhs.set(invert ? !outcome : outcome);
}

void expr::logical(expr &lhs, const expr &rhs, char op)
{
    if (lhs.empty())
        return;
    if (lhs.kind() != Kind::boolean || rhs.kind() != Kind::boolean)
        client::throw_error("Cannot apply logical operation to non-boolean operators.", span(lhs, rhs));
    lhs.set(op == '&' ? lhs.b() && rhs.b() : lhs.b() || rhs.b());
}

void expr::regex_match(expr &lhs, const SourceRange &literal, char op)
{
    if (lhs.empty())
        return;
    if (lhs.kind() != Kind::string)
        lhs.throw_error("Left hand side of a regex match must be a string.");
    const std::string pattern(literal.begin + 1, literal.end - 1);
    const bool matched = regex_full_match(lhs.s(), pattern, literal, "Regular expression compilation failed: ", true);
    lhs.set(op == '=' ? matched : !matched);
}

void expr::replace_keeping_start(expr &&operand)
{
    const Iterator begin = range.begin;
    *this                = std::move(operand);
    range.begin          = begin;
}

void expr::unary_minus(expr &result, expr &&operand)
{
    if (!operand.empty() && !operand.numeric())
        operand.throw_error("Cannot apply unary minus operator.");
    result.replace_keeping_start(std::move(operand));
    if (result.kind() == Kind::integer)
        result.set(checked_int_result(-std::int64_t(result.i()), result.range));
    else if (result.kind() == Kind::real)
        result.set(-result.d());
}

void expr::logical_not(expr &result, expr &&operand)
{
    if (!operand.empty() && operand.kind() != Kind::boolean)
        operand.throw_error("Cannot apply a not operator.");
    result.replace_keeping_start(std::move(operand));
    if (result.kind() == Kind::boolean)
        result.set(!result.b());
}

void expr::to_int(expr &result, expr &&operand)
{
    if (!operand.empty() && !operand.numeric())
        operand.throw_error("Cannot convert to integer.");
    result.replace_keeping_start(std::move(operand));
    if (result.kind() == Kind::real)
        result.set(checked_truncate(result.d(), result.range));
}

} // namespace Zintra::client
