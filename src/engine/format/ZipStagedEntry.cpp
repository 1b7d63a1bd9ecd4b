#include "format/ZipStagedEntry.hpp"

#include "format/ZipRecordState.hpp"

#include <tbb/task_group.h>
#include <zlib.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace Zintra {

namespace {

// The input is deflated in blocks of this size, several at a time; each block
// starts from the 32 KiB before it, so the result is one ordinary stream.
constexpr std::size_t block_size      = 512u << 10;
constexpr std::size_t dictionary_size = 32u << 10;
// Blocks compressed or waiting at once, per entry.
constexpr std::size_t max_blocks_in_flight = 8;

struct Block
{
    std::string input;
    std::string dictionary;
    std::string output;
    bool        last = false;
    bool        ok   = false;
};

// Raw deflate of one block; all but the last end on a byte boundary.
void deflate_block(Block &block, int level)
{
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    if (!block.dictionary.empty())
        deflateSetDictionary(&zs, reinterpret_cast<const Bytef *>(block.dictionary.data()), uInt(block.dictionary.size()));
    block.output.resize(deflateBound(&zs, uLong(block.input.size())) + 16);
    zs.next_in   = reinterpret_cast<Bytef *>(block.input.data());
    zs.avail_in  = uInt(block.input.size());
    zs.next_out  = reinterpret_cast<Bytef *>(block.output.data());
    zs.avail_out = uInt(block.output.size());
    const int rc = deflate(&zs, block.last ? Z_FINISH : Z_SYNC_FLUSH);
    block.ok = block.last ? rc == Z_STREAM_END : (rc == Z_OK && zs.avail_in == 0 && zs.avail_out > 0);
    block.output.resize(block.output.size() - zs.avail_out);
    deflateEnd(&zs);
    std::string().swap(block.input);
}

} // namespace

struct ZipStagedEntry::Compressor
{
    int                                 level = 6;
    std::string                         pending;
    std::string                         dictionary;
    std::deque<std::unique_ptr<Block>>  in_flight;
    tbb::task_group                     tasks;

    ~Compressor() { tasks.wait(); }

    void submit(bool last)
    {
        auto block        = std::make_unique<Block>();
        block->last       = last;
        block->dictionary = dictionary;
        const std::size_t take = std::min(pending.size(), block_size);
        block->input.assign(pending, 0, take);
        pending.erase(0, take);
        dictionary += block->input;
        if (dictionary.size() > dictionary_size)
            dictionary.erase(0, dictionary.size() - dictionary_size);
        Block *job = block.get();
        in_flight.push_back(std::move(block));
        tasks.run([job, level = level] { deflate_block(*job, level); });
    }

    // Waits for the blocks in flight and appends them in order.
    bool drain(ZipCompressedData &data)
    {
        tasks.wait();
        bool ok = true;
        for (const std::unique_ptr<Block> &block : in_flight)
            ok = ok && block->ok && data.append(block->output.data(), block->output.size());
        in_flight.clear();
        return ok;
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
    m_data->deflated = level != 0;
    m_compressor = std::make_unique<Compressor>();
    m_compressor->level = int(std::min(level, 9u));
    m_open = true;
    return true;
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
    // crc32 takes 32-bit lengths.
    for (std::size_t done = 0; done < size;) {
        const uInt piece = uInt(std::min<std::size_t>(size - done, 1u << 30));
        m_data->crc = std::uint32_t(crc32(m_data->crc, bytes + done, piece));
        done += piece;
    }
    m_data->size += size;
    if (!m_data->deflated) {
        if (!m_data->append(data, size))
            m_failed = true;
        return !m_failed;
    }
    Compressor &compressor = *m_compressor;
    compressor.pending.append(static_cast<const char *>(data), size);
    while (compressor.pending.size() >= block_size) {
        if (compressor.in_flight.size() >= max_blocks_in_flight && !compressor.drain(*m_data)) {
            m_failed = true;
            return false;
        }
        compressor.submit(false);
    }
    return true;
}

bool ZipStagedEntry::finish(std::mutex *archive_lock)
{
    if (!m_open)
        return false;
    m_open = false;
    if (m_data->deflated && !m_failed) {
        while (m_compressor->pending.size() > block_size)
            m_compressor->submit(false);
        m_compressor->submit(true);
        if (!m_compressor->drain(*m_data))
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
