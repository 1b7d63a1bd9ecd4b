// The value of an expression of the macro language (custom G-code, preset
// conditions, output file names): empty, bool, int, double or string, with the
// stretch of template text it was computed from, and the operators on it.
// Errors travel as ExpectationFailure and become the template's error report.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <variant>

namespace Zintra::client {

// Positions into the template text of one run, which outlives its values.
using Iterator = const char *;

struct SourceRange
{
    Iterator begin = nullptr;
    Iterator end   = nullptr;
};

// Ends a parse: an element expected at `first` did not match (tag = the
// element's name), or evaluation failed (tag = "*" followed by the message).
class ExpectationFailure : public std::exception
{
public:
    ExpectationFailure(Iterator first, Iterator last, std::string tag)
        : first(first), last(last), tag(std::move(tag)) {}
    const char *what() const noexcept override { return tag.c_str(); }

    Iterator    first;
    Iterator    last;
    std::string tag;
};

// Raises an evaluation error whose caret points at the start of the range.
[[noreturn]] void throw_error(const std::string &message, const SourceRange &range);

// A double truncated toward zero, or an error at the range when it is NaN or
// does not fit 32 bits.
std::int32_t checked_truncate(double value, const SourceRange &range);
// A double rounded to the nearest integer, halves away from zero, checked as above.
std::int32_t checked_round(double value, const SourceRange &range);

class expr
{
public:
    enum class Kind : std::uint32_t { empty = 0, boolean = 1, integer = 2, real = 3, string = 4 };

    SourceRange range;

    expr() = default;
    explicit expr(const SourceRange &range) : range(range) {}
    expr(bool value, const SourceRange &range) : range(range), m_value(value) {}
    expr(std::int32_t value, const SourceRange &range) : range(range), m_value(value) {}
    expr(double value, const SourceRange &range) : range(range), m_value(value) {}
    expr(std::string value, const SourceRange &range) : range(range), m_value(std::move(value)) {}
    // Keeps a text from turning into a bool.
    expr(const char *value, const SourceRange &range) : expr(std::string(value), range) {}
    expr(const expr &) = default;
    expr &operator=(const expr &) = default;
    // A moved-from value is empty.
    expr(expr &&other) noexcept;
    expr &operator=(expr &&other) noexcept;

    // A string literal with its quotes, escapes resolved; empty while skipping.
    static expr from_string_literal(const SourceRange &literal, bool skipping);

    Kind kind() const { return Kind(m_value.index()); }
    bool empty() const { return kind() == Kind::empty; }
    bool numeric() const { return kind() == Kind::integer || kind() == Kind::real; }

    bool               b() const { return std::get<bool>(m_value); }
    std::int32_t       i() const { return std::get<std::int32_t>(m_value); }
    double             d() const { return std::get<double>(m_value); }
    const std::string &s() const { return std::get<std::string>(m_value); }
    // A numeric value as double (ints convert exactly).
    double as_d() const { return kind() == Kind::integer ? double(i()) : d(); }

    // The text an expression block writes: "true"/"false", decimal ints,
    // doubles as the default stream writes them (6 significant digits) in the
    // classic locale, strings as they are, nothing for empty.
    std::string to_string() const;

    void set(bool value) { m_value = value; }
    void set(std::int32_t value) { m_value = value; }
    void set(double value) { m_value = value; }
    void set(std::string value) { m_value = std::move(value); }
    void set(const char *value) { m_value = std::string(value); }
    void reset() { m_value = std::monostate(); }
    // Takes the operand's value and end; the start stays (that of the
    // operator or function the result belongs to).
    void replace_keeping_start(expr &&operand);

    [[noreturn]] void throw_error(const std::string &message) const { client::throw_error(message, range); }

    // Infix arithmetic; the left operand becomes the result. An empty left
    // operand stays empty without looking at the right one.
    expr &operator+=(const expr &rhs);
    expr &operator-=(const expr &rhs);
    expr &operator*=(const expr &rhs);
    expr &operator/=(const expr &rhs);
    expr &operator%=(const expr &rhs);

    // op is '=', '<' or '>'; the left operand becomes the bool outcome.
    static void compare(expr &lhs, const expr &rhs, char op, bool invert);
    // op is '&' (and) or '|' (or); both operands are always evaluated.
    static void logical(expr &lhs, const expr &rhs, char op);
    // Whole-string match against a /literal/; op is '=' (match) or '!' (no match).
    static void regex_match(expr &lhs, const SourceRange &literal, char op);

    // Prefix operators and the conversion to int: the result keeps its start
    // and takes the operand's end.
    static void unary_minus(expr &result, expr &&operand);
    static void logical_not(expr &result, expr &&operand);
    static void to_int(expr &result, expr &&operand);

    // The condition of "?:", "if" and "elsif": a bool sets `out`, an empty
    // value (a branch being skipped) leaves it alone, anything else fails.
    void evaluate_boolean(bool &out) const;

private:
    std::variant<std::monostate, bool, std::int32_t, double, std::string> m_value;
};

} // namespace Zintra::client
