#include "config/NumericLocaleGuard.hpp"

#include <gtest/gtest.h>

#include <clocale>

using namespace Zintra;

namespace {

TEST(NumericLocaleGuard, SwitchesTheThreadToCAndRestores)
{
    const locale_t before = uselocale((locale_t)0);
    {
        NumericLocaleGuard guard;
        EXPECT_NE(uselocale((locale_t)0), before);
        EXPECT_STREQ(localeconv()->decimal_point, ".");
    }
    EXPECT_EQ(uselocale((locale_t)0), before);
}

} // namespace
