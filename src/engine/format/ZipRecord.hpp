// The zip archive record and the reader/writer calls that archive code is
// written against, served by libzip. A zero-filled record is an empty,
// unopened archive; the record keeps the last error code of the calls on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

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

std::size_t mz_zip_reader_get_num_files(mz_zip_archive *archive);
bool mz_zip_writer_add_mem(mz_zip_archive *archive, const char *name, const void *data, std::size_t size, unsigned level_and_flags);
bool mz_zip_writer_finalize_archive(mz_zip_archive *archive);

// Free the archive's state. False (invalid parameter) when the archive is
// not in the matching mode.
bool mz_zip_reader_end(mz_zip_archive *archive);
bool mz_zip_writer_end(mz_zip_archive *archive);

// The open file the archive works on, or null.
FILE *mz_zip_get_cfile(mz_zip_archive *archive);
mz_zip_error mz_zip_get_last_error(mz_zip_archive *archive);
mz_zip_error mz_zip_set_last_error(mz_zip_archive *archive, mz_zip_error error);

} // namespace Zintra
