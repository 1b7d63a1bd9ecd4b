#include "launcher/LauncherArguments.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

std::vector<std::u16string> texts_of(const LauncherArguments &arguments)
{
    std::vector<std::u16string> texts;
    for (int i = 0; i < arguments.count(); ++i)
        texts.emplace_back(arguments.vector()[i]);
    return texts;
}

TEST(LauncherArguments, ProgramPathAloneIsOneEntryAndTheNull)
{
    const char *argv[] = {"/opt/tolvar-slicer", nullptr};
    const LauncherArguments arguments(1, argv);
    ASSERT_EQ(arguments.count(), 1);
    EXPECT_EQ(std::u16string(arguments.vector()[0]), u"/opt/tolvar-slicer");
    EXPECT_EQ(arguments.vector()[1], nullptr);
    EXPECT_FALSE(arguments.force_software_renderer());
}

TEST(LauncherArguments, SwitchesArePassedOnAndTheLastOneWins)
{
    const struct { std::vector<const char *> argv; bool force; } cases[] = {
        {{"p", "--sw-renderer"}, true},
        {{"p", "--sw-renderer", "--no-sw-renderer"}, false},
        {{"p", "--no-sw-renderer", "--sw-renderer"}, true},
        {{"p", "--SW-RENDERER"}, false},
        {{"p", "--sw-renderer=1"}, false},
        {{"p", "-sw-renderer"}, false},
        {{"--sw-renderer"}, false}, // the program path is never a switch
    };
    for (const auto &c : cases) {
        const LauncherArguments arguments(int(c.argv.size()), c.argv.data());
        EXPECT_EQ(arguments.force_software_renderer(), c.force) << c.argv.back();
        EXPECT_EQ(arguments.count(), int(c.argv.size()));
    }
}

TEST(LauncherArguments, EachArgumentInItsOwnBufferInOrder)
{
    const char *argv[] = {"p", "--sw-renderer", "m.stl", "", "--info", "\xE6\x9C\x88.stl"};
    const LauncherArguments arguments(6, argv);
    EXPECT_EQ(texts_of(arguments),
              (std::vector<std::u16string>{u"p", u"--sw-renderer", u"m.stl", u"", u"--info", u"\u6708.stl"}));
    EXPECT_EQ(arguments.vector()[6], nullptr);
    for (int i = 0; i + 1 < arguments.count(); ++i)
        EXPECT_NE(arguments.vector()[i], arguments.vector()[i + 1]);
}

} // namespace
} // namespace Zintra
