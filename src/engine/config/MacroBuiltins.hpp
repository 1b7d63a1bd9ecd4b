// The built-in functions of the macro language: min, max, random, digits,
// zdigits, round, is_nil, empty, size, one_of and interpolate_table ("int" is
// expr::to_int). Each leaves an empty result and checks nothing while the
// context skips a branch, except one_of, which starts as false.
#pragma once

#include "config/MacroContext.hpp"
#include "config/MacroValue.hpp"

#include <vector>

namespace Zintra::client {

// min(a, b) and max(a, b); the result replaces a. Ints stay int, anything
// else gives a double; on a tie the first argument wins.
void min_max(expr &a, const expr &b, bool minimum);

// A uniform draw from the closed range [a, b] (ints) or [a, b) (otherwise)
// with the context's generator; the result replaces a.
void random(MyContext &context, expr &a, const expr &b);

// The number formatted to a width (and with a precision when one is given),
// padded with blanks, or with zeros after the sign (zdigits); replaces value.
void digits(expr &value, const expr &width, const expr &precision, bool zero_pad);

// Rounds to the nearest int, halves away from zero; the result keeps its start.
void round(expr &result, expr &&operand);

// is_nil(v) or is_nil(v[i]); empty(v) and size(v) of a list variable.
void is_nil(const MyContext &context, const OptWithPos &variable, expr &result);
void vector_empty(const MyContext &context, const OptWithPos &variable, expr &result);
void vector_size(const MyContext &context, const OptWithPos &variable, expr &result);

// One pattern of one_of(subject, patterns...): plain text, "~" followed by a
// text used as a regular expression, or a /literal/. The result starts as
// false and turns true once a pattern matches.
void one_of_test(const expr &subject, const expr &pattern, expr &result);
void one_of_test_regex(const expr &subject, const expr &pattern, expr &result);
void one_of_test_regex_literal(const expr &subject, const SourceRange &literal, expr &result);

// The points of interpolate_table(value, (x, y)...), in the order written.
struct InterpolateTableContext
{
    struct Item
    {
        double      x;
        SourceRange x_range;
        double      y;
    };
    std::vector<Item> table;

    // The value to look up must be a number (or empty while skipping).
    static void check_value(const expr &value);
    // Stores a point; nothing while skipping.
    void add_point(const expr &x, const expr &y);
    // Linear interpolation of the table at the value.
    void evaluate(const expr &value, expr &result) const;
};

} // namespace Zintra::client
