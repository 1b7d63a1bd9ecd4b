#include "format/ZipArchive.hpp"

#include <array>
#include <cstdio>

namespace Zintra {

namespace {

using InitArchive = bool (*)(mz_zip_archive *, FILE *);
using EndArchive  = bool (*)(mz_zip_archive *);

bool open_zip(mz_zip_archive *zip, const std::string &path, const char *mode, InitArchive init)
{
    if (!zip)
        return false;
    FILE *file = std::fopen(path.c_str(), mode);
    if (!file) {
        mz_zip_set_last_error(zip, MZ_ZIP_FILE_OPEN_FAILED);
        return false;
    }
    if (init(zip, file))
        return true;
    std::fclose(file);
    return false;
}

bool close_zip(mz_zip_archive *zip, EndArchive end)
{
    if (!zip)
        return false;
    FILE *file = mz_zip_get_cfile(zip);
    const bool ended = end(zip);
    if (file)
        std::fclose(file);
    return ended;
}

} // namespace

bool open_zip_reader(mz_zip_archive *zip, const std::string &path)
{
    return open_zip(zip, path, "rb", [](mz_zip_archive *z, FILE *f) { return mz_zip_reader_init_cfile(z, f, 0, 0); });
}

bool open_zip_writer(mz_zip_archive *zip, const std::string &path)
{
    return zip && mz_zip_writer_init_file(zip, path);
}

bool close_zip_reader(mz_zip_archive *zip)
{
    return close_zip(zip, mz_zip_reader_end);
}

bool close_zip_writer(mz_zip_archive *zip)
{
    return close_zip(zip, mz_zip_writer_end);
}

std::string zip_error_message(int error_code)
{
    static constexpr std::array<const char *, 32> messages = {
        "no error", "undefined error", "too many files", "file too large", "unsupported method",
        "unsupported encryption", "unsupported feature", "failed finding central directory", "not a ZIP archive",
        "invalid header or corrupted", "unsupported multidisk", "decompression failed", "compression failed",
        "unexpected decompressed size", "CRC check failed", "unsupported central directory size", "allocation failed",
        "file open failed", "file create failed", "file write failed", "file read failed", "file close failed",
        "file seek failed", "file stat failed", "invalid parameter", "invalid filename", "buffer too small",
        "internal error", "file not found", "archive too large", "validation failed", "write callback failed",
    };
    if (error_code < 0 || error_code >= int(messages.size()))
        return "unknown error";
    return messages[std::size_t(error_code)];
}

} // namespace Zintra
