#include "config/MacroBuiltins.hpp"

#include "config/ConfigOptionVector.hpp"
#include "config/MacroRegex.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Zintra::client {

namespace {

void check_numeric(const expr &value)
{
    if (!value.numeric())
        value.throw_error("Not a numeric type.");
}

// Pads on the left to the width: blanks, or zeros after the sign of a number.
std::string padded(std::string text, std::size_t width, bool zero_pad)
{
    if (text.size() >= width)
        return text;
    const std::size_t missing = width - text.size();
    if (zero_pad)
        text.insert(text.starts_with('-') ? 1 : 0, missing, '0');
    else
        text.insert(0, missing, ' ');
    return text;
}

std::string fixed_text(double value, int precision)
{
    // The largest double with 64 decimals takes under 380 characters.
    char       buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, precision);
    return std::string(buffer, result.ptr);
}

} // namespace

void min_max(expr &a, const expr &b, bool minimum)
{
    if (a.empty())
        return;
    check_numeric(a);
    check_numeric(b);
    if (a.kind() == expr::Kind::integer && b.kind() == expr::Kind::integer) {
        if (minimum ? b.i() < a.i() : a.i() < b.i())
            a.set(b.i());
    } else {
        const double l = a.as_d(), r = b.as_d();
        a.set(minimum ? (r < l ? r : l) : (r > l ? r : l));
    }
}

void random(MyContext &context, expr &a, const expr &b)
{
    if (context.skipping())
        return;
    std::mt19937 &generator = context.random_generator({a.range.begin, b.range.end});
    if (a.empty())
        return;
    check_numeric(a);
    check_numeric(b);
    if (a.kind() == expr::Kind::integer && b.kind() == expr::Kind::integer) {
        if (b.i() < a.i())
            throw_error("random(): the lower bound is above the upper bound", {a.range.begin, b.range.end});
        // Unbiased multiply-and-reject over the 32-bit draws.
        const std::uint32_t span  = std::uint32_t(b.i()) - std::uint32_t(a.i());
        std::uint32_t       drawn = 0;
        if (span == UINT32_MAX)
            drawn = std::uint32_t(generator());
        else {
            const std::uint32_t count   = span + 1;
            std::uint64_t       product = std::uint64_t(std::uint32_t(generator())) * count;
            if (std::uint32_t(product) < count) {
                const std::uint32_t threshold = std::uint32_t(-count) % count;
                while (std::uint32_t(product) < threshold)
                    product = std::uint64_t(std::uint32_t(generator())) * count;
            }
            drawn = std::uint32_t(product >> 32);
        }
        a.set(std::int32_t(std::uint32_t(a.i()) + drawn));
    } else {
        const std::uint64_t first  = std::uint32_t(generator());
        const std::uint64_t second = std::uint32_t(generator());
        const double        unit   = double((first >> 11) + (second << 21)) * 0x1p-53;
        const double        lower  = a.as_d();
        a.set(lower + unit * (b.as_d() - lower));
    }
}

void digits(expr &value, const expr &width, const expr &precision, bool zero_pad)
{
    if (value.empty())
        return;
    check_numeric(value);
    if (width.kind() != expr::Kind::integer)
        width.throw_error("digits: second parameter must be integer");
    if (!precision.empty() && precision.kind() != expr::Kind::integer)
        precision.throw_error("digits: third parameter must be integer");
    const auto columns = std::size_t(std::clamp(width.i(), 0, 64));
    std::string text;
    if (!precision.empty()) {
        const double number = value.as_d();
        text = fixed_text(number, std::clamp(precision.i(), 0, 64));
        // Infinity and NaN are padded with blanks, as printf does.
        zero_pad = zero_pad && std::isfinite(number);
    } else
        text = std::to_string(value.kind() == expr::Kind::integer ? value.i() : checked_round(value.d(), value.range));
    value.set(padded(std::move(text), columns, zero_pad));
}

void round(expr &result, expr &&operand)
{
    if (!operand.empty() && !operand.numeric())
        operand.throw_error("Cannot round a non-numeric value.");
    result.replace_keeping_start(std::move(operand));
    if (result.kind() == expr::Kind::real)
        result.set(checked_round(result.d(), result.range));
}

