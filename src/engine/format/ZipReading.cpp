// Finding, describing and extracting the entries of an archive being read.
#include "format/ZipRecordState.hpp"

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <cstring>
#include <fstream>

namespace Zintra {

namespace {

constexpr std::uint32_t end_record_signature      = 0x06054b50;
constexpr std::uint32_t zip64_locator_signature    = 0x07064b50;
constexpr std::uint32_t zip64_end_record_signature = 0x06064b50;
constexpr std::uint32_t central_header_signature   = 0x02014b50;
// The central directory is read whole; a bigger one is not believed.
constexpr std::uint64_t max_central_directory_size = 512ull << 20;

std::uint64_t little_endian(const unsigned char *p, int bytes)
{
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

bool read_raw(const ZipRecordState &state, std::uint64_t offset, std::uint64_t length, std::string &out)
{
    if (offset > state.size || length > state.size - offset)
        return false;
    out.resize(std::size_t(length));
    if (state.memory) {
        std::memcpy(out.data(), state.memory + offset, std::size_t(length));
        return true;
    }
    if (!state.file)
        return false;
    const ssize_t n = pread(fileno(state.file), out.data(), std::size_t(length), off_t(state.start + offset));
    return n == ssize_t(length);
}

// The offset and size of the central directory, from the end records.
bool locate_central_directory(const ZipRecordState &state, std::uint64_t &offset, std::uint64_t &size)
{
    const std::uint64_t tail_size = std::min<std::uint64_t>(state.size, 22 + 65535);
    std::string tail;
    if (!read_raw(state, state.size - tail_size, tail_size, tail))
        return false;
    const auto *bytes = reinterpret_cast<const unsigned char *>(tail.data());
    for (std::int64_t at = std::int64_t(tail_size) - 22; at >= 0; --at) {
        const unsigned char *rec = bytes + at;
        if (little_endian(rec, 4) != end_record_signature)
            continue;
        size   = little_endian(rec + 12, 4);
        offset = little_endian(rec + 16, 4);
        const std::uint64_t end_at = state.size - tail_size + std::uint64_t(at);
        if ((offset == 0xFFFFFFFFu || size == 0xFFFFFFFFu) && end_at >= 20) {
            std::string locator, record;
            if (read_raw(state, end_at - 20, 20, locator) &&
                little_endian(reinterpret_cast<const unsigned char *>(locator.data()), 4) == zip64_locator_signature &&
                read_raw(state, little_endian(reinterpret_cast<const unsigned char *>(locator.data()) + 8, 8), 56, record) &&
                little_endian(reinterpret_cast<const unsigned char *>(record.data()), 4) == zip64_end_record_signature) {
                size   = little_endian(reinterpret_cast<const unsigned char *>(record.data()) + 40, 8);
                offset = little_endian(reinterpret_cast<const unsigned char *>(record.data()) + 48, 8);
            }
        }
        return true;
    }
    return false;
}

// Flags and extra fields of every entry, in central directory order, which is
// libzip's index order.
void read_central_facts(ZipRecordState &state)
{
    state.central_read = true;
    std::uint64_t offset = 0, size = 0;
    std::string directory;
    if (!locate_central_directory(state, offset, size) || size > max_central_directory_size ||
        !read_raw(state, offset, size, directory))
        return;
    const auto *bytes = reinterpret_cast<const unsigned char *>(directory.data());
    std::size_t at = 0;
    while (at + 46 <= directory.size() && little_endian(bytes + at, 4) == central_header_signature) {
        const std::size_t name_length    = std::size_t(little_endian(bytes + at + 28, 2));
        const std::size_t extra_length   = std::size_t(little_endian(bytes + at + 30, 2));
        const std::size_t comment_length = std::size_t(little_endian(bytes + at + 32, 2));
        const std::size_t record_length  = 46 + name_length + extra_length + comment_length;
        if (at + record_length > directory.size())
            break;
        ZipCentralFacts facts;
        facts.bit_flag = std::uint16_t(little_endian(bytes + at + 8, 2));
        facts.extra.assign(directory, at + 46 + name_length, extra_length);
        state.central.push_back(std::move(facts));
        at += record_length;
    }
}

bool valid_index(mz_zip_archive *archive, std::uint32_t index)
{
    return zip_record_is_reading(archive) && index < zip_get_num_entries(archive->m_pState->zip, 0);
}

bool stat_entry(mz_zip_archive *archive, std::uint32_t index, zip_stat_t &st)
{
    zip_stat_init(&st);
    if (zip_stat_index(archive->m_pState->zip, index, ZIP_FL_ENC_RAW, &st) != 0)
        return zip_record_fail(archive, zip_get_error(archive->m_pState->zip));
    if (!(st.valid & ZIP_STAT_SIZE))
        return zip_record_fail(archive, MZ_ZIP_INVALID_HEADER_OR_CORRUPTED);
    return true;
}

} // namespace

int mz_zip_reader_locate_file(mz_zip_archive *archive, const char *name, unsigned flags)
{
    if (!zip_record_is_reading(archive) || !name) {
        zip_record_fail(archive, MZ_ZIP_INVALID_PARAMETER);
        return -1;
    }
    const zip_flags_t lookup = ZIP_FL_ENC_RAW | ((flags & MZ_ZIP_FLAG_CASE_SENSITIVE) ? 0 : ZIP_FL_NOCASE);
    const zip_int64_t index = zip_name_locate(archive->m_pState->zip, name, lookup);
    if (index < 0 || index > 0x7FFFFFFF) {
        zip_record_fail(archive, MZ_ZIP_FILE_NOT_FOUND);
        return -1;
    }
    return int(index);
}

bool mz_zip_reader_file_stat(mz_zip_archive *archive, std::uint32_t index, mz_zip_archive_file_stat *stat)
{
    if (!stat || !valid_index(archive, index))
        return zip_record_fail(archive, MZ_ZIP_INVALID_PARAMETER);
    zip_stat_t st;
    if (!stat_entry(archive, index, st))
        return false;
    ZipRecordState &state = *archive->m_pState;
    if (!state.central_read)
        read_central_facts(state);
    *stat = mz_zip_archive_file_stat{};
    stat->m_file_index  = index;
    stat->m_uncomp_size = st.size;
    stat->m_comp_size   = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
    stat->m_crc32       = (st.valid & ZIP_STAT_CRC) ? st.crc : 0;
    stat->m_method      = (st.valid & ZIP_STAT_COMP_METHOD) ? std::uint16_t(st.comp_method) : 0;
    const char *name = (st.valid & ZIP_STAT_NAME) && st.name ? st.name : "";
    const std::size_t length = std::min(std::strlen(name), sizeof(stat->m_filename) - 1);
    std::memcpy(stat->m_filename, name, length);
    stat->m_is_directory = length > 0 && name[length - 1] == '/';
    if (index < state.central.size()) {
        stat->m_bit_flag      = state.central[index].bit_flag;
        stat->m_central_extra = state.central[index].extra;
    }
    return true;
}

namespace {

struct ZipFileCloser
{
    zip_file_t *file;
    ~ZipFileCloser() { zip_fclose(file); }
};

// The next piece of the entry; 0 at its end, -1 on an error (set). One byte
// past the declared size is asked for, so that an entry holding more than it
// declares is caught without delivering it.
zip_int64_t read_piece(zip_file_t *file, char *out, std::size_t capacity, std::uint64_t declared, std::uint64_t offset,
                       mz_zip_error &error)
{
    const std::uint64_t wanted = std::min<std::uint64_t>(capacity, declared - offset + 1);
    const zip_int64_t   n      = zip_fread(file, out, wanted);
    if (n < 0) {
        zip_error_t *failure = zip_file_get_error(file);
        error = zip_error_code_zip(failure) == ZIP_ER_CRC ? MZ_ZIP_CRC_CHECK_FAILED : MZ_ZIP_DECOMPRESSION_FAILED;
        return -1;
    }
    if (std::uint64_t(n) > declared - offset) {
        error = MZ_ZIP_UNEXPECTED_DECOMPRESSED_SIZE;
        return -1;
    }
    return n;
}

// Entries smaller than this are not worth a thread.
constexpr std::uint64_t inflate_ahead_threshold = 4u << 20;
constexpr std::size_t   inflate_ahead_piece     = 1u << 20;
constexpr std::size_t   inflate_ahead_depth     = 4;

// Inflates an entry on its own thread; the pieces come out in order on the caller's.
class InflateAhead
{
public:
    InflateAhead(zip_file_t *file, std::uint64_t declared) : m_thread([this, file, declared] { run(file, declared); }) {}
    ~InflateAhead()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    InflateAhead(const InflateAhead &)            = delete;
    InflateAhead &operator=(const InflateAhead &) = delete;

