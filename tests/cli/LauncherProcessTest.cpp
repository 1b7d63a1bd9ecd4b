// The launcher as a child process, beside stand-in slicer libraries: what
// reaches the library's entry, the renderer choice and the failure codes.
#include "ChildProcess.hpp"
#include "helpers/TempFolder.hpp"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <cstdio>

namespace Zintra {
namespace {

namespace fs = boost::filesystem;

class LauncherProcess : public ::testing::Test
{
protected:
    // A copy of the launcher with the given library beside it (none when empty).
    fs::path install(const char *library)
    {
        const fs::path launcher = m_folder.path() / "tolvar-slicer";
        fs::copy_file(ZINTRA_LAUNCHER_PATH, launcher);
        if (*library != '\0')
            fs::copy_file(library, m_folder.path() / "libtolvar-slicer.so");
        return launcher;
    }

    test::ChildResult run(const fs::path &launcher, const std::vector<std::string> &arguments,
                          std::map<std::string, std::string> environment = {})
    {
        environment.emplace("ZINTRA_TEST_RECORD", m_folder.file("record"));
        environment.emplace("LIBGL_ALWAYS_SOFTWARE", "");
        return test::run_child(launcher, arguments, m_folder.path(), environment);
    }

    std::string record() const { return test::read_file(m_folder.file("record")); }

    test::TempFolder m_folder;
};

// The stand-in's line for one argument: its UTF-16 units in hex.
std::string argument_line(const std::u16string &units)
{
    std::string line = "arg";
    char        unit[8];
    for (const char16_t c : units) {
        std::snprintf(unit, sizeof(unit), " %04x", unsigned(c));
        line += unit;
    }
    return line + "\n";
}

TEST_F(LauncherProcess, EveryArgumentReachesTheEntryInOrder)
{
    const fs::path launcher = install(ZINTRA_RECORDING_LIBRARY_PATH);
    const test::ChildResult result =
        run(launcher, {"--sw-renderer", "m.stl", "--info", "", "\xE6\x9C\x88", "m\xFF.stl", "\xF0\x9F\x98\x80"});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string path = launcher.string();
    EXPECT_EQ(record(), "argc 8\n" + argument_line(std::u16string(path.begin(), path.end())) +
                            argument_line(u"--sw-renderer") + argument_line(u"m.stl") + argument_line(u"--info") +
                            argument_line(u"") + argument_line(u"\u6708") + argument_line(u"m\uFFFD.stl") +
                            argument_line(u"\U0001F600") + "terminated yes\nsoftware 1\n");
}

TEST_F(LauncherProcess, ResultBecomesTheExitStatus)
{
    const fs::path launcher = install(ZINTRA_RECORDING_LIBRARY_PATH);
    const struct { const char *code; int status; } cases[] = {{"0", 0}, {"7", 7}, {"-2", 254}, {"-11", 245}};
    for (const auto &c : cases)
        EXPECT_EQ(run(launcher, {"--sw-renderer"}, {{"ZINTRA_TEST_EXIT_CODE", c.code}}).status, c.status) << c.code;
}

TEST_F(LauncherProcess, ForcedSoftwareRendererSkipsTheProbe)
{
    const fs::path launcher = install(ZINTRA_RECORDING_LIBRARY_PATH);
    const test::ChildResult result = run(launcher, {"--no-sw-renderer", "--sw-renderer"});
    EXPECT_EQ(result.status, 0);
    // No system library was opened, so there is none to release.
    EXPECT_EQ(result.err.find("System OpenGL library"), std::string::npos) << result.err;
    EXPECT_NE(record().find("software 1\n"), std::string::npos);
}

TEST_F(LauncherProcess, WithoutADisplayTheProbeFailsAndSoftwareIsUsed)
{
    const fs::path launcher = install(ZINTRA_RECORDING_LIBRARY_PATH);
    const test::ChildResult result = run(launcher, {"--sw-renderer", "--no-sw-renderer"}, {{"DISPLAY", ":4711"}});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.err.find("System OpenGL library released"), std::string::npos) << result.err;
    EXPECT_NE(record().find("software 1\n"), std::string::npos);
}

TEST_F(LauncherProcess, OnADisplayTheSystemOpenGLIsKept)
{
    const fs::path xvfb_run = "/usr/bin/xvfb-run";
    if (!fs::exists(xvfb_run))
        GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path launcher = install(ZINTRA_RECORDING_LIBRARY_PATH);
    // The system OpenGL driver keeps memory to the end of the process, which a
    // sanitizer build would report as the launcher's leak.
    const test::ChildResult result =
        test::run_child(xvfb_run, {"-a", launcher.string(), "--info"}, m_folder.path(),
                        {{"ZINTRA_TEST_RECORD", m_folder.file("record")}, {"LIBGL_ALWAYS_SOFTWARE", ""},
                         {"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("software OpenGL renderer"), std::string::npos) << result.err;
    EXPECT_NE(record().find("software \n"), std::string::npos) << record();
}

TEST_F(LauncherProcess, MissingLibraryOrEntryExitsWithMinusOne)
{
    const fs::path alone = install("");
    const test::ChildResult missing = run(alone, {"--sw-renderer", "--help"});
    EXPECT_EQ(missing.status, 255);
    EXPECT_NE(missing.err.find("libtolvar-slicer.so was not loaded"), std::string::npos) << missing.err;

    fs::remove(alone);
    const fs::path entryless = install(ZINTRA_ENTRYLESS_LIBRARY_PATH);
    const test::ChildResult no_entry = run(entryless, {"--sw-renderer", "--help"});
    EXPECT_EQ(no_entry.status, 255);
    EXPECT_NE(no_entry.err.find("could not locate the function kivoslicer_main"), std::string::npos) << no_entry.err;
}

} // namespace
} // namespace Zintra
