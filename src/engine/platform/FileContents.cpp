#include "platform/FileContents.hpp"

#include <boost/filesystem/operations.hpp>

#include <openssl/evp.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Zintra {

namespace {

std::string digest_to_hex(const unsigned char *digest, unsigned int length)
{
    std::string hex;
    char        byte[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(byte, sizeof(byte), "%02X", digest[i]);
        hex += byte;
    }
    return hex;
}

} // namespace

std::string md5_hex(const std::string &text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int  length = 0;
    if (!EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr))
        throw std::runtime_error("md5_hex: MD5 is not available");
    return digest_to_hex(digest, length);
}

bool file_md5_hex(const std::string &filename, std::string &hash)
{
    // Raises the file system's error for a file that is missing.
    boost::filesystem::file_size(filename);
    std::ifstream in(filename, std::ios::binary);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || !EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr))
        throw std::runtime_error("file_md5_hex: MD5 is not available");
    std::vector<char> chunk(64 * 1024);
    while (in) {
        in.read(chunk.data(), std::streamsize(chunk.size()));
        EVP_DigestUpdate(ctx.get(), chunk.data(), std::size_t(in.gcount()));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int  length = 0;
    EVP_DigestFinal_ex(ctx.get(), digest, &length);
    hash = digest_to_hex(digest, length);
    return true;
}

void read_file_to_string(const boost::filesystem::path &file, std::string &contents)
{
    const std::string path = file.generic_string();
    std::ifstream in;
    in.exceptions(std::ios::failbit | std::ios::badbit);
    in.open(path, std::ios::binary);
    contents.resize(std::size_t(boost::filesystem::file_size(path)));
    in.read(contents.data(), std::streamsize(contents.size()));
}

void write_string_to_file(const boost::filesystem::path &file, const std::string &contents)
{
    std::ofstream out;
    out.exceptions(std::ios::failbit | std::ios::badbit);
    out.open(file.generic_string(), std::ios::binary | std::ios::trunc);
    out.write(contents.data(), std::streamsize(contents.size()));
    out.close();
}

} // namespace Zintra
