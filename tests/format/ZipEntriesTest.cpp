#include "format/ZipArchive.hpp"
#include "format/ZipStagedEntry.hpp"

#include "../helpers/TempFolder.hpp"
#include "HandMadeZip.hpp"

#include <gtest/gtest.h>

#include <zlib.h>

#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace Zintra {
namespace {

std::string read_entry(mz_zip_archive &archive, const char *name)
{
    const int index = mz_zip_reader_locate_file(&archive, name, 0);
    mz_zip_archive_file_stat stat;
    if (index < 0 || !mz_zip_reader_file_stat(&archive, std::uint32_t(index), &stat))
        return "<missing>";
    std::string bytes(std::size_t(stat.m_uncomp_size), '\0');
    return mz_zip_reader_extract_to_mem(&archive, stat.m_file_index, bytes.data(), bytes.size(), 0) ? bytes : "<failed>";
}

std::string text_of_size(std::size_t size)
{
    std::string text;
    for (std::size_t i = 0; text.size() < size; ++i)
        text += "line " + std::to_string(i * 2654435761u % 1000003) + "\n";
    text.resize(size);
    return text;
}

TEST(ZipEntries, StreamedEntriesFromManyThreadsReadBackWhole)
{
    test::TempFolder dir;
    const std::string path = dir.file("streamed.zip");
    // One entry larger than what stays in memory, so that it goes through a temporary file.
    const std::vector<std::string> texts = {text_of_size(12u << 20), text_of_size(1000), std::string(), text_of_size(70000)};
    ZipArchive writer;
    ASSERT_TRUE(open_zip_writer(&writer.arch, path));
    std::mutex lock;
    std::vector<std::thread> threads;
    std::vector<int> results(texts.size(), 0);
    for (std::size_t i = 0; i < texts.size(); ++i)
        threads.emplace_back([&, i] {
            ZipStagedEntry entry;
            bool ok = entry.open(&writer.arch, "part_" + std::to_string(i) + ".txt", ZipStagedEntry::max_size_zip64, i == 3 ? 0 : 6);
            for (std::size_t at = 0; ok && at < texts[i].size(); at += 65536)
                ok = entry.write(texts[i].data() + at, std::min<std::size_t>(65536, texts[i].size() - at));
            results[i] = entry.finish(&lock) && ok;
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(results, std::vector<int>(texts.size(), 1));
    ASSERT_TRUE(mz_zip_writer_finalize_archive(&writer.arch));
    ASSERT_TRUE(close_zip_writer(&writer.arch));

    ZipArchive reader;
    ASSERT_TRUE(open_zip_reader(&reader.arch, path));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string name = "PART_" + std::to_string(i) + ".TXT"; // lookup ignores letter case
        EXPECT_EQ(read_entry(reader.arch, name.c_str()), texts[i]) << i;
    }
    mz_zip_archive_file_stat stat;
    ASSERT_TRUE(mz_zip_reader_file_stat(&reader.arch, std::uint32_t(mz_zip_reader_locate_file(&reader.arch, "part_3.txt", 0)), &stat));
    EXPECT_EQ(stat.m_comp_size, stat.m_uncomp_size) << "level 0 stores";
    EXPECT_EQ(mz_zip_reader_locate_file(&reader.arch, "PART_1.TXT", MZ_ZIP_FLAG_CASE_SENSITIVE), -1);
    close_zip_reader(&reader.arch);
}

struct Collected
{
    std::string bytes;
    std::size_t stop_after = std::size_t(-1);
    bool        throw_instead = false;
};

std::size_t collect(void *opaque, std::uint64_t offset, const void *buf, std::size_t n)
{
    auto &out = *static_cast<Collected *>(opaque);
    if (offset != out.bytes.size())
        return 0;
    if (out.bytes.size() >= out.stop_after) {
        if (out.throw_instead)
            throw std::runtime_error("receiver gave up");
        return 0;
    }
    out.bytes.append(static_cast<const char *>(buf), n);
    return n;
}

TEST(ZipEntries, InflatingAheadDeliversInOrderAndStopsWithItsReceiver)
{
    const std::string text = text_of_size(9u << 20);
    ZipArchive writer;
    ASSERT_TRUE(mz_zip_writer_init_heap(&writer.arch, 0));
    ASSERT_TRUE(mz_zip_writer_add_mem(&writer.arch, "big.txt", text.data(), text.size(), 6));
    std::string bytes;
    ASSERT_TRUE(mz_zip_writer_finalize_heap_archive(&writer.arch, bytes));
    mz_zip_writer_end(&writer.arch);
    ZipArchive reader;
    ASSERT_TRUE(mz_zip_reader_init_mem(&reader.arch, bytes.data(), bytes.size(), 0));
    Collected whole;
    EXPECT_TRUE(mz_zip_reader_extract_to_callback(&reader.arch, 0, collect, &whole, MZ_ZIP_FLAG_INFLATE_AHEAD));
    EXPECT_EQ(whole.bytes, text);
    Collected stopping;
    stopping.stop_after = 1;
    EXPECT_FALSE(mz_zip_reader_extract_to_callback(&reader.arch, 0, collect, &stopping, MZ_ZIP_FLAG_INFLATE_AHEAD));
    EXPECT_EQ(reader.arch.m_last_error, MZ_ZIP_WRITE_CALLBACK_FAILED);
    Collected throwing;
    throwing.stop_after    = 1;
    throwing.throw_instead = true;
    EXPECT_THROW(mz_zip_reader_extract_to_callback(&reader.arch, 0, collect, &throwing, MZ_ZIP_FLAG_INFLATE_AHEAD), std::runtime_error);
    mz_zip_reader_end(&reader.arch);
}

TEST(ZipEntries, StreamedEntryRefusesToGrowPastItsMaximum)
{
    ZipArchive writer;
    ASSERT_TRUE(mz_zip_writer_init_heap(&writer.arch, 1024));
    ZipStagedEntry entry;
    ASSERT_TRUE(entry.open(&writer.arch, "small.txt", 10, 6));
    EXPECT_TRUE(entry.write("0123456789", 10));
    EXPECT_FALSE(entry.write("x", 1));
    EXPECT_FALSE(entry.finish());
    std::string bytes;
    ASSERT_TRUE(mz_zip_writer_finalize_heap_archive(&writer.arch, bytes));
    mz_zip_writer_end(&writer.arch);
    ZipArchive reader;
    ASSERT_TRUE(mz_zip_reader_init_mem(&reader.arch, bytes.data(), bytes.size(), 0));
    EXPECT_EQ(mz_zip_reader_get_num_files(&reader.arch), 0u);
    mz_zip_reader_end(&reader.arch);
}

TEST(ZipEntries, InMemoryArchiveEntryCopiesCompressedIntoAFile)
{
    const std::string text = text_of_size(300000);
    ZipArchive memory;
    ASSERT_TRUE(mz_zip_writer_init_heap(&memory.arch, 1 << 20));
    ASSERT_TRUE(mz_zip_writer_add_mem(&memory.arch, "3D/Objects/a.model", text.data(), text.size(), 6));
    std::string bytes;
    ASSERT_TRUE(mz_zip_writer_finalize_heap_archive(&memory.arch, bytes));
    mz_zip_writer_end(&memory.arch);

    test::TempFolder dir;
    ZipArchive source, target;
    ASSERT_TRUE(mz_zip_reader_init_mem(&source.arch, bytes.data(), bytes.size(), 0));
    ASSERT_TRUE(open_zip_writer(&target.arch, dir.file("copy.zip")));
    ASSERT_TRUE(mz_zip_writer_add_from_zip_reader(&target.arch, &source.arch, 0));
    mz_zip_reader_end(&source.arch); // the copy no longer needs its source
    ASSERT_TRUE(mz_zip_writer_finalize_archive(&target.arch));
    close_zip_writer(&target.arch);

    ZipArchive reader;
    ASSERT_TRUE(open_zip_reader(&reader.arch, dir.file("copy.zip")));
    EXPECT_EQ(read_entry(reader.arch, "3D/Objects/a.model"), text);
    close_zip_reader(&reader.arch);
}

TEST(ZipEntries, FilesAreStoredOrDeflatedAndMissingOnesRefused)
{
    test::TempFolder dir;
    const std::string text = text_of_size(50000);
    const std::string source = dir.write("source.bin", text);
    ZipArchive writer;
    ASSERT_TRUE(open_zip_writer(&writer.arch, dir.file("files.zip")));
    EXPECT_TRUE(mz_zip_writer_add_file(&writer.arch, "stored.mp4", source, MZ_NO_COMPRESSION));
    EXPECT_TRUE(mz_zip_writer_add_file(&writer.arch, "deflated.MP4", source, MZ_DEFAULT_LEVEL));
    EXPECT_FALSE(mz_zip_writer_add_file(&writer.arch, "missing", dir.file("missing.bin"), MZ_DEFAULT_LEVEL));
    EXPECT_EQ(writer.arch.m_last_error, MZ_ZIP_FILE_OPEN_FAILED);
    ASSERT_TRUE(mz_zip_writer_finalize_archive(&writer.arch));
    close_zip_writer(&writer.arch);
    ZipArchive reader;
    ASSERT_TRUE(open_zip_reader(&reader.arch, dir.file("files.zip")));
    mz_zip_archive_file_stat stored, deflated;
    mz_zip_reader_file_stat(&reader.arch, 0, &stored);
    mz_zip_reader_file_stat(&reader.arch, 1, &deflated);
    EXPECT_EQ(stored.m_comp_size, text.size());
    EXPECT_LT(deflated.m_comp_size, text.size());
    EXPECT_EQ(read_entry(reader.arch, "deflated.mp4"), text);
    const std::string out = dir.file("out.bin");
    ASSERT_TRUE(mz_zip_reader_extract_to_file(&reader.arch, 1, out, 0));
    std::ifstream in(out, std::ios::binary);
    const std::string back{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(back, text);
    std::string small(10, '\0');
    EXPECT_FALSE(mz_zip_reader_extract_to_mem(&reader.arch, 0, small.data(), small.size(), 0));
    EXPECT_EQ(reader.arch.m_last_error, MZ_ZIP_BUF_TOO_SMALL);
    close_zip_reader(&reader.arch);
}

TEST(ZipEntries, StatisticsCarryTheNameFlagAndTheCentralExtraField)
{
    const std::string extra = test::unicode_path_extra("Auxiliaries/\xC3\xBC" "ber.txt");
    const std::string bytes = test::hand_made_archive("Auxiliaries/\x81" "ber.txt", 0, extra, "payload");
    ZipArchive reader;
    ASSERT_TRUE(mz_zip_reader_init_mem(&reader.arch, bytes.data(), bytes.size(), 0));
    mz_zip_archive_file_stat stat;
    ASSERT_TRUE(mz_zip_reader_file_stat(&reader.arch, 0, &stat));
    EXPECT_EQ(std::string(stat.m_filename), "Auxiliaries/\x81" "ber.txt");
    EXPECT_EQ(stat.m_bit_flag & MZ_ZIP_GENERAL_PURPOSE_BIT_FLAG_UTF8, 0);
    EXPECT_EQ(stat.m_central_extra, extra);
    EXPECT_EQ(read_entry(reader.arch, "auxiliaries/\x81" "ber.txt"), "payload");
    mz_zip_reader_end(&reader.arch);

    const std::string flagged = test::hand_made_archive("a.txt", MZ_ZIP_GENERAL_PURPOSE_BIT_FLAG_UTF8, "", "x");
    ASSERT_TRUE(mz_zip_reader_init_mem(&reader.arch, flagged.data(), flagged.size(), 0));
    ASSERT_TRUE(mz_zip_reader_file_stat(&reader.arch, 0, &stat));
    EXPECT_EQ(stat.m_bit_flag & MZ_ZIP_GENERAL_PURPOSE_BIT_FLAG_UTF8, MZ_ZIP_GENERAL_PURPOSE_BIT_FLAG_UTF8);
    mz_zip_reader_end(&reader.arch);
}

std::size_t count_bytes(void *opaque, std::uint64_t, const void *, std::size_t n)
{
    *static_cast<std::size_t *>(opaque) += n;
    return n;
}

TEST(ZipEntries, AnEntryNeverYieldsMoreThanItDeclares)
{
    const std::string data = text_of_size(200000);
    std::string deflated(compressBound(uLong(data.size())), '\0');
    z_stream zs{};
    deflateInit2(&zs, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    zs.next_in   = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    zs.avail_in  = uInt(data.size());
    zs.next_out  = reinterpret_cast<Bytef *>(deflated.data());
    zs.avail_out = uInt(deflated.size());
    deflate(&zs, Z_FINISH);
    deflated.resize(zs.total_out);
    deflateEnd(&zs);
    const std::string bomb = test::hand_made_archive("small.txt", 0, "", data, deflated, 1000);
    ZipArchive reader;
    ASSERT_TRUE(mz_zip_reader_init_mem(&reader.arch, bomb.data(), bomb.size(), 0));
    std::size_t delivered = 0;
    EXPECT_FALSE(mz_zip_reader_extract_to_callback(&reader.arch, 0, count_bytes, &delivered, 0));
    EXPECT_LE(delivered, 1000u);
    std::string buffer(1000, '\0');
    EXPECT_FALSE(mz_zip_reader_extract_to_mem(&reader.arch, 0, buffer.data(), buffer.size(), 0));
    mz_zip_reader_end(&reader.arch);
}

} // namespace
} // namespace Zintra
