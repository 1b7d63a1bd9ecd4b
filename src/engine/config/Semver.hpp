// Version numbers: two to four dot-separated numbers with an optional
// pre-release ("-") and build metadata ("+"). A fourth number is folded into
// patch as patch * 100 + fourth. The two texts live on the C heap and belong to
// one record alone; copies duplicate them.
#pragma once

#include <optional>
#include <string>

namespace Zintra {

class Semver
{
public:
    int   major      = 0;
    int   minor      = 0;
    int   patch      = 0;
    char *metadata   = nullptr;
    char *prerelease = nullptr;

    Semver() = default;
    Semver(int major, int minor, int patch, const char *metadata = nullptr, const char *prerelease = nullptr);
    Semver(const Semver &other);
    Semver(Semver &&other) noexcept;
    Semver &operator=(const Semver &other);
    Semver &operator=(Semver &&other) noexcept;
    ~Semver();

    static std::optional<Semver> parse(const std::string &text);
    // "major.minor.patch/100.patch%100", then "-prerelease" and "+metadata" when present.
    std::string to_string() const;

    void set_metadata(const std::optional<std::string> &text);
    void set_prerelease(const std::optional<std::string> &text);
    void set_prerelease(const char *text);

    // -1, 0 or 1: numbers first, then the pre-release; metadata never counts.
    static int compare(const Semver &a, const Semver &b);

    bool operator<(const Semver &rhs) const { return compare(*this, rhs) == -1; }
    bool operator>(const Semver &rhs) const { return compare(*this, rhs) == 1; }
    bool operator<=(const Semver &rhs) const { return compare(*this, rhs) != 1; }
    bool operator>=(const Semver &rhs) const { return compare(*this, rhs) != -1; }
    bool operator==(const Semver &rhs) const { return compare(*this, rhs) == 0; }
};

// The plain functions under the record.
int   version_parse(const char *text, Semver &out);
int   version_parse_numbers(const char *text, Semver &out);
int   version_compare(const Semver &a, const Semver &b);
int   version_compare_numbers(const Semver &a, const Semver &b);
int   version_compare_prerelease(const Semver &a, const Semver &b);
bool  version_eq(const Semver &a, const Semver &b);
bool  version_neq(const Semver &a, const Semver &b);
bool  version_gt(const Semver &a, const Semver &b);
bool  version_gte(const Semver &a, const Semver &b);
bool  version_lt(const Semver &a, const Semver &b);
bool  version_lte(const Semver &a, const Semver &b);
// Operators "<", "<=", ">", ">=", "=", "^" (same major; minor not below when
// major is 0) and "~" (same major and minor); anything else is false.
bool  version_satisfies(const Semver &a, const Semver &b, const char *op);
bool  version_is_valid(const char *text);
// Removes every byte outside the version character set; -1 for 256 bytes or more.
int   version_clean(std::string &text);
void  version_copy(Semver &dest, const Semver &src);
void  version_free(Semver &record);
// A C-heap copy of the text, or null for no text or no memory.
char *version_dup_string(const char *text);

} // namespace Zintra