    // False at the end of the entry or on an error (then set).
    bool next(std::vector<char> &piece, mz_zip_error &error)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_pieces.empty() || m_done; });
        if (m_pieces.empty()) {
            error = m_error;
            return false;
        }
        piece = std::move(m_pieces.front());
        m_pieces.pop_front();
        m_changed.notify_all();
        return true;
    }

private:
    void run(zip_file_t *file, std::uint64_t declared)
    {
        std::uint64_t offset = 0;
        mz_zip_error  error  = MZ_ZIP_NO_ERROR;
        for (;;) {
            std::vector<char> piece(inflate_ahead_piece);
            const zip_int64_t n = read_piece(file, piece.data(), piece.size(), declared, offset, error);
            if (n <= 0)
                break;
            piece.resize(std::size_t(n));
            offset += std::uint64_t(n);
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_pieces.size() < inflate_ahead_depth || m_stop; });
            if (m_stop)
                return;
            m_pieces.push_back(std::move(piece));
            m_changed.notify_all();
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_error = error;
        m_done  = true;
        m_changed.notify_all();
    }

    std::mutex                    m_mutex;
    std::condition_variable       m_changed;
    std::deque<std::vector<char>> m_pieces;
    mz_zip_error                  m_error = MZ_ZIP_NO_ERROR;
    bool                          m_done  = false;
    bool                          m_stop  = false;
    std::thread                   m_thread;
};

} // namespace

