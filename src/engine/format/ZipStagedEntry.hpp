// An archive entry written in pieces: the pieces are compressed as they come,
// block by block on the worker pool, and the finished entry is handed to the
// archive. Many entries of one archive can be written at once on different threads.
#pragma once

#include "format/ZipRecord.hpp"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Zintra {

class ZipCompressedData;

class ZipStagedEntry
{
public:
    // The declared maximum sizes of streamed entries.
    static constexpr std::uint64_t max_size_zip32 = 0xFFFFFFFFull;
    static constexpr std::uint64_t max_size_zip64 = 16ull << 30;

    ZipStagedEntry();
    ~ZipStagedEntry();
    ZipStagedEntry(const ZipStagedEntry &)            = delete;
    ZipStagedEntry &operator=(const ZipStagedEntry &) = delete;

    // Level 0 stores, 1 to 10 deflate (10 as 9). The archive is touched only by finish().
    bool open(mz_zip_archive *archive, const std::string &name, std::uint64_t max_size, unsigned level);
    // False once the entry would grow past its maximum size, or when compression fails.
    bool write(const void *data, std::size_t size);
    // Ends the entry and adds it to the archive, holding the lock, when one is
    // given, only for the handover. An entry that failed is not added.
    bool finish(std::mutex *archive_lock = nullptr);
    bool is_open() const { return m_open; }

private:
    struct Compressor;
    std::unique_ptr<Compressor>        m_compressor;
    std::unique_ptr<ZipCompressedData> m_data;
    mz_zip_archive                    *m_archive  = nullptr;
    std::string                        m_name;
    std::uint64_t                      m_max_size = 0;
    bool                               m_open     = false;
    bool                               m_failed   = false;
};

} // namespace Zintra
