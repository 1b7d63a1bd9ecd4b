#include "platform/InjectedLibraryCheck.hpp"

#include "helpers/TempFolder.hpp"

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

// A file named like a listed library, mapped into the process while alive.
class MappedListedLibrary
{
public:
    MappedListedLibrary()
    {
        m_path = m_dir.write("amhook.dll", std::string(4096, 'x'));
        const int fd = ::open(m_path.c_str(), O_RDONLY);
        if (fd >= 0) {
            m_mapping = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, fd, 0);
            ::close(fd);
        }
    }
    ~MappedListedLibrary()
    {
        if (mapped())
            munmap(m_mapping, 4096);
    }
    bool mapped() const { return m_mapping != MAP_FAILED; }
    std::wstring canonical_path() const { return boost::nowide::widen(boost::filesystem::canonical(m_path).string()); }

private:
    test::TempFolder m_dir;
    std::string      m_path;
    void            *m_mapping = MAP_FAILED;
};

TEST(InjectedLibraryCheck, FindsAMappedListedLibraryOnce)
{
    InjectedLibraryCheck &check = InjectedLibraryCheck::instance();
    check.run();
    const std::wstring before = check.found_list_text();

    std::wstring path;
    {
        MappedListedLibrary library;
        ASSERT_TRUE(library.mapped());
        path = library.canonical_path();
        EXPECT_TRUE(check.run());
        EXPECT_TRUE(check.run());
    }
    EXPECT_EQ(check.found_list_text(), before + path + L"\n");
    // Found paths stay listed after the library is gone.
    EXPECT_TRUE(check.run());
}

TEST(InjectedLibraryCheck, WarnsInABoxOnlyWhenThereIsOne)
{
    InjectedLibraryCheck &check = InjectedLibraryCheck::instance();
    MappedListedLibrary library;
    ASSERT_TRUE(library.mapped());
    ASSERT_TRUE(check.run());

    int boxes = 0;
    check.report([&](const std::wstring &title, const std::wstring &text) {
        ++boxes;
        EXPECT_EQ(title, L"Warning");
        EXPECT_EQ(text, check.warning_text());
    });
    EXPECT_EQ(boxes, 1);

    const std::wstring text = check.warning_text();
    EXPECT_TRUE(text.starts_with(L"Following DLLs have been injected into the KivoSlicer process:\n\n" + check.found_list_text() +
                                 L"\n\nKivoSlicer is known to not run correctly"));
    EXPECT_TRUE(text.ends_with(L"which makes KivoSlicer to crash on a secondary monitor"));
    EXPECT_NE(text.find(library.canonical_path()), std::wstring::npos);

    // Without a window the warning only goes to the log and nothing waits.
    check.report({});
}

} // namespace
} // namespace Zintra
