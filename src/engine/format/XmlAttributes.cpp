#include "format/XmlAttributes.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

namespace Zintra {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Digits after an optional sign, saturating at the 32-bit limits.
int leading_int(const char *p)
{
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min<long long>(value * 10 + (*p - '0'), (long long)INT_MAX + 1);
    value = negative ? -value : value;
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

std::vector<std::string> split_at_single_blanks(const std::string &text)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = text.find(' ', start);
        pieces.push_back(text.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
        if (blank == std::string::npos)
            return pieces;
        start = blank + 1;
    }
}

} // namespace

const char *xml_attribute_value(const char **attributes, const char *name)
{
    if (!attributes || !name)
        return nullptr;
    std::size_t count = 0;
    while (attributes[count])
        ++count;
    if (count == 0 || count % 2 != 0)
        return nullptr;
    for (std::size_t i = 0; i < count; i += 2)
        if (std::strcmp(attributes[i], name) == 0)
            return attributes[i + 1];
    return nullptr;
}

std::optional<std::string> xml_attribute_text(const char **attributes, const char *name)
{
    const char *value = xml_attribute_value(attributes, name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

std::string xml_attribute_string(const char **attributes, const char *name)
{
    return xml_attribute_text(attributes, name).value_or(std::string());
}

int xml_attribute_int(const char **attributes, const char *name)
{
    const char *value = xml_attribute_value(attributes, name);
    return value ? leading_int(value) : 0;
}

float xml_attribute_float(const char **attributes, const char *name)
{
    const char *value = xml_attribute_value(attributes, name);
    if (!value)
        return 0.f;
    float result = 0.f;
    const auto [end, error] = std::from_chars(value, value + std::strlen(value), result, std::chars_format::general);
    // Out of range reads as the nearest representable value, as strtof would give.
    if (error == std::errc::result_out_of_range)
        return *value == '-' ? -HUGE_VALF : HUGE_VALF;
    return error == std::errc() ? result : 0.f;
}

bool xml_attribute_bool(const char **attributes, const char *name)
{
    const char *value = xml_attribute_value(attributes, name);
    if (!value)
        return true;
    while (is_blank(*value))
        ++value;
    return leading_int(value) != 0;
}

double c_text_to_double(const std::string &text)
{
    const char *p   = text.c_str();
    const char *end = p + text.size();
    while (p < end && is_blank(*p))
        ++p;
    if (p < end && *p == '+' && p + 1 < end && p[1] != '-')
        ++p;
    double result = 0.;
    const auto [stop, error] = std::from_chars(p, end, result, std::chars_format::general);
    if (error == std::errc::result_out_of_range)
        return *p == '-' ? -HUGE_VAL : HUGE_VAL;
    return error == std::errc() ? result : 0.;
}

int c_text_to_int(const std::string &text)
{
    const char *p = text.c_str();
    while (is_blank(*p))
        ++p;
    return leading_int(p);
}

Transform3d transform_from_3mf_text(const std::string &text)
{
    Transform3d transform = Transform3d::Identity();
    const std::vector<std::string> pieces = split_at_single_blanks(text);
    if (pieces.size() != 12)
        return transform;
    Transform3d read = Transform3d::Identity();
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 3; ++row) {
            const double value = c_text_to_double(pieces[std::size_t(3 * column + row)]);
            if (!std::isfinite(value))
                return transform;
            read.matrix()(row, column) = value;
        }
    return read;
}

std::string transform_to_3mf_text(const Transform3d &transform)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(9);
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 3; ++row) {
            if (column > 0 || row > 0)
                out << ' ';
            out << transform.matrix()(row, column);
        }
    return out.str();
}

Vec3d offset_from_text(const std::string &text)
{
    const std::vector<std::string> pieces = split_at_single_blanks(text);
    if (pieces.size() != 3)
        return Vec3d::Zero();
    return Vec3d(c_text_to_double(pieces[0]), c_text_to_double(pieces[1]), c_text_to_double(pieces[2]));
}

float unit_factor_from_text(const std::string &unit)
{
    if (unit == "micron")
        return 0.001f;
    if (unit == "centimeter")
        return 10.f;
    if (unit == "inch")
        return 25.4f;
    if (unit == "foot")
        return 304.8f;
    if (unit == "meter")
        return 1000.f;
    return 1.f;
}

} // namespace Zintra
