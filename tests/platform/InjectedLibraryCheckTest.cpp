#include "platform/InjectedLibraryCheck.hpp"

#include "support/TempFolder.hpp"

#include <boost/nowide/convert.hpp>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Zintra {
namespace {

TEST(InjectedLibraryCheck, ListedNamesMatchExactly)
{
    const struct { std::string path; bool listed; } cases[] = {
        {"C:\\Windows\\System32\\amhook.dll", true}, {"/opt/x/AMHook.dll", true}, {"NahimicOSD.dll", true},
        {"/opt/x/AMHOOK.DLL", false}, {"/opt/x/amhook.dll.bak", false}, {"/usr/lib/libc.so.6", false},
    };
    for (const auto &t : cases) {
        EXPECT_EQ(InjectedLibraryCheck::is_listed(t.path), t.listed) << t.path;
        EXPECT_EQ(InjectedLibraryCheck::is_listed(boost::nowide::widen(t.path)), t.listed) << t.path;
    }
}

TEST(InjectedLibraryCheck, FindsAMappedListedLibraryOnce)
{
    InjectedLibraryCheck &check = InjectedLibraryCheck::instance();
    check.run();
    const std::wstring before = check.found_list_text();

    test::TempFolder dir;
    const std::string path = dir.write("amhook.dll", std::string(4096, 'x'));
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    void *mapping = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    ASSERT_NE(mapping, MAP_FAILED);
    EXPECT_TRUE(check.run());
    EXPECT_TRUE(check.run());
    munmap(mapping, 4096);
    EXPECT_EQ(check.found_list_text(), before + boost::nowide::widen(boost::filesystem::canonical(path).string()) + L"\n");
    // Found paths stay listed after the library is gone.
    EXPECT_TRUE(check.run());
}

} // namespace
} // namespace Zintra
