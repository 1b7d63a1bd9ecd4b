#include "config/Semver.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <utility>

using namespace Zintra;

namespace {

Semver parsed(const char *text)
{
    auto v = Semver::parse(text);
    EXPECT_TRUE(v.has_value()) << text;
    return v ? *v : Semver();
}

TEST(Semver, ConstructionAndOwnership)
{
    const Semver fixed(1, 5, 9);
    EXPECT_EQ(fixed.to_string(), "1.5.0.9");
    EXPECT_EQ(fixed.metadata, nullptr);

    char *meta = version_dup_string("build");
    Semver with_meta(1, 0, 0, meta);
    std::strcpy(meta, "xxxxx");
    std::free(meta);
    EXPECT_STREQ(with_meta.metadata, "build");
    EXPECT_EQ(with_meta.prerelease, nullptr);

    const Semver empty_meta(1, 0, 0, "");
    ASSERT_NE(empty_meta.metadata, nullptr);
    EXPECT_STREQ(empty_meta.metadata, "");
    EXPECT_EQ(empty_meta.to_string(), "1.0.0.0+");

    Semver copy;
    {
        const Semver source(2, 1, 0, "m", "rc.1");
        copy = source;
        EXPECT_NE(copy.metadata, source.metadata);
    }
    EXPECT_STREQ(copy.prerelease, "rc.1");
    EXPECT_EQ(copy.to_string(), "2.1.0.0-rc.1+m");
}

TEST(Semver, SelfAndMoveAssignment)
{
    Semver a(1, 2, 3, "meta", "beta");
    Semver &alias = a;
    a = alias;
    EXPECT_STREQ(a.metadata, "meta");
    a = std::move(alias);
    EXPECT_STREQ(a.prerelease, "beta");

    Semver b;
    b = std::move(a);
    EXPECT_EQ(b.to_string(), "1.2.0.3-beta+meta");
    EXPECT_EQ(a.major, 0);
    EXPECT_EQ(a.metadata, nullptr);
    EXPECT_EQ(a.prerelease, nullptr);
    Semver c(std::move(b));
    EXPECT_STREQ(c.metadata, "meta");
    c.set_prerelease(nullptr);
    c.set_metadata(std::string("x"));
    EXPECT_EQ(c.to_string(), "1.2.0.3+x");
}

TEST(Semver, Parsing)
{
    EXPECT_EQ(parsed("1.2").to_string(), "1.2.0.0");
    EXPECT_EQ(parsed("1.2.3.4").patch, 304);
    EXPECT_EQ(parsed("1..2").to_string(), "1.0.0.2");
    EXPECT_EQ(parsed("1.2.").patch, 0);
    for (const char *bad : {"1", "1.2.3.4.5", "1.2a.3", "v1.2.3", "1.2.3 ", ""})
        EXPECT_FALSE(Semver::parse(bad).has_value()) << bad;
    EXPECT_FALSE(Semver::parse(std::string(256, '1')).has_value());
    EXPECT_FALSE(Semver::parse("1." + std::string(51, '1')).has_value());
    EXPECT_EQ(parsed("1.99999999999").minor, 2147483647);

    const Semver full = parsed("1.2.3-beta.2+build-7");
    EXPECT_STREQ(full.prerelease, "beta.2");
    EXPECT_STREQ(full.metadata, "build-7");
    const Semver meta_only = parsed("1.2.3+build-7");
    EXPECT_EQ(meta_only.prerelease, nullptr);
    EXPECT_STREQ(meta_only.metadata, "build-7");

    std::string dirty = "v1.2 .3!";
    EXPECT_EQ(version_clean(dirty), 0);
    EXPECT_EQ(dirty, "v1.2.3");
    Semver numbers;
    EXPECT_EQ(version_parse_numbers(nullptr, numbers), -1);
    EXPECT_EQ(version_parse_numbers("3.4", numbers), 0);
    EXPECT_EQ(numbers.to_string(), "3.4.0.0");
}

TEST(Semver, Ordering)
{
    EXPECT_TRUE(parsed("1.5.9") == parsed("1.5.0.9"));
    EXPECT_TRUE(parsed("1.2.3.4") > parsed("1.2.4"));
    EXPECT_TRUE(parsed("1.2.3.100") == parsed("1.2.4.0"));
    const char *ascending[] = {"1.0.0-dev", "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-rc.2", "1.0.0-rc.11", "1.0.0"};
    for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
        EXPECT_TRUE(parsed(ascending[i]) < parsed(ascending[i + 1])) << ascending[i];
        EXPECT_EQ(Semver::compare(parsed(ascending[i + 1]), parsed(ascending[i])), 1) << ascending[i];
    }
    EXPECT_EQ(Semver::compare(parsed("1.0.0+a"), parsed("1.0.0+b")), 0);
    EXPECT_EQ(Semver::compare(parsed("1.0.0-dev"), parsed("1.0.0-dev")), 0);

    EXPECT_TRUE(version_satisfies(parsed("1.9.0"), parsed("1.2.0"), "^"));
    EXPECT_TRUE(version_satisfies(parsed("1.0.0"), parsed("1.9.9"), "^"));
    EXPECT_FALSE(version_satisfies(parsed("0.1.5"), parsed("0.2.0"), "^"));
    EXPECT_TRUE(version_satisfies(parsed("1.2.9"), parsed("1.2.0"), "~"));
    EXPECT_TRUE(version_satisfies(parsed("1.2.0"), parsed("1.2.0"), "<="));
    EXPECT_FALSE(version_satisfies(parsed("1.2.0"), parsed("1.2.0"), "<"));
    EXPECT_TRUE(version_satisfies(parsed("1.2.0"), parsed("1.2.0"), "=x"));
    EXPECT_FALSE(version_satisfies(parsed("1.2.0"), parsed("1.2.0"), "!"));
}

} // namespace
