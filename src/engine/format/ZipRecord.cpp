#include "format/ZipRecordState.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace Zintra {

namespace {

mz_zip_error from_libzip(int code)
{
    switch (code) {
    case ZIP_ER_OK:           return MZ_ZIP_NO_ERROR;
    case ZIP_ER_MULTIDISK:    return MZ_ZIP_UNSUPPORTED_MULTIDISK;
    case ZIP_ER_CLOSE:        return MZ_ZIP_FILE_CLOSE_FAILED;
    case ZIP_ER_SEEK:         return MZ_ZIP_FILE_SEEK_FAILED;
    case ZIP_ER_READ:         return MZ_ZIP_FILE_READ_FAILED;
    case ZIP_ER_WRITE:        return MZ_ZIP_FILE_WRITE_FAILED;
    case ZIP_ER_CRC:          return MZ_ZIP_CRC_CHECK_FAILED;
    case ZIP_ER_NOENT:        return MZ_ZIP_FILE_NOT_FOUND;
    case ZIP_ER_OPEN:         return MZ_ZIP_FILE_OPEN_FAILED;
    case ZIP_ER_TMPOPEN:      return MZ_ZIP_FILE_CREATE_FAILED;
    case ZIP_ER_ZLIB:         return MZ_ZIP_DECOMPRESSION_FAILED;
    case ZIP_ER_MEMORY:       return MZ_ZIP_ALLOC_FAILED;
    case ZIP_ER_COMPNOTSUPP:  return MZ_ZIP_UNSUPPORTED_METHOD;
    case ZIP_ER_NOZIP:        return MZ_ZIP_NOT_AN_ARCHIVE;
    case ZIP_ER_INVAL:        return MZ_ZIP_INVALID_PARAMETER;
    case ZIP_ER_INCONS:       return MZ_ZIP_INVALID_HEADER_OR_CORRUPTED;
    case ZIP_ER_ENCRNOTSUPP:  return MZ_ZIP_UNSUPPORTED_ENCRYPTION;
    case ZIP_ER_INTERNAL:     return MZ_ZIP_INTERNAL_ERROR;
    case ZIP_ER_TELL:         return MZ_ZIP_FILE_SEEK_FAILED;
    case ZIP_ER_COMPRESSED_DATA: return MZ_ZIP_DECOMPRESSION_FAILED;
    default:                  return MZ_ZIP_UNDEFINED_ERROR;
    }
}

bool fail(mz_zip_archive *archive, mz_zip_error error) { return zip_record_fail(archive, error); }
bool fail(mz_zip_archive *archive, zip_error_t *error) { return zip_record_fail(archive, error); }
bool is_writing(const mz_zip_archive *archive) { return zip_record_is_writing(archive); }

std::uint64_t file_size_from(FILE *file, std::uint64_t start)
{
    if (fseeko(file, 0, SEEK_END) != 0)
        return 0;
    const off_t end = ftello(file);
    fseeko(file, off_t(start), SEEK_SET);
    return end > off_t(start) ? std::uint64_t(end) - start : 0;
}

// Copies the finished archive from the memory source to the file.
bool copy_buffer_to_file(zip_source_t *buffer, FILE *file)
{
    if (zip_source_open(buffer) != 0)
        return false;
    std::vector<char> chunk(64 * 1024);
    bool ok = true;
    zip_int64_t n;
    while ((n = zip_source_read(buffer, chunk.data(), chunk.size())) > 0)
        if (std::fwrite(chunk.data(), 1, std::size_t(n), file) != std::size_t(n)) {
            ok = false;
            break;
        }
    zip_source_close(buffer);
    return ok && n == 0 && std::fflush(file) == 0;
}

bool start_reader(mz_zip_archive *archive, zip_source_t *source, ZipRecordState *state)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_t *zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!zip) {
        zip_source_free(source);
        fail(archive, &error);
        zip_error_fini(&error);
        delete state;
        return false;
    }
    zip_error_fini(&error);
    state->zip            = zip;
    archive->m_pState     = state;
    archive->m_zip_mode   = MZ_ZIP_MODE_READING;
    archive->m_last_error = MZ_ZIP_NO_ERROR;
    return true;
}

// A writer that builds the archive in a memory source.
bool start_buffered_writer(mz_zip_archive *archive, FILE *file)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *zip = buffer ? zip_open_from_source(buffer, ZIP_CREATE | ZIP_TRUNCATE, &error) : nullptr;
    if (!zip) {
        if (buffer)
            zip_source_free(buffer);
        fail(archive, &error);
        zip_error_fini(&error);
        return false;
    }
    zip_error_fini(&error);
    // Keep the memory source alive past zip_close, which writes into it.
    zip_source_keep(buffer);
    archive->m_pState = new ZipRecordState;
    archive->m_pState->file   = file;
    archive->m_pState->zip    = zip;
    archive->m_pState->buffer = buffer;
    archive->m_zip_mode   = MZ_ZIP_MODE_WRITING;
    archive->m_last_error = MZ_ZIP_NO_ERROR;
    return true;
}

