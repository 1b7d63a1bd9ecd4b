// The zip archive record and the reader/writer calls that archive code is
// written against, served by libzip. A zero-filled record is an empty,
// unopened archive; the record keeps the last error code of the calls on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace Zintra {

enum mz_zip_mode {
    MZ_ZIP_MODE_INVALID = 0,
    MZ_ZIP_MODE_READING = 1,
    MZ_ZIP_MODE_WRITING = 2,
    MZ_ZIP_MODE_WRITING_HAS_BEEN_FINALIZED = 3
};

enum mz_zip_error {
    MZ_ZIP_NO_ERROR = 0,
    MZ_ZIP_UNDEFINED_ERROR,
    MZ_ZIP_TOO_MANY_FILES,
    MZ_ZIP_FILE_TOO_LARGE,
    MZ_ZIP_UNSUPPORTED_METHOD,
    MZ_ZIP_UNSUPPORTED_ENCRYPTION,
    MZ_ZIP_UNSUPPORTED_FEATURE,
    MZ_ZIP_FAILED_FINDING_CENTRAL_DIR,
    MZ_ZIP_NOT_AN_ARCHIVE,
    MZ_ZIP_INVALID_HEADER_OR_CORRUPTED,
    MZ_ZIP_UNSUPPORTED_MULTIDISK,
    MZ_ZIP_DECOMPRESSION_FAILED,
    MZ_ZIP_COMPRESSION_FAILED,
    MZ_ZIP_UNEXPECTED_DECOMPRESSED_SIZE,
    MZ_ZIP_CRC_CHECK_FAILED,
    MZ_ZIP_UNSUPPORTED_CDIR_SIZE,
    MZ_ZIP_ALLOC_FAILED,
    MZ_ZIP_FILE_OPEN_FAILED,
    MZ_ZIP_FILE_CREATE_FAILED,
    MZ_ZIP_FILE_WRITE_FAILED,
    MZ_ZIP_FILE_READ_FAILED,
    MZ_ZIP_FILE_CLOSE_FAILED,
    MZ_ZIP_FILE_SEEK_FAILED,
    MZ_ZIP_FILE_STAT_FAILED,
    MZ_ZIP_INVALID_PARAMETER,
    MZ_ZIP_INVALID_FILENAME,
    MZ_ZIP_BUF_TOO_SMALL,
    MZ_ZIP_INTERNAL_ERROR,
    MZ_ZIP_FILE_NOT_FOUND,
    MZ_ZIP_ARCHIVE_TOO_LARGE,
    MZ_ZIP_VALIDATION_FAILED,
    MZ_ZIP_WRITE_CALLBACK_FAILED
};

// Compression levels of entries: 0 stores, 1 to 9 deflate, 10 deflates hardest.
enum mz_zip_level {
    MZ_NO_COMPRESSION   = 0,
    MZ_DEFAULT_LEVEL    = 6,
    MZ_UBER_COMPRESSION = 10
};

// Lookup flags; without MZ_ZIP_FLAG_CASE_SENSITIVE names compare ignoring letter case.
// With MZ_ZIP_FLAG_INFLATE_AHEAD an extraction to a callback inflates a large
// entry on a thread of its own while the callback consumes it; for a caller
// that runs alone, not for one of many parallel tasks.
enum mz_zip_flags {
    MZ_ZIP_FLAG_CASE_SENSITIVE = 0x0100,
    MZ_ZIP_FLAG_INFLATE_AHEAD  = 0x10000
};

// Bit 11 of an entry's general purpose flags: its stored name is UTF-8.
constexpr std::uint16_t MZ_ZIP_GENERAL_PURPOSE_BIT_FLAG_UTF8 = 0x0800;

// The central directory's record of one entry.
struct mz_zip_archive_file_stat
{
    std::uint32_t m_file_index  = 0;
    std::uint16_t m_bit_flag    = 0;
    std::uint16_t m_method      = 0;
    std::uint32_t m_crc32       = 0;
    std::uint64_t m_comp_size   = 0;
    std::uint64_t m_uncomp_size = 0;
    bool          m_is_directory = false;
    // The stored name, byte for byte; longer names are cut at 511 bytes.
    char          m_filename[512] = {};
    // The extra field as the central directory stores it.
    std::string   m_central_extra;
};

