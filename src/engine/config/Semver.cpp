#include "config/Semver.hpp"

#include <boost/format.hpp>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace Zintra {

namespace {

constexpr size_t max_version_length   = 256;
constexpr size_t max_component_length = 50;

bool is_version_char(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' || c == '+';
}

// Reads a whole text of digits (empty reads 0); values beyond int saturate.
bool read_decimal(const std::string &text, int &value)
{
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = std::min<long long>(v * 10 + (c - '0'), INT_MAX);
    }
    value = int(v);
    return true;
}

void replace_text(char *&field, const char *text)
{
    std::free(field);
    field = version_dup_string(text);
}

int sign(int v) { return (v > 0) - (v < 0); }

// Pre-release identifiers compared left to right.
int compare_identifiers(const std::string &x, const std::string &y)
{
    size_t ix = 0, iy = 0;
    for (;;) {
        const size_t ex = x.find('.', ix), ey = y.find('.', iy);
        const std::string a = x.substr(ix, ex == std::string::npos ? std::string::npos : ex - ix);
        const std::string b = y.substr(iy, ey == std::string::npos ? std::string::npos : ey - iy);
        int        na = 0, nb = 0;
        const bool a_numeric = read_decimal(a, na), b_numeric = read_decimal(b, nb);
        int        result = 0;
        if (a_numeric && b_numeric)
            result = sign(na - nb);
        else if (a_numeric != b_numeric)
            result = a_numeric ? -1 : 1;
        else {
            const int bytes = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
            result = bytes != 0 ? sign(bytes) : sign(int(a.size()) - int(b.size()));
        }
        if (result != 0)
            return result;
        const bool x_done = ex == std::string::npos, y_done = ey == std::string::npos;
        if (x_done || y_done)
            return x_done && y_done ? 0 : (x_done ? -1 : 1);
        ix = ex + 1;
        iy = ey + 1;
    }
}

} // namespace

char *version_dup_string(const char *text)
{
    if (text == nullptr)
        return nullptr;
    const size_t size = std::strlen(text) + 1;
    char        *copy = static_cast<char *>(std::malloc(size));
    if (copy != nullptr)
        std::memcpy(copy, text, size);
    return copy;
}

void version_free(Semver &record)
{
    std::free(record.metadata);
    record.metadata = nullptr;
    std::free(record.prerelease);
    record.prerelease = nullptr;
}

void version_copy(Semver &dest, const Semver &src)
{
    if (&dest == &src)
        return;
    version_free(dest);
    dest.major      = src.major;
    dest.minor      = src.minor;
    dest.patch      = src.patch;
    dest.metadata   = version_dup_string(src.metadata);
    dest.prerelease = version_dup_string(src.prerelease);
}

Semver::Semver(int major_, int minor_, int patch_, const char *metadata_, const char *prerelease_)
    : major(major_), minor(minor_), patch(patch_), metadata(version_dup_string(metadata_)), prerelease(version_dup_string(prerelease_))
{}

Semver::Semver(const Semver &other) { version_copy(*this, other); }

Semver::Semver(Semver &&other) noexcept { *this = std::move(other); }

Semver &Semver::operator=(const Semver &other)
{
    version_copy(*this, other);
    return *this;
}

Semver &Semver::operator=(Semver &&other) noexcept
{
    if (this == &other)
        return *this;
    version_free(*this);
    major      = std::exchange(other.major, 0);
    minor      = std::exchange(other.minor, 0);
    patch      = std::exchange(other.patch, 0);
    metadata   = std::exchange(other.metadata, nullptr);
    prerelease = std::exchange(other.prerelease, nullptr);
    return *this;
}

Semver::~Semver() { version_free(*this); }

void Semver::set_metadata(const std::optional<std::string> &text) { replace_text(metadata, text ? text->c_str() : nullptr); }

void Semver::set_prerelease(const std::optional<std::string> &text) { replace_text(prerelease, text ? text->c_str() : nullptr); }

void Semver::set_prerelease(const char *text) { replace_text(prerelease, text); }

std::optional<Semver> Semver::parse(const std::string &text)
{
    Semver record;
    if (text.find('\0') != std::string::npos || version_parse(text.c_str(), record) != 0)
        return std::nullopt;
    return record;
}

