#include "model/FacetStateCodes.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

TEST(FacetStateCodes, FollowTheirRule)
{
    EXPECT_EQ(facet_state_code(0), "");
    EXPECT_EQ(facet_state_code(1), "4");
    EXPECT_EQ(facet_state_code(2), "8");
    const char hex[] = "0123456789ABCDEF";
    for (std::size_t state = 3; state < facet_state_codes.size(); ++state)
        EXPECT_EQ(facet_state_code(state), std::string(1, hex[state - 3]) + "C") << state;
    EXPECT_EQ(facet_state_code(3), "0C");
    EXPECT_EQ(facet_state_code(16), "DC");
}

TEST(FacetStateCodes, StatesBeyondTheTablePaintNothing)
{
    for (std::size_t state : {std::size_t(17), std::size_t(255), std::size_t(-1)})
        EXPECT_EQ(facet_state_code(state), "") << state;
}

} // namespace
} // namespace Zintra
