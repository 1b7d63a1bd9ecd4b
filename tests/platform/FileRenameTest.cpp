#include "platform/FileRename.hpp"

#include "platform/FileContents.hpp"
#include "helpers/TempFolder.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace Zintra {
namespace {

TEST(RenameFile, ReplacesADestinationHeldOpen)
{
    test::TempFolder dir;
    const std::string from = dir.write("plate.gcode.part", "new");
    const std::string to   = dir.write("plate.gcode", "old");
    const int reader = ::open(to.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    EXPECT_FALSE(rename_file(from, to));
    std::string text;
    read_file_to_string(to, text);
    EXPECT_EQ(text, "new");
    EXPECT_FALSE(boost::filesystem::exists(from));
    // The reader keeps the file it opened.
    char old[4] = {};
    EXPECT_EQ(::read(reader, old, 3), 3);
    EXPECT_STREQ(old, "old");
    ::close(reader);
}

TEST(RenameFile, MissingSourceIsNoSuchFile)
{
    test::TempFolder dir;
    EXPECT_EQ(WindowsSupport::rename(dir.file("missing"), dir.file("to")), std::errc::no_such_file_or_directory);
}

TEST(RenameFile, ByHandleHonoursReplaceFlag)
{
    test::TempFolder dir;
    const std::string from = dir.write("a", "a");
    const std::string to   = dir.write("b", "b");
    const int handle = ::open(from.c_str(), O_RDONLY);
    ASSERT_GE(handle, 0);
    std::string path;
    EXPECT_FALSE(WindowsSupport::final_path_of_handle(handle, path));
    EXPECT_EQ(boost::filesystem::path(path), boost::filesystem::canonical(from));
    EXPECT_EQ(WindowsSupport::rename_by_handle(handle, to, false), std::errc::file_exists);
    EXPECT_FALSE(WindowsSupport::rename_by_handle(handle, to, true));
    ::close(handle);
    std::string text;
    read_file_to_string(to, text);
    EXPECT_EQ(text, "a");
}

} // namespace
} // namespace Zintra