bool mz_zip_reader_extract_to_callback(mz_zip_archive *archive, std::uint32_t index, mz_file_write_func write, void *opaque,
                                       unsigned flags)
{
    if (!write || !valid_index(archive, index))
        return zip_record_fail(archive, MZ_ZIP_INVALID_PARAMETER);
    zip_stat_t st;
    if (!stat_entry(archive, index, st))
        return false;
    zip_t      *zip  = archive->m_pState->zip;
    zip_file_t *file = zip_fopen_index(zip, index, 0);
    if (!file)
        return zip_record_fail(archive, zip_get_error(zip));
    // Declared first: an inflating thread reads the file until it is joined.
    ZipFileCloser     closer{file};
    std::vector<char> piece;
    std::uint64_t     offset = 0;
    mz_zip_error      error  = MZ_ZIP_NO_ERROR;
    const auto deliver = [&](std::size_t n) {
        if (write(opaque, offset, piece.data(), n) != n)
            return zip_record_fail(archive, MZ_ZIP_WRITE_CALLBACK_FAILED);
        offset += n;
        return true;
    };
    if ((flags & MZ_ZIP_FLAG_INFLATE_AHEAD) && st.size >= inflate_ahead_threshold) {
        InflateAhead ahead(file, st.size);
        while (ahead.next(piece, error))
            if (!deliver(piece.size()))
                return false;
    } else {
        piece.resize(64 * 1024);
        for (;;) {
            const zip_int64_t n = read_piece(file, piece.data(), piece.size(), st.size, offset, error);
            if (n <= 0)
                break;
            if (!deliver(std::size_t(n)))
                return false;
        }
    }
    if (error != MZ_ZIP_NO_ERROR)
        return zip_record_fail(archive, error);
    if (offset != st.size)
        return zip_record_fail(archive, MZ_ZIP_UNEXPECTED_DECOMPRESSED_SIZE);
    return true;
}

namespace {

struct MemoryTarget
{
    char       *data;
    std::size_t size;
};

std::size_t write_to_memory(void *opaque, std::uint64_t offset, const void *buf, std::size_t n)
{
    auto *target = static_cast<MemoryTarget *>(opaque);
    if (offset > target->size || n > target->size - offset)
        return 0;
    std::memcpy(target->data + offset, buf, n);
    return n;
}

std::size_t write_to_stream(void *opaque, std::uint64_t, const void *buf, std::size_t n)
{
    auto *out = static_cast<std::ofstream *>(opaque);
    out->write(static_cast<const char *>(buf), std::streamsize(n));
    return *out ? n : 0;
}

} // namespace

bool mz_zip_reader_extract_to_mem(mz_zip_archive *archive, std::uint32_t index, void *buf, std::size_t buf_size, unsigned flags)
{
    if ((!buf && buf_size > 0) || !valid_index(archive, index))
        return zip_record_fail(archive, MZ_ZIP_INVALID_PARAMETER);
    zip_stat_t st;
    if (!stat_entry(archive, index, st))
        return false;
    if (st.size > buf_size)
        return zip_record_fail(archive, MZ_ZIP_BUF_TOO_SMALL);
    MemoryTarget target{static_cast<char *>(buf), std::size_t(st.size)};
    return mz_zip_reader_extract_to_callback(archive, index, write_to_memory, &target, flags);
}

bool mz_zip_reader_extract_to_file(mz_zip_archive *archive, std::uint32_t index, const std::string &path, unsigned flags)
{
    if (!valid_index(archive, index))
        return zip_record_fail(archive, MZ_ZIP_INVALID_PARAMETER);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return zip_record_fail(archive, MZ_ZIP_FILE_CREATE_FAILED);
    const bool extracted = mz_zip_reader_extract_to_callback(archive, index, write_to_stream, &out, flags);
    out.close();
    return (extracted && out) || zip_record_fail(archive, extracted ? MZ_ZIP_FILE_WRITE_FAILED : archive->m_last_error);
}

} // namespace Zintra
