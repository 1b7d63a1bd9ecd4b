#include "print/G92E0Pattern.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

TEST(G92E0Pattern, RecognisesResetLines)
{
    const struct { const char *text; bool found; } cases[] = {
        {"G92 E0", true},
        {"  \tg92 e0.000 ; reset extruder", true},
        {"G92E.0", true},
        {"G92 E0.", true},
        {"G92 E1", false},
        {"G92 E0 Z0", false},
        {"G92 E", false},
        {"G92 E.", false},
        {"G1 E0", false},
        {"; G92 E0", false},
        {"G1 Z5\nG92 E0\nG1 X1", true},
        {"G92 E0 X1\nG1 E0", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(boost::regex_search(std::string(c.text), g92_e0_pattern), c.found) << c.text;
}

} // namespace
} // namespace Zintra
