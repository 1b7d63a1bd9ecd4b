#include "launcher/GlVersion.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

TEST(GlVersion, AtLeastTwoZero)
{
    const struct { const char *text; bool passes; } cases[] = {
        {"4.6.0 NVIDIA 535.104", true},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", true},
        {"2.1 Mesa 7.0", true},
        {"2.0", true},
        {"1.5.0 Build 7", false},
        {"1.1.0", false},
        {"", false},
        {" 4.6", false},       // the first piece before the blank is empty
        {"3", true},           // no minor part
        {"2", true},
        {"1", false},
        {"abc", false},        // no digits: major 0
        {"2.x", true},         // minor without digits is 0
    };
    for (const auto &c : cases)
        EXPECT_EQ(gl_version_at_least(c.text, 2, 0), c.passes) << '"' << c.text << '"';
}

TEST(GlVersion, MinorDecidesOnEqualMajor)
{
    EXPECT_TRUE(gl_version_at_least("3.3", 3, 3));
    EXPECT_FALSE(gl_version_at_least("3.2.9", 3, 3));
    EXPECT_TRUE(gl_version_at_least("3.10", 3, 3));
    EXPECT_TRUE(gl_version_at_least("4.0", 3, 3));
}

} // namespace
} // namespace Zintra
