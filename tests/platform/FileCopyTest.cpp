#include "platform/FileCopy.hpp"

#include "platform/Exception.hpp"
#include "platform/DataPaths.hpp"
#include "platform/FileContents.hpp"
#include "helpers/TempFolder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace Zintra {
namespace {

namespace fs = boost::filesystem;

std::string contents(const fs::path &path)
{
    std::string text;
    read_file_to_string(path, text);
    return text;
}

std::set<std::string> tree(const fs::path &root)
{
    std::set<std::string> names;
    for (fs::recursive_directory_iterator it(root), end; it != end; ++it)
        names.insert(it->path().lexically_relative(root).generic_string());
    return names;
}

TEST(CopyFile, ReplacesTargetOrReportsTheErrorNumber)
{
    test::TempFolder dir;
    const std::string from = dir.write("a.txt", "new");
    const std::string to   = dir.write("b.txt", "old old");
    for (bool check : {false, true}) {
        std::string error = "untouched";
        EXPECT_EQ(copy_file_winapi(from, to, error, check), SUCCESS);
        EXPECT_EQ(error, "untouched");
        EXPECT_EQ(contents(to), "new");
        EXPECT_EQ(copy_file_winapi(dir.file("missing"), to, error, check), FAIL_COPY_FILE);
        EXPECT_EQ(error, "Error: 2");
    }
}

TEST(CopyFile, WithPermissionsMakesTheTargetWritable)
{
    test::TempFolder dir;
    const std::string from = dir.write("a.txt", "data");
    const std::string to   = dir.write("b.txt", "old");
    fs::permissions(to, fs::owner_read);
    std::string error;
    EXPECT_EQ(copy_file_with_permissions(from, to, error), SUCCESS);
    EXPECT_EQ(contents(to), "data");
    EXPECT_EQ(fs::status(to).permissions(), fs::owner_read | fs::owner_write | fs::group_read | fs::others_read);

    EXPECT_EQ(copy_file_with_permissions(dir.file("missing"), to, error), FAIL_COPY_FILE);
    EXPECT_FALSE(error.empty());
}

TEST(CopyDirectory, CopiesTreeSkipsFilteredNamesAndReplacesTarget)
{
    test::TempFolder dir;
    dir.write("src/a.ini", "a");
    dir.write("src/skip.me", "x");
    dir.write("src/sub/b.ini", "b");
    dir.write("src/sub/skip.me", "y");
    dir.write("dst/stale.txt", "old");
    std::set<std::string> filtered;
    copy_directory_recursively(dir.path() / "src", dir.path() / "dst", [&](const std::string &name) {
        filtered.insert(name);
        return name == "skip.me";
    });
    EXPECT_EQ(tree(dir.path() / "dst"), (std::set<std::string>{"a.ini", "sub", "sub/b.ini"}));
    EXPECT_EQ(contents(dir.path() / "dst/sub/b.ini"), "b");
    // The filter sees bare file names, never folders.
    EXPECT_EQ(filtered, (std::set<std::string>{"a.ini", "skip.me", "b.ini"}));

    // Without a filter everything is copied, into a target that did not exist.
    copy_directory_recursively(dir.path() / "src", dir.path() / "new/deep");
    EXPECT_EQ(tree(dir.path() / "new/deep").size(), 5u);
}

TEST(CopyDirectory, RefusesTargetsItMustNotDelete)
{
    test::TempFolder dir;
    dir.write("src/a.txt", "a");
    dir.write("data/TOLVAR-Slicer.conf", "{}");
    const fs::path src = dir.path() / "src";
    const char *home = std::getenv("HOME");
    std::vector<fs::path> targets = {"", "/", dir.path() / "data", src, src / "inner", dir.path(), dir.path() / "src/"};
    if (home && *home)
        targets.push_back(home);
    for (const fs::path &target : targets)
        EXPECT_THROW(copy_directory_recursively(src, target), CriticalException) << target;
    EXPECT_EQ(contents(dir.path() / "data/TOLVAR-Slicer.conf"), "{}");
    EXPECT_EQ(contents(src / "a.txt"), "a");
}

TEST(CopyDirectory, RefusesTheDataFolderAndFoldersHoldingIt)
{
    test::TempFolder dir;
    dir.write("src/a.txt", "a");
    dir.write("box/data/presets/p.json", "{}");
    const std::string previous = data_dir();
    set_data_dir((dir.path() / "box/data").string());
    for (const fs::path &target : {dir.path() / "box/data", dir.path() / "box/data/", dir.path() / "box/./data", dir.path() / "box"})
        EXPECT_THROW(copy_directory_recursively(dir.path() / "src", target), CriticalException) << target;
    EXPECT_EQ(contents(dir.path() / "box/data/presets/p.json"), "{}");
    // Beside the data folder and below it are ordinary targets.
    copy_directory_recursively(dir.path() / "src", dir.path() / "box/other");
    copy_directory_recursively(dir.path() / "src", dir.path() / "box/data/presets/copy");
    set_data_dir(previous);
    EXPECT_EQ(contents(dir.path() / "box/other/a.txt"), "a");
    EXPECT_EQ(contents(dir.path() / "box/data/presets/copy/a.txt"), "a");
}

TEST(CopyDirectory, UncopyableFileStopsTheCopy)
{
    test::TempFolder dir;
    dir.write("src/a.txt", "a");
    fs::create_symlink(dir.path() / "nowhere", dir.path() / "src/dangling");
    try {
        copy_directory_recursively(dir.path() / "src", dir.path() / "dst");
        FAIL() << "no exception";
    } catch (const CriticalException &e) {
        EXPECT_NE(std::string(e.what()).find("failed: Error: 2"), std::string::npos) << e.what();
    }
}

TEST(CompareFiles, Results)
{
    test::TempFolder dir;
    const std::string empty1 = dir.write("e1", ""), empty2 = dir.write("e2", "");
    const std::string a = dir.write("a", "abcdef"), b = dir.write("b", "abcdeX"), c = dir.write("c", "abc");
    const std::string a2 = dir.write("a2", "abcdef");
    const std::string missing = dir.file("missing");
    const struct { std::string src, copy; CopyResult expected; } cases[] = {
        {empty1, empty2, SUCCESS}, {a, a2, SUCCESS}, {a, b, FAIL_FILES_DIFFERENT}, {a, c, FAIL_FILES_DIFFERENT},
        {a, missing, FAIL_CHECK_TARGET_NOT_OPENED}, {missing, a, FAIL_CHECK_ORIGIN_NOT_OPENED},
    };
    for (const auto &t : cases)
        EXPECT_EQ(compare_file_contents(t.src, t.copy), t.expected) << t.src << " vs " << t.copy;
}

} // namespace
} // namespace Zintra
