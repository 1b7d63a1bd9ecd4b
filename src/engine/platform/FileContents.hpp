// Whole-file reads and writes and the MD5 digest of a file.
#pragma once

#include <boost/filesystem/path.hpp>

#include <string>

namespace Zintra {

// The MD5 digest of the text as 32 upper-case hexadecimal digits.
std::string md5_hex(const std::string &text);
// The MD5 digest as 32 upper-case hexadecimal digits. A missing file throws
// the file system's error.
bool file_md5_hex(const std::string &filename, std::string &hash);

// Both throw the stream's or the file system's exception on any failure.
void read_file_to_string(const boost::filesystem::path &file, std::string &contents);
void write_string_to_file(const boost::filesystem::path &file, const std::string &contents);

} // namespace Zintra
