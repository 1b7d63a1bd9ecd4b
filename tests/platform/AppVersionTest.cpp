#include "platform/AppVersion.hpp"

#include <gtest/gtest.h>

TEST(AppVersion, HeaderTextNamesProgramAndRelease)
{
    EXPECT_EQ(Zintra::app_name_and_version(), "TOLVAR-Slicer 2.2.7");
}