// Receives the bytes of an extracted entry piece by piece, with the offset of
// the piece in the entry; a result other than n stops the extraction.
using mz_file_write_func = std::size_t (*)(void *opaque, std::uint64_t offset, const void *buf, std::size_t n);

// The libzip handles and the C file behind an open archive.
struct ZipRecordState;

struct mz_zip_archive
{
    mz_zip_mode      m_zip_mode;
    mz_zip_error     m_last_error;
    ZipRecordState  *m_pState;
};

// Starts reading the archive held in an open file. The file stays the
// caller's: ending the reader never closes it.
bool mz_zip_reader_init_cfile(mz_zip_archive *archive, FILE *file, std::uint64_t archive_size, unsigned flags);
// Starts writing an archive to an open file; the archive reaches the file
// when it is finalised.
bool mz_zip_writer_init_cfile(mz_zip_archive *archive, FILE *file, unsigned flags);

// Starts reading an archive held in memory; the bytes stay the caller's and
// must outlive the reader.
bool mz_zip_reader_init_mem(mz_zip_archive *archive, const void *data, std::size_t size, unsigned flags);
// Starts writing an archive to the named file, which is written when the
// archive is finalised; entries from files are read from disk only then.
bool mz_zip_writer_init_file(mz_zip_archive *archive, const std::string &path);
// Starts writing an archive in memory.
bool mz_zip_writer_init_heap(mz_zip_archive *archive, std::size_t initial_allocation);

std::size_t mz_zip_reader_get_num_files(mz_zip_archive *archive);
// The entry's index, or -1. Only the name is compared.
int  mz_zip_reader_locate_file(mz_zip_archive *archive, const char *name, unsigned flags);
bool mz_zip_reader_file_stat(mz_zip_archive *archive, std::uint32_t index, mz_zip_archive_file_stat *stat);
// Fails, with MZ_ZIP_BUF_TOO_SMALL, unless the buffer holds the whole entry;
// never writes more than the entry's declared size.
bool mz_zip_reader_extract_to_mem(mz_zip_archive *archive, std::uint32_t index, void *buf, std::size_t buf_size, unsigned flags);
bool mz_zip_reader_extract_to_callback(mz_zip_archive *archive, std::uint32_t index, mz_file_write_func write, void *opaque,
                                       unsigned flags);
bool mz_zip_reader_extract_to_file(mz_zip_archive *archive, std::uint32_t index, const std::string &path, unsigned flags);

bool mz_zip_writer_add_mem(mz_zip_archive *archive, const char *name, const void *data, std::size_t size, unsigned level_and_flags);
// The file is read when the archive is finalised.
bool mz_zip_writer_add_file(mz_zip_archive *archive, const char *name, const std::string &source_path, unsigned level_and_flags);
// Copies the reader's entry, still compressed, under its own name.
bool mz_zip_writer_add_from_zip_reader(mz_zip_archive *archive, mz_zip_archive *source, std::uint32_t source_index);
bool mz_zip_writer_finalize_archive(mz_zip_archive *archive);
// Finalises an archive written in memory and hands over its bytes.
bool mz_zip_writer_finalize_heap_archive(mz_zip_archive *archive, std::string &bytes);

// Free the archive's state. False (invalid parameter) when the archive is
// not in the matching mode.
bool mz_zip_reader_end(mz_zip_archive *archive);
bool mz_zip_writer_end(mz_zip_archive *archive);

// The open file the archive works on, or null.
FILE *mz_zip_get_cfile(mz_zip_archive *archive);
mz_zip_error mz_zip_get_last_error(mz_zip_archive *archive);
mz_zip_error mz_zip_set_last_error(mz_zip_archive *archive, mz_zip_error error);

} // namespace Zintra