void is_nil(const MyContext &context, const OptWithPos &variable, expr &result)
{
    result.range = variable.range;
    if (context.skipping())
        return;
    if (!variable.opt->is_vector()) {
        result.set(variable.opt->is_nil());
        return;
    }
    if (!variable.has_index())
        throw_error("Referencing a vector variable when scalar is expected", variable.range);
    const auto &list = static_cast<const ConfigOptionVectorBase &>(*variable.opt);
    if (list.empty())
        throw_error("Indexing an empty vector variable", variable.range);
    result.set(list.is_nil(std::size_t(variable.index) < list.size() ? std::size_t(variable.index) : 0));
}

namespace {

const ConfigOptionVectorBase &unindexed_list(const OptWithPos &variable, const char *message)
{
    if (!variable.opt->is_vector() || variable.has_index())
        throw_error(message, variable.range);
    return static_cast<const ConfigOptionVectorBase &>(*variable.opt);
}

} // namespace

void vector_empty(const MyContext &context, const OptWithPos &variable, expr &result)
{
    result.range = variable.range;
    if (!context.skipping())
        result.set(unindexed_list(variable, "parameter of empty() is not a vector variable").empty());
}

void vector_size(const MyContext &context, const OptWithPos &variable, expr &result)
{
    result.range = variable.range;
    if (!context.skipping())
        result.set(std::int32_t(unindexed_list(variable, "parameter of size() is not a vector variable").size()));
}

namespace {

// Whether the pattern still needs testing: false once the result is decided
// or when skipping (the result then becomes empty).
bool one_of_pending(const expr &subject, expr &result)
{
    if (subject.empty()) {
        result.reset();
        return false;
    }
    if (result.kind() == expr::Kind::boolean && result.b())
        return false;
    if (subject.kind() != expr::Kind::string)
        subject.throw_error("one_of(): First parameter (the string to match against) has to be a string value");
    return true;
}

void check_string_pattern(const expr &subject, const expr &pattern)
{
    // The caret points at the subject, the first parameter.
    if (pattern.kind() != expr::Kind::string)
        subject.throw_error("one_of(): Pattern has to be a string value");
}

} // namespace

void one_of_test(const expr &subject, const expr &pattern, expr &result)
{
    if (!one_of_pending(subject, result))
        return;
    check_string_pattern(subject, pattern);
    result.set(subject.s() == pattern.s());
}

void one_of_test_regex(const expr &subject, const expr &pattern, expr &result)
{
    if (!one_of_pending(subject, result))
        return;
    check_string_pattern(subject, pattern);
    result.set(regex_full_match(subject.s(), pattern.s(), pattern.range, "Regular expression compilation failed", false));
}

void one_of_test_regex_literal(const expr &subject, const SourceRange &literal, expr &result)
{
    if (!one_of_pending(subject, result))
        return;
    const std::string pattern(literal.begin + 1, literal.end - 1);
    result.set(regex_full_match(subject.s(), pattern, literal, "Regular expression compilation failed: ", true));
}

void InterpolateTableContext::check_value(const expr &value)
{
    if (!value.empty() && !value.numeric())
        value.throw_error("Interpolation value must be a number.");
}

void InterpolateTableContext::add_point(const expr &x, const expr &y)
{
    if (x.empty())
        return;
    if (!x.numeric())
        x.throw_error("X value of a table point must be a number.");
    if (!y.numeric())
        y.throw_error("Y value of a table point must be a number.");
    table.push_back({x.as_d(), x.range, y.as_d()});
}

void InterpolateTableContext::evaluate(const expr &value, expr &result) const
{
    if (value.empty()) {
        result.reset();
        return;
    }
    const double v     = value.as_d();
    bool         found = false;
    double       y     = 0.;
    for (std::size_t i = 1; i < table.size(); ++i) {
        const Item &a = table[i - 1], &b = table[i];
        if (a.x > b.x)
            throw_error("X coordinates of the table must be increasing", {a.x_range.begin, b.x_range.end});
        if (found || !(a.x <= v && v <= b.x))
            continue;
        found = true;
        if (v == a.x)
            y = a.y;
        else if (v == b.x)
            y = b.y;
        else if (std::abs(a.x - b.x) < 0.0001)
            y = 0.5 * (a.y + b.y);
        else {
            const double t = (v - a.x) / (b.x - a.x);
            y              = (1. - t) * a.y + t * b.y;
        }
    }
    if (!found) {
        // Values just outside either end snap to it.
        if (!table.empty() && table.front().x - 0.0001 < v && v < table.front().x)
            y = table.front().y;
        else if (!table.empty() && table.back().x < v && v < table.back().x + 0.0001)
            y = table.back().y;
        else
            value.throw_error("Interpolation value is outside the table range");
    }
    result.set(y);
}

} // namespace Zintra::client
