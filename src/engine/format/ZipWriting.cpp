// Adding entries to an archive being written: bytes from memory, files from
// disk, entries compressed elsewhere and copies of another archive's entries.
#include "format/ZipRecordState.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Zintra {

namespace {

// Entries up to this size keep their compressed bytes in memory.
constexpr std::size_t memory_spill_limit = 8u << 20;

// Serves compressed data to libzip with the facts that keep it from being recompressed.
struct CompressedSource
{
    std::unique_ptr<ZipCompressedData> data;
    std::uint64_t                      position = 0;
    zip_error_t                        error;
};

zip_int64_t serve_compressed(void *user, void *out, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *source = static_cast<CompressedSource *>(user);
    switch (command) {
    case ZIP_SOURCE_OPEN: source->position = 0; return 0;
    case ZIP_SOURCE_READ: {
        const std::uint64_t n = std::min<std::uint64_t>(length, source->data->compressed_size - source->position);
        if (n > 0 && !source->data->read_at(source->position, out, std::size_t(n))) {
            zip_error_set(&source->error, ZIP_ER_READ, 0);
            return -1;
        }
        source->position += n;
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = static_cast<zip_stat_t *>(out);
        zip_stat_init(st);
        st->valid       = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
        st->size        = source->data->size;
        st->comp_size   = source->data->compressed_size;
        st->comp_method = source->data->deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
        st->crc         = source->data->crc;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&source->error, out, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&source->error);
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

bool set_compression(mz_zip_archive *archive, zip_int64_t index, unsigned level_and_flags)
{
    const unsigned level = level_and_flags & 0xF;
    const int      rc    = level == 0 ? zip_set_file_compression(archive->m_pState->zip, zip_uint64_t(index), ZIP_CM_STORE, 0)
                                      : zip_set_file_compression(archive->m_pState->zip, zip_uint64_t(index), ZIP_CM_DEFLATE,
                                                                 std::min(level, 9u));
    return rc == 0 || zip_record_fail(archive, zip_get_error(archive->m_pState->zip));
}

bool add_source(mz_zip_archive *archive, const char *name, zip_source_t *source, unsigned level_and_flags, bool set_level)
{
    zip_t *zip = archive->m_pState->zip;
    const zip_int64_t index = zip_file_add(zip, name, source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return zip_record_fail(archive, zip_get_error(zip));
    }
    return !set_level || set_compression(archive, index, level_and_flags);
}

} // namespace

ZipCompressedData::~ZipCompressedData()
{
    if (m_spill)
        std::fclose(m_spill);
}

bool ZipCompressedData::append(const void *data, std::size_t length)
{
    if (!m_spill && m_memory.size() + length > memory_spill_limit) {
        m_spill = std::tmpfile();
        if (!m_spill || std::fwrite(m_memory.data(), 1, m_memory.size(), m_spill) != m_memory.size())
            return false;
        std::string().swap(m_memory);
    }
    if (m_spill) {
        if (std::fwrite(data, 1, length, m_spill) != length)
            return false;
    } else
        m_memory.append(static_cast<const char *>(data), length);
    compressed_size += length;
    return true;
}

bool ZipCompressedData::read_at(std::uint64_t offset, void *out, std::size_t length) const
{
    if (offset > compressed_size || length > compressed_size - offset)
        return false;
    if (!m_spill) {
        std::memcpy(out, m_memory.data() + offset, length);
        return true;
    }
    return std::fflush(m_spill) == 0 && fseeko(m_spill, off_t(offset), SEEK_SET) == 0 &&
           std::fread(out, 1, length, m_spill) == length;
}

bool zip_writer_add_compressed(mz_zip_archive *archive, const char *name, std::unique_ptr<ZipCompressedData> data)
{
    if (!zip_record_is_writing(archive) || !name || !data)
        return zip_record_fail(archive, MZ_ZIP_INVALID_PARAMETER);
    // Stored data must be marked as such, or libzip would deflate it.
    const unsigned level = data->deflated ? MZ_DEFAULT_LEVEL : MZ_NO_COMPRESSION;
    auto *holder = new CompressedSource{std::move(data), 0, {}};
    zip_error_init(&holder->error);
    zip_source_t *source = zip_source_function(archive->m_pState->zip, serve_compressed, holder);
    if (!source) {
        zip_error_fini(&holder->error);
        delete holder;
        return zip_record_fail(archive, zip_get_error(archive->m_pState->zip));
    }
    return add_source(archive, name, source, level, level == MZ_NO_COMPRESSION);
}

bool mz_zip_writer_add_mem(mz_zip_archive *archive, const char *name, const void *data, std::size_t size, unsigned level_and_flags)
{
    if (!zip_record_is_writing(archive) || !name || (size > 0 && !data))
        return zip_record_fail(archive, MZ_ZIP_INVALID_PARAMETER);
    // libzip reads the data only when the archive is written, so it gets its own
    // copy; an empty entry needs no buffer (libzip would not free one).
    void *copy = nullptr;
    if (size > 0) {
        copy = std::malloc(size);
        if (!copy)
            return zip_record_fail(archive, MZ_ZIP_ALLOC_FAILED);
        std::memcpy(copy, data, size);
    }
    zip_t *zip = archive->m_pState->zip;
    zip_source_t *source = zip_source_buffer(zip, copy, size, copy != nullptr);
    if (!source) {
        std::free(copy);
        return zip_record_fail(archive, zip_get_error(zip));
    }
    return add_source(archive, name, source, level_and_flags, true);
}

bool mz_zip_writer_add_file(mz_zip_archive *archive, const char *name, const std::string &source_path, unsigned level_and_flags)
{
    if (!zip_record_is_writing(archive) || !name)
        return zip_record_fail(archive, MZ_ZIP_INVALID_PARAMETER);
    zip_t *zip = archive->m_pState->zip;
    // The file is checked now; libzip would only find it missing at finalisation.
    FILE *probe = std::fopen(source_path.c_str(), "rb");
    if (!probe)
        return zip_record_fail(archive, MZ_ZIP_FILE_OPEN_FAILED);
    std::fclose(probe);
    zip_source_t *source = zip_source_file(zip, source_path.c_str(), 0, -1);
    if (!source)
        return zip_record_fail(archive, zip_get_error(zip));
    return add_source(archive, name, source, level_and_flags, true);
}

bool mz_zip_writer_add_from_zip_reader(mz_zip_archive *archive, mz_zip_archive *source, std::uint32_t source_index)
{
    if (!zip_record_is_writing(archive) || !zip_record_is_reading(source))
        return zip_record_fail(archive, MZ_ZIP_INVALID_PARAMETER);
    zip_t     *reader = source->m_pState->zip;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(reader, source_index, ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
        !(st.valid & ZIP_STAT_COMP_SIZE) || !(st.valid & ZIP_STAT_CRC) || !(st.valid & ZIP_STAT_COMP_METHOD) ||
        (st.comp_method != ZIP_CM_DEFLATE && st.comp_method != ZIP_CM_STORE))
        return zip_record_fail(archive, MZ_ZIP_UNSUPPORTED_METHOD);
    // The raw bytes are copied now: the reader may be closed before this archive is written.
    auto data      = std::make_unique<ZipCompressedData>();
    data->size     = st.size;
    data->crc      = st.crc;
    data->deflated = st.comp_method == ZIP_CM_DEFLATE;
    zip_file_t *file = zip_fopen_index(reader, source_index, ZIP_FL_COMPRESSED);
    if (!file)
        return zip_record_fail(archive, zip_get_error(reader));
    std::vector<char> chunk(64 * 1024);
    zip_int64_t       n;
    while ((n = zip_fread(file, chunk.data(), chunk.size())) > 0)
        if (!data->append(chunk.data(), std::size_t(n))) {
            n = -1;
            break;
        }
    zip_fclose(file);
    if (n < 0 || data->compressed_size != st.comp_size)
        return zip_record_fail(archive, MZ_ZIP_FILE_READ_FAILED);
    const std::string name = st.name;
    return zip_writer_add_compressed(archive, name.c_str(), std::move(data));
}

} // namespace Zintra
