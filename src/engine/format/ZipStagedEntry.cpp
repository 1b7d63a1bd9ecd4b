#include "format/ZipStagedEntry.hpp"

#include "format/ZipRecordState.hpp"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace Zintra {

struct ZipStagedEntry::Compressor
{
    z_stream          stream{};
    bool              active = false;
    std::vector<char> out    = std::vector<char>(64 * 1024);

    ~Compressor()
    {
        if (active)
            deflateEnd(&stream);
    }
};

ZipStagedEntry::ZipStagedEntry() = default;
ZipStagedEntry::~ZipStagedEntry() = default;

bool ZipStagedEntry::open(mz_zip_archive *archive, const std::string &name, std::uint64_t max_size, unsigned level)
{
    if (m_open || !archive || name.empty())
        return false;
    m_archive    = archive;
    m_name       = name;
    m_max_size   = max_size;
    m_failed     = false;
    m_data       = std::make_unique<ZipCompressedData>();
    m_data->crc  = std::uint32_t(crc32(0, nullptr, 0));
    m_compressor = std::make_unique<Compressor>();
    m_data->deflated = level != 0;
    if (m_data->deflated) {
        // Raw deflate: the zip entry carries no zlib header.
        if (deflateInit2(&m_compressor->stream, int(std::min(level, 9u)), Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return false;
        m_compressor->active = true;
    }
    m_open = true;
    return true;
}

bool ZipStagedEntry::deflate_pending(int flush)
{
    z_stream &zs = m_compressor->stream;
    for (;;) {
        zs.next_out  = reinterpret_cast<Bytef *>(m_compressor->out.data());
        zs.avail_out = uInt(m_compressor->out.size());
        const int rc = deflate(&zs, flush);
        if (rc == Z_STREAM_ERROR)
            return false;
        const std::size_t produced = m_compressor->out.size() - zs.avail_out;
        if (produced > 0 && !m_data->append(m_compressor->out.data(), produced))
            return false;
        if (flush == Z_FINISH ? rc == Z_STREAM_END : zs.avail_out != 0)
            return true;
    }
}

bool ZipStagedEntry::write(const void *data, std::size_t size)
{
    if (!m_open || m_failed)
        return false;
    if (size == 0)
        return true;
    if (size > m_max_size - m_data->size) {
        m_failed = true;
        return false;
    }
    const auto *bytes = static_cast<const Bytef *>(data);
    // crc32 and deflate take 32-bit lengths.
    for (std::size_t done = 0; done < size;) {
        const uInt piece = uInt(std::min<std::size_t>(size - done, 1u << 30));
        m_data->crc = std::uint32_t(crc32(m_data->crc, bytes + done, piece));
        if (m_data->deflated) {
            m_compressor->stream.next_in  = const_cast<Bytef *>(bytes + done);
            m_compressor->stream.avail_in = piece;
            if (!deflate_pending(Z_NO_FLUSH)) {
                m_failed = true;
                return false;
            }
        } else if (!m_data->append(bytes + done, piece)) {
            m_failed = true;
            return false;
        }
        done += piece;
    }
    m_data->size += size;
    return true;
}

bool ZipStagedEntry::finish(std::mutex *archive_lock)
{
    if (!m_open)
        return false;
    m_open = false;
    if (m_data->deflated) {
        m_compressor->stream.avail_in = 0;
        if (!m_failed && !deflate_pending(Z_FINISH))
            m_failed = true;
    }
    m_compressor.reset();
    if (m_failed) {
        m_data.reset();
        return false;
    }
    if (!archive_lock)
        return zip_writer_add_compressed(m_archive, m_name.c_str(), std::move(m_data));
    std::lock_guard<std::mutex> lock(*archive_lock);
    return zip_writer_add_compressed(m_archive, m_name.c_str(), std::move(m_data));
}

} // namespace Zintra
