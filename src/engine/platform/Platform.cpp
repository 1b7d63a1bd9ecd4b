#include "platform/Platform.hpp"

#include <boost/log/trivial.hpp>

#include <array>

namespace Zintra {

namespace {

Platform        s_platform         = Platform::Uninitialized;
PlatformVariant s_platform_variant = PlatformVariant::Uninitialized;

template<std::size_t N, typename Enum>
std::string name_of(const std::array<const char *, N> &names, Enum value)
{
    const auto index = static_cast<std::size_t>(value);
    return index < N ? names[index] : "";
}

} // namespace

void detect_platform()
{
    BOOST_LOG_TRIVIAL(info) << "Platform: Linux";
    s_platform         = Platform::Linux;
    s_platform_variant = PlatformVariant::GenericLinux;
}

Platform detected_platform() { return s_platform; }
PlatformVariant detected_platform_variant() { return s_platform_variant; }

std::string platform_to_string(Platform platform)
{
    static constexpr std::array<const char *, 6> names = {"Unitialized", "Unknown", "Windows", "OSX", "Linux", "BSDUnix"};
    return name_of(names, platform);
}

std::string platform_variant_to_string(PlatformVariant variant)
{
    static constexpr std::array<const char *, 11> names = {"Unitialized", "Unknown", "Generic", "GenericLinux",
                                                           "LinuxOnChromium", "WSL", "WSL2", "OpenBSD",
                                                           "GenericOSX", "OSXOnX86", "OSXOnArm"};
    return name_of(names, variant);
}

} // namespace Zintra