// The smallest zip file: a bare end-of-central-directory record. libzip writes
// nothing for an archive without entries.
const unsigned char empty_archive[22] = { 'P', 'K', 5, 6 };

} // namespace

bool zip_record_fail(mz_zip_archive *archive, mz_zip_error error)
{
    if (archive)
        archive->m_last_error = error;
    return false;
}

bool zip_record_fail(mz_zip_archive *archive, zip_error_t *error)
{
    return zip_record_fail(archive, from_libzip(zip_error_code_zip(error)));
}

bool zip_record_is_writing(const mz_zip_archive *archive)
{
    return archive && archive->m_pState && archive->m_zip_mode == MZ_ZIP_MODE_WRITING;
}

bool zip_record_is_reading(const mz_zip_archive *archive)
{
    return archive && archive->m_pState && archive->m_zip_mode == MZ_ZIP_MODE_READING;
}

bool mz_zip_reader_init_cfile(mz_zip_archive *archive, FILE *file, std::uint64_t archive_size, unsigned /*flags*/)
{
    if (!archive || !file || archive->m_zip_mode != MZ_ZIP_MODE_INVALID)
        return fail(archive, MZ_ZIP_INVALID_PARAMETER);
    const std::uint64_t start = std::uint64_t(std::max<off_t>(ftello(file), 0));
    if (archive_size == 0)
        archive_size = file_size_from(file, start);
    // The smallest archive is its 22-byte end record; libzip would take an
    // empty file for an empty archive.
    if (archive_size < 22)
        return fail(archive, MZ_ZIP_NOT_AN_ARCHIVE);

    // libzip closes the C file of its source, so it gets a duplicate of ours.
    const int fd = dup(fileno(file));
    FILE *own = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (!own) {
        if (fd >= 0)
            close(fd);
        return fail(archive, MZ_ZIP_FILE_OPEN_FAILED);
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_filep_create(own, start, zip_int64_t(archive_size), &error);
    if (!source) {
        std::fclose(own);
        fail(archive, &error);
        zip_error_fini(&error);
        return false;
    }
    zip_error_fini(&error);
    auto *state  = new ZipRecordState;
    state->file  = file;
    state->start = start;
    state->size  = archive_size;
    return start_reader(archive, source, state);
}

bool mz_zip_reader_init_mem(mz_zip_archive *archive, const void *data, std::size_t size, unsigned /*flags*/)
{
    if (!archive || !data || archive->m_zip_mode != MZ_ZIP_MODE_INVALID)
        return fail(archive, MZ_ZIP_INVALID_PARAMETER);
    if (size < sizeof(empty_archive))
        return fail(archive, MZ_ZIP_NOT_AN_ARCHIVE);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(data, size, 0, &error);
    if (!source) {
        fail(archive, &error);
        zip_error_fini(&error);
        return false;
    }
    zip_error_fini(&error);
    auto *state   = new ZipRecordState;
    state->memory = static_cast<const unsigned char *>(data);
    state->size   = size;
    return start_reader(archive, source, state);
}

bool mz_zip_writer_init_cfile(mz_zip_archive *archive, FILE *file, unsigned /*flags*/)
{
    if (!archive || !file || archive->m_zip_mode != MZ_ZIP_MODE_INVALID)
        return fail(archive, MZ_ZIP_INVALID_PARAMETER);
    return start_buffered_writer(archive, file);
}

bool mz_zip_writer_init_heap(mz_zip_archive *archive, std::size_t /*initial_allocation*/)
{
    if (!archive || archive->m_zip_mode != MZ_ZIP_MODE_INVALID)
        return fail(archive, MZ_ZIP_INVALID_PARAMETER);
    return start_buffered_writer(archive, nullptr);
}

bool mz_zip_writer_init_file(mz_zip_archive *archive, const std::string &path)
{
    if (!archive || archive->m_zip_mode != MZ_ZIP_MODE_INVALID)
        return fail(archive, MZ_ZIP_INVALID_PARAMETER);
    // The file is made now, so that a path that cannot be written fails here
    // and not only when the archive is finalised.
    FILE *probe = std::fopen(path.c_str(), "wb");
    if (!probe)
        return fail(archive, MZ_ZIP_FILE_OPEN_FAILED);
    std::fclose(probe);
    int code = 0;
    zip_t *zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) {
        std::remove(path.c_str());
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        fail(archive, &error);
        zip_error_fini(&error);
        return false;
    }
    archive->m_pState = new ZipRecordState;
    archive->m_pState->zip  = zip;
    archive->m_pState->path = path;
    archive->m_zip_mode   = MZ_ZIP_MODE_WRITING;
    archive->m_last_error = MZ_ZIP_NO_ERROR;
    return true;
}