std::string Semver::to_string() const
{
    std::string out = (boost::format("%1%.%2%.%3%.%4%") % major % minor % (patch / 100) % (patch % 100)).str();
    if (prerelease != nullptr)
        out += std::string("-") + prerelease;
    if (metadata != nullptr)
        out += std::string("+") + metadata;
    return out;
}

int Semver::compare(const Semver &a, const Semver &b) { return version_compare(a, b); }

bool version_is_valid(const char *text)
{
    const size_t length = std::strlen(text);
    if (length >= max_version_length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (!is_version_char(text[i]))
            return false;
    return true;
}

int version_clean(std::string &text)
{
    if (text.size() >= max_version_length)
        return -1;
    std::erase_if(text, [](char c) { return !is_version_char(c); });
    return 0;
}

int version_parse_numbers(const char *text, Semver &out)
{
    if (text == nullptr)
        return -1;
    const std::string numbers = text;
    out.patch                 = 0;
    size_t start = 0, count = 0;
    for (;; ++count) {
        const size_t      dot       = numbers.find('.', start);
        const std::string component = numbers.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        int               value     = 0;
        if (count >= 4 || component.size() > max_component_length || !read_decimal(component, value))
            return -1;
        switch (count) {
        case 0: out.major = value; break;
        case 1: out.minor = value; break;
        case 2: out.patch = value; break;
        default: out.patch = int(std::min<long long>(1LL * out.patch * 100 + value, INT_MAX)); break;
        }
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return count >= 1 ? 0 : -1;
}

int version_parse(const char *text, Semver &out)
{
    if (text == nullptr || !version_is_valid(text))
        return -1;
    std::string copy = text;
    version_free(out);
    if (const size_t plus = copy.find('+'); plus != std::string::npos) {
        out.metadata = version_dup_string(copy.c_str() + plus + 1);
        copy.erase(plus);
    }
    if (const size_t minus = copy.find('-'); minus != std::string::npos) {
        out.prerelease = version_dup_string(copy.c_str() + minus + 1);
        copy.erase(minus);
    }
    return version_parse_numbers(copy.c_str(), out);
}

int version_compare_numbers(const Semver &a, const Semver &b)
{
    if (a.major != b.major)
        return a.major > b.major ? 1 : -1;
    if (a.minor != b.minor)
        return a.minor > b.minor ? 1 : -1;
    if (a.patch != b.patch)
        return a.patch > b.patch ? 1 : -1;
    return 0;
}

int version_compare_prerelease(const Semver &a, const Semver &b)
{
    if (a.prerelease == nullptr || b.prerelease == nullptr)
        return a.prerelease == nullptr ? (b.prerelease == nullptr ? 0 : 1) : -1;
    const std::string x = a.prerelease, y = b.prerelease;
    if (x == "dev" || y == "dev")
        return x == y ? 0 : (x == "dev" ? -1 : 1);
    return compare_identifiers(x, y);
}

int version_compare(const Semver &a, const Semver &b)
{
    const int numbers = version_compare_numbers(a, b);
    return numbers != 0 ? numbers : version_compare_prerelease(a, b);
}

bool version_eq(const Semver &a, const Semver &b) { return version_compare(a, b) == 0; }
bool version_neq(const Semver &a, const Semver &b) { return version_compare(a, b) != 0; }
bool version_gt(const Semver &a, const Semver &b) { return version_compare(a, b) == 1; }
bool version_gte(const Semver &a, const Semver &b) { return version_compare(a, b) != -1; }
bool version_lt(const Semver &a, const Semver &b) { return version_compare(a, b) == -1; }
bool version_lte(const Semver &a, const Semver &b) { return version_compare(a, b) != 1; }

bool version_satisfies(const Semver &a, const Semver &b, const char *op)
{
    if (op == nullptr)
        return false;
    const bool or_equal = op[0] != '\0' && op[1] == '=';
    switch (op[0]) {
    case '<': return or_equal ? version_lte(a, b) : version_lt(a, b);
    case '>': return or_equal ? version_gte(a, b) : version_gt(a, b);
    case '=': return version_eq(a, b);
    case '^': return a.major == b.major && (a.major != 0 || a.minor >= b.minor);
    case '~': return a.major == b.major && a.minor == b.minor;
    default: return false;
    }
}

} // namespace Zintra
