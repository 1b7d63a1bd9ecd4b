// What the archive record keeps behind its pointer, shared by the files that
// serve the record's calls; archive code outside format/Zip* never sees it.
#pragma once

#include "format/ZipRecord.hpp"

#include <zip.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zintra {

// The facts of an entry that libzip does not report: flags and extra field.
struct ZipCentralFacts
{
    std::uint16_t bit_flag = 0;
    std::string   extra;
};

struct ZipRecordState
{
    FILE         *file   = nullptr; // the caller's file, never closed here
    zip_t        *zip    = nullptr;
    // Archives written through a borrowed file or in memory are built in this
    // memory source: libzip cannot write through a borrowed C file.
    zip_source_t *buffer = nullptr;
    // Archives written to a named file: libzip writes it at finalisation.
    std::string   path;
    // Readers: where the archive's bytes are, for the central directory facts.
    const unsigned char *memory      = nullptr;
    std::uint64_t        start       = 0;
    std::uint64_t        size        = 0;
    bool                         central_read = false;
    std::vector<ZipCentralFacts> central;
};

// Compressed bytes of one entry with the facts its local header needs;
// handed to an archive as an entry that libzip copies without recompressing.
class ZipCompressedData
{
public:
    ZipCompressedData() = default;
    ~ZipCompressedData();
    ZipCompressedData(const ZipCompressedData &)            = delete;
    ZipCompressedData &operator=(const ZipCompressedData &) = delete;

    // Small entries stay in memory; larger ones move to an unnamed temporary file.
    bool append(const void *data, std::size_t size);
    bool read_at(std::uint64_t offset, void *out, std::size_t size) const;

    std::uint64_t compressed_size = 0;
    std::uint64_t size            = 0;
    std::uint32_t crc             = 0;
    bool          deflated        = true;

private:
    std::string m_memory;
    FILE       *m_spill = nullptr;
};

// Adds the data as the named entry; the archive owns it from then on, also on failure.
bool zip_writer_add_compressed(mz_zip_archive *archive, const char *name, std::unique_ptr<ZipCompressedData> data);

bool zip_record_fail(mz_zip_archive *archive, mz_zip_error error);
bool zip_record_fail(mz_zip_archive *archive, zip_error_t *error);
bool zip_record_is_writing(const mz_zip_archive *archive);
bool zip_record_is_reading(const mz_zip_archive *archive);

} // namespace Zintra