std::size_t mz_zip_reader_get_num_files(mz_zip_archive *archive)
{
    if (!archive || !archive->m_pState || archive->m_zip_mode != MZ_ZIP_MODE_READING)
        return 0;
    const zip_int64_t n = zip_get_num_entries(archive->m_pState->zip, 0);
    return n > 0 ? std::size_t(n) : 0;
}

bool mz_zip_writer_finalize_archive(mz_zip_archive *archive)
{
    if (!is_writing(archive))
        return fail(archive, MZ_ZIP_INVALID_PARAMETER);
    ZipRecordState &state = *archive->m_pState;
    const bool empty = zip_get_num_entries(state.zip, 0) == 0;
    if (zip_close(state.zip) != 0)
        return fail(archive, zip_get_error(state.zip));
    state.zip = nullptr;
    archive->m_zip_mode = MZ_ZIP_MODE_WRITING_HAS_BEEN_FINALIZED;
    if (!state.path.empty()) {
        if (!empty)
            return true;
        // libzip removed the file of an archive without entries.
        FILE *file = std::fopen(state.path.c_str(), "wb");
        const bool written = file && std::fwrite(empty_archive, 1, sizeof(empty_archive), file) == sizeof(empty_archive);
        return (file && std::fclose(file) == 0 && written) || fail(archive, MZ_ZIP_FILE_WRITE_FAILED);
    }
    if (!state.file)
        return true;
    const bool written = empty ? std::fwrite(empty_archive, 1, sizeof(empty_archive), state.file) == sizeof(empty_archive) &&
                                     std::fflush(state.file) == 0
                               : copy_buffer_to_file(state.buffer, state.file);
    return written || fail(archive, MZ_ZIP_FILE_WRITE_FAILED);
}

bool mz_zip_writer_finalize_heap_archive(mz_zip_archive *archive, std::string &bytes)
{
    if (!is_writing(archive) || !archive->m_pState->buffer || archive->m_pState->file)
        return fail(archive, MZ_ZIP_INVALID_PARAMETER);
    const bool empty = zip_get_num_entries(archive->m_pState->zip, 0) == 0;
    if (!mz_zip_writer_finalize_archive(archive))
        return false;
    if (empty) {
        bytes.assign(reinterpret_cast<const char *>(empty_archive), sizeof(empty_archive));
        return true;
    }
    zip_source_t *buffer = archive->m_pState->buffer;
    zip_stat_t    st;
    if (zip_source_stat(buffer, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(buffer) != 0)
        return fail(archive, MZ_ZIP_INTERNAL_ERROR);
    bytes.resize(std::size_t(st.size));
    const zip_int64_t n = zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
    return n == zip_int64_t(bytes.size()) || fail(archive, MZ_ZIP_INTERNAL_ERROR);
}

bool mz_zip_reader_end(mz_zip_archive *archive)
{
    if (!archive || !archive->m_pState || archive->m_zip_mode != MZ_ZIP_MODE_READING)
        return fail(archive, MZ_ZIP_INVALID_PARAMETER);
    zip_discard(archive->m_pState->zip);
    delete archive->m_pState;
    archive->m_pState  = nullptr;
    archive->m_zip_mode = MZ_ZIP_MODE_INVALID;
    return true;
}

bool mz_zip_writer_end(mz_zip_archive *archive)
{
    if (!archive || !archive->m_pState ||
        (archive->m_zip_mode != MZ_ZIP_MODE_WRITING && archive->m_zip_mode != MZ_ZIP_MODE_WRITING_HAS_BEEN_FINALIZED))
        return fail(archive, MZ_ZIP_INVALID_PARAMETER);
    ZipRecordState *state = archive->m_pState;
    if (state->zip)
        zip_discard(state->zip);
    if (state->buffer)
        zip_source_free(state->buffer);
    delete state;
    archive->m_pState  = nullptr;
    archive->m_zip_mode = MZ_ZIP_MODE_INVALID;
    return true;
}

FILE *mz_zip_get_cfile(mz_zip_archive *archive)
{
    return archive && archive->m_pState ? archive->m_pState->file : nullptr;
}

mz_zip_error mz_zip_get_last_error(mz_zip_archive *archive)
{
    return archive ? archive->m_last_error : MZ_ZIP_INVALID_PARAMETER;
}

mz_zip_error mz_zip_set_last_error(mz_zip_archive *archive, mz_zip_error error)
{
    if (!archive)
        return MZ_ZIP_INVALID_PARAMETER;
    const mz_zip_error previous = archive->m_last_error;
    archive->m_last_error = error;
    return previous;
}

} // namespace Zintra
