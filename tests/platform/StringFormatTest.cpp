#include "platform/StringFormat.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

TEST(StringFormat, ReturnsTheWholeTextAtEveryLength)
{
    EXPECT_EQ(format_printf("%s", ""), "");
    EXPECT_EQ(format_printf("%d mm at %.2f%%", 12, 3.14159), "12 mm at 3.14%");
    for (std::size_t length : {1u, 199u, 200u, 201u, 5000u}) {
        const std::string text(length - 1, 'x');
        EXPECT_EQ(format_printf("%s!", text.c_str()), text + "!") << length;
    }
}

} // namespace
} // namespace Zintra
