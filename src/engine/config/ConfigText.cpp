#include "config/ConfigText.hpp"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/trim.hpp>

#include <cctype>
#include <iomanip>
#include <locale>
#include <sstream>

namespace Zintra {

std::string float_to_string_decimal_point(double value, int precision)
{
    std::ostringstream ss;
    ss.imbue(std::locale::classic());
    if (precision >= 0)
        ss << std::fixed << std::setprecision(precision);
    ss << value;
    return ss.str();
}

template<class T> static bool read_number_impl(const std::string &text, T &value)
{
    std::istringstream ss(text);
    ss.imbue(std::locale::classic());
    ss >> value;
    return !ss.fail();
}

bool read_number(const std::string &text, double &value) { return read_number_impl(text, value); }
bool read_number(const std::string &text, int &value) { return read_number_impl(text, value); }

bool read_coordinates(const std::string &text, double *out, int count)
{
    std::istringstream ss(text);
    ss.imbue(std::locale::classic());
    char separator = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            char c = 0;
            if (!(ss >> c) || (c != ',' && c != 'x') || (separator != 0 && c != separator))
                return false;
            separator = c;
        }
        // A stream never reads hexadecimal, so the "x" of "0x5" stays a separator.
        if (!(ss >> out[i]))
            return false;
    }
    char trailing = 0;
    return !(ss >> trailing);
}

std::vector<std::string> split_list_items(const std::string &text, bool trim)
{
    std::vector<std::string> items;
    std::istringstream       ss(text);
    std::string              item;
    while (std::getline(ss, item, ',')) {
        if (trim)
            boost::algorithm::trim(item, std::locale::classic());
        items.push_back(std::move(item));
    }
    return items;
}

static void append_escaped(std::string &out, char c)
{
    switch (c) {
    case '\\': out += "\\\\"; break;
    case '"': out += "\\\""; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    default: out += c;
    }
}

std::string escape_string(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        append_escaped(out, c);
    return out;
}

static char unescaped(char c)
{
    return c == 'n' ? '\n' : c == 'r' ? '\r' : c;
}

bool unescape_string(const std::string &text, std::string &out)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            result += text[i];
            continue;
        }
        if (++i == text.size())
            return false;
        result += unescaped(text[i]);
    }
    out = std::move(result);
    return true;
}

std::string join_quoted_string_list(const std::vector<std::string> &items)
{
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string &item = items[i];
        if (i > 0)
            out += ';';
        // A ";" inside an entry is quoted too, or the entry would read back as two.
        const bool quote = (item.empty() && items.size() == 1) ||
                           item.find_first_of(" \t\n\r\"\\;") != std::string::npos;
        if (quote) {
            out += '"';
            out += escape_string(item);
            out += '"';
        } else
            out += item;
    }
    return out;
}

static bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool split_quoted_string_list(const std::string &text, std::vector<std::string> &out)
{
    size_t i = 0;
    const size_t n = text.size();
    if (n == 0)
        return true;
    for (;;) {
        while (i < n && is_blank(text[i]))
            ++i;
        if (i == n)
            return true;
        std::string item;
        if (text[i] == '"') {
            for (++i;; ++i) {
                if (i == n)
                    return false;
                if (text[i] == '"')
                    break;
                if (text[i] == '\\') {
                    if (++i == n)
                        return false;
                    item += unescaped(text[i]);
                } else
                    item += text[i];
            }
            ++i;
            out.push_back(std::move(item));
            while (i < n && is_blank(text[i]))
                ++i;
            if (i == n)
                return true;
            if (text[i] != ';')
                return false;
        } else {
            const size_t end = text.find(';', i);
            out.push_back(text.substr(i, end == std::string::npos ? std::string::npos : end - i));
            if (end == std::string::npos)
                return true;
            i = end;
        }
        // text[i] is the ";" after an item.
        if (++i == n) {
            out.emplace_back();
            return true;
        }
    }
}

std::string escape_ampersand(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '&')
            out += '&';
    }
    return out;
}

static bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
static bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

bool is_enum_like_text(std::string text)
{
    boost::algorithm::trim(text, std::locale::classic());
    if (text.empty() || text.size() > 64 || !is_ascii_letter(text.front()))
        return false;
    for (char c : text)
        if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '_' && c != '-')
            return false;
    return true;
}

bool text_reads_as_true(const std::string &text)
{
    const std::string trimmed = boost::algorithm::trim_copy(text, std::locale::classic());
    return boost::algorithm::iequals(trimmed, "enabled", std::locale::classic()) ||
           boost::algorithm::iequals(trimmed, "on", std::locale::classic());
}

} // namespace Zintra
