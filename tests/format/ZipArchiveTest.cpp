#include "format/ZipArchive.hpp"

#include "helpers/TempFolder.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace Zintra {
namespace {

bool fd_is_open(int fd) { return fcntl(fd, F_GETFD) != -1; }

std::string write_archive(const test::TempFolder &dir, const std::string &name)
{
    ZipArchive archive;
    const std::string path = dir.file(name);
    EXPECT_TRUE(open_zip_writer(&archive.arch, path));
    const std::string text = "solid cube";
    EXPECT_TRUE(mz_zip_writer_add_mem(&archive.arch, "3D/model.txt", text.data(), text.size(), 0));
    EXPECT_TRUE(mz_zip_writer_add_mem(&archive.arch, "Metadata/empty", nullptr, 0, 0));
    EXPECT_TRUE(mz_zip_writer_finalize_archive(&archive.arch));
    EXPECT_TRUE(close_zip_writer(&archive.arch));
    return path;
}

TEST(ZipArchive, WrittenArchiveReadsBackAndClosesItsFileOnce)
{
    test::TempFolder dir;
    const std::string path = write_archive(dir, "pack.zip");

    ZipArchive archive;
    ASSERT_TRUE(open_zip_reader(&archive.arch, path));
    EXPECT_EQ(mz_zip_reader_get_num_files(&archive.arch), 2u);
    FILE *file = mz_zip_get_cfile(&archive.arch);
    ASSERT_NE(file, nullptr);
    const int fd = fileno(file);
    EXPECT_TRUE(close_zip_reader(&archive.arch));
    EXPECT_FALSE(fd_is_open(fd));
    EXPECT_EQ(mz_zip_get_cfile(&archive.arch), nullptr);
    // A second close finds no file and is refused.
    EXPECT_FALSE(close_zip_reader(&archive.arch));
}

TEST(ZipArchive, NonAsciiPathOpensTheSameFile)
{
    test::TempFolder dir;
    const std::string path = write_archive(dir, "Würfel-立方体.3mf");
    ZipArchive archive;
    ASSERT_TRUE(open_zip_reader(&archive.arch, path));
    EXPECT_EQ(mz_zip_reader_get_num_files(&archive.arch), 2u);
    EXPECT_TRUE(close_zip_reader(&archive.arch));
}

TEST(ZipArchive, ArchiveWithoutEntriesIsStillAZipFile)
{
    test::TempFolder dir;
    ZipArchive writer;
    ASSERT_TRUE(open_zip_writer(&writer.arch, dir.file("empty.zip")));
    EXPECT_TRUE(mz_zip_writer_finalize_archive(&writer.arch));
    EXPECT_TRUE(close_zip_writer(&writer.arch));

    ZipArchive reader;
    ASSERT_TRUE(open_zip_reader(&reader.arch, dir.file("empty.zip")));
    EXPECT_EQ(mz_zip_reader_get_num_files(&reader.arch), 0u);
    EXPECT_TRUE(close_zip_reader(&reader.arch));
}

TEST(ZipArchive, OpenFailuresSetTheirCodesAndLeaveNoFileOpen)
{
    test::TempFolder dir;
    ZipArchive missing;
    EXPECT_FALSE(open_zip_reader(&missing.arch, dir.file("missing.zip")));
    EXPECT_EQ(mz_zip_get_last_error(&missing.arch), MZ_ZIP_FILE_OPEN_FAILED);
    EXPECT_EQ(zip_error_message(missing.arch.m_last_error), "file open failed");

    ZipArchive unwritable;
    EXPECT_FALSE(open_zip_writer(&unwritable.arch, dir.file("no/such/folder.zip")));
    EXPECT_EQ(unwritable.arch.m_last_error, MZ_ZIP_FILE_OPEN_FAILED);

    // The next descriptor the system hands out shows whether a file leaked.
    const int probe = dup(0);
    close(probe);
    for (const std::string &bytes : {std::string(), std::string("plain text, not an archive, long enough to look")}) {
        ZipArchive text;
        EXPECT_FALSE(open_zip_reader(&text.arch, dir.write("notes.zip", bytes)));
        EXPECT_EQ(text.arch.m_last_error, MZ_ZIP_NOT_AN_ARCHIVE);
        EXPECT_EQ(mz_zip_get_cfile(&text.arch), nullptr);
    }
    const int after = dup(0);
    close(after);
    EXPECT_EQ(after, probe);

    EXPECT_FALSE(open_zip_reader(nullptr, dir.file("x.zip")));
    EXPECT_FALSE(open_zip_writer(nullptr, dir.file("x.zip")));
}

TEST(ZipArchive, ClosingNothingOrAnUnopenedArchiveFails)
{
    EXPECT_FALSE(close_zip_reader(nullptr));
    EXPECT_FALSE(close_zip_writer(nullptr));
    ZipArchive unopened;
    EXPECT_FALSE(close_zip_reader(&unopened.arch));
    EXPECT_FALSE(close_zip_writer(&unopened.arch));
    EXPECT_EQ(unopened.arch.m_last_error, MZ_ZIP_INVALID_PARAMETER);
}

TEST(ZipArchive, ErrorMessages)
{
    const std::pair<int, const char *> cases[] = {
        {0, "no error"}, {7, "failed finding central directory"}, {8, "not a ZIP archive"},
        {17, "file open failed"}, {31, "write callback failed"}, {32, "unknown error"}, {-1, "unknown error"},
    };
    for (const auto &[code, text] : cases)
        EXPECT_EQ(zip_error_message(code), text) << code;
}

} // namespace
} // namespace Zintra
