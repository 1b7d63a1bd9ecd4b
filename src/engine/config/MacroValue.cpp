#include "config/MacroValue.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace Zintra::client {

void throw_error(const std::string &message, const SourceRange &range)
{
    throw ExpectationFailure(range.begin, range.end, "*" + message);
}

namespace {

std::int32_t checked_int32(double integral, const SourceRange &range)
{
    // NaN fails both comparisons.
    if (!(integral >= double(std::numeric_limits<std::int32_t>::min()) &&
          integral <= double(std::numeric_limits<std::int32_t>::max())))
        throw_error("Number is out of the range of 32-bit integers.", range);
    return std::int32_t(integral);
}

} // namespace

std::int32_t checked_truncate(double value, const SourceRange &range) { return checked_int32(std::trunc(value), range); }

std::int32_t checked_round(double value, const SourceRange &range) { return checked_int32(std::round(value), range); }

expr::expr(expr &&other) noexcept : range(other.range), m_value(std::move(other.m_value))
{
    other.reset();
}

expr &expr::operator=(expr &&other) noexcept
{
    if (this != &other) {
        range   = other.range;
        m_value = std::move(other.m_value);
        other.reset();
    }
    return *this;
}

expr expr::from_string_literal(const SourceRange &literal, bool skipping)
{
    if (skipping)
        return expr(literal);
    std::string text;
    // The quotes are not part of the value.
    for (Iterator it = literal.begin + 1; it + 1 < literal.end; ++it) {
        if (*it != '\\') {
            text += *it;
            continue;
        }
        ++it;
        switch (*it) {
        case '"': text += '"'; break;
        case '\\': text += '\\'; break;
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        default: client::throw_error("Invalid escape sequence", SourceRange{it, it + 1});
        }
    }
    return expr(std::move(text), literal);
}

std::string expr::to_string() const
{
    switch (kind()) {
    case Kind::empty: return {};
    case Kind::boolean: return b() ? "true" : "false";
    case Kind::integer: return std::to_string(i());
    case Kind::real: {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), d(), std::chars_format::general, 6);
        return std::string(buffer, result.ptr);
    }
    case Kind::string: return s();
    }
    return {};
}

void expr::evaluate_boolean(bool &out) const
{
    if (kind() == Kind::boolean)
        out = b();
    else if (!empty())
        throw_error("Not a boolean expression");
}

} // namespace Zintra::client
