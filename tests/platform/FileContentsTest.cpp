#include "platform/FileContents.hpp"

#include "helpers/TempFolder.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

TEST(FileContents, Md5InUpperCaseHex)
{
    test::TempFolder dir;
    const struct { std::string bytes, digest; } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {std::string(200000, 'a'), ""},
    };
    std::string digest;
    for (const auto &t : cases) {
        ASSERT_TRUE(file_md5_hex(dir.write("f", t.bytes), digest));
        ASSERT_EQ(digest.size(), 32u);
        if (!t.digest.empty()) {
            EXPECT_EQ(digest, t.digest);
        }
    }
    EXPECT_THROW(file_md5_hex(dir.file("missing"), digest), boost::filesystem::filesystem_error);
}

TEST(FileContents, WholeFileRoundTrip)
{
    test::TempFolder dir;
    const std::string bytes("line\r\n\0binary\xff", 15);
    write_string_to_file(dir.path() / "f.bin", bytes);
    write_string_to_file(dir.path() / "f.bin", bytes); // truncates, never appends
    std::string read;
    read_file_to_string(dir.path() / "f.bin", read);
    EXPECT_EQ(read, bytes);

    EXPECT_ANY_THROW(read_file_to_string(dir.path() / "missing", read));
    EXPECT_ANY_THROW(write_string_to_file(dir.path() / "no/folder/f", bytes));
}

} // namespace
} // namespace Zintra
