#include "platform/Platform.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

TEST(Platform, DetectsLinux)
{
    detect_platform();
    EXPECT_EQ(detected_platform(), Platform::Linux);
    EXPECT_EQ(detected_platform_variant(), PlatformVariant::GenericLinux);
    EXPECT_EQ(platform_to_string(detected_platform()), "Linux");
}

TEST(Platform, Names)
{
    EXPECT_EQ(platform_to_string(Platform::Uninitialized), "Unitialized");
    EXPECT_EQ(platform_to_string(Platform::BSDUnix), "BSDUnix");
    EXPECT_EQ(platform_to_string(Platform(6)), "");
    EXPECT_EQ(platform_variant_to_string(PlatformVariant::LinuxOnChromium), "LinuxOnChromium");
    EXPECT_EQ(platform_variant_to_string(PlatformVariant::OSXOnArm), "OSXOnArm");
    EXPECT_EQ(platform_variant_to_string(PlatformVariant(11)), "");
}

} // namespace
} // namespace Zintra
