// Opening and closing zip archives on files named by UTF-8 paths, and the
// program's message for each archive error code.
#pragma once

#include "format/ZipRecord.hpp"

#include <string>

namespace Zintra {

// Holds one archive record in its empty, unopened state.
struct ZipArchive
{
    mz_zip_archive arch;

    ZipArchive() { arch = mz_zip_archive{}; }
};

// Open the file and start reading or writing the archive in it. A file that
// cannot be opened sets the last error MZ_ZIP_FILE_OPEN_FAILED; no file is
// left open when these return false.
bool open_zip_reader(mz_zip_archive *zip, const std::string &path);
bool open_zip_writer(mz_zip_archive *zip, const std::string &path);

// End reading or writing and close the file the archive was opened on. The
// result is whether ending succeeded; the file is closed either way.
bool close_zip_reader(mz_zip_archive *zip);
bool close_zip_writer(mz_zip_archive *zip);

std::string zip_error_message(int error_code);

} // namespace Zintra
