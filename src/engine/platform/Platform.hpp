// Which platform the program runs on, recorded once at start-up.
#pragma once

#include <string>

namespace Zintra {

enum class Platform {
    Uninitialized = 0,
    Unknown       = 1,
    Windows       = 2,
    OSX           = 3,
    Linux         = 4,
    BSDUnix       = 5
};

enum class PlatformVariant {
    Uninitialized   = 0,
    Unknown         = 1,
    Generic         = 2,
    GenericLinux    = 3,
    LinuxOnChromium = 4,
    WSL             = 5,
    WSL2            = 6,
    OpenBSD         = 7,
    GenericOSX      = 8,
    OSXOnX86        = 9,
    OSXOnArm        = 10
};

// Records the platform; both values are Uninitialized until it runs.
void detect_platform();
Platform        detected_platform();
PlatformVariant detected_platform_variant();

std::string platform_to_string(Platform platform);
std::string platform_variant_to_string(PlatformVariant variant);

} // namespace Zintra
