// Zip archives written byte by byte, for the fields that the program's own
// writer never produces: other name encodings, extra fields, sizes that lie.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Zintra::test {

struct HandMadeEntry
{
    std::string   name;
    std::uint16_t flags = 0;
    std::string   extra; // central directory only
    std::string   data;
    // When not empty: the entry is deflated, these are its bytes and it declares this size.
    std::string   deflated;
    std::size_t   declared = 0;
};

inline std::string hand_made_zip(const std::vector<HandMadeEntry> &entries)
{
    const auto put = [](std::string &out, std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += char((value >> (8 * i)) & 0xFF);
    };
    std::string zip, central;
    for (const HandMadeEntry &entry : entries) {
        const std::uint32_t crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef *>(entry.data.data()), uInt(entry.data.size())));
        const std::string  &bytes  = entry.deflated.empty() ? entry.data : entry.deflated;
        const int           method = entry.deflated.empty() ? 0 : 8;
        const std::size_t   size   = entry.deflated.empty() ? entry.data.size() : entry.declared;
        const std::size_t   local  = zip.size();
        put(zip, 0x04034b50, 4); put(zip, 20, 2); put(zip, entry.flags, 2); put(zip, method, 2); put(zip, 0, 4);
        put(zip, crc, 4); put(zip, bytes.size(), 4); put(zip, size, 4); put(zip, entry.name.size(), 2); put(zip, 0, 2);
        zip += entry.name + bytes;
        put(central, 0x02014b50, 4); put(central, 20, 2); put(central, 20, 2); put(central, entry.flags, 2); put(central, method, 2);
        put(central, 0, 4); put(central, crc, 4); put(central, bytes.size(), 4); put(central, size, 4);
        put(central, entry.name.size(), 2); put(central, entry.extra.size(), 2);
        put(central, 0, 2); put(central, 0, 2); put(central, 0, 2); put(central, 0, 4); put(central, local, 4);
        central += entry.name + entry.extra;
    }
    const std::size_t central_at = zip.size();
    zip += central;
    put(zip, 0x06054b50, 4); put(zip, 0, 4); put(zip, entries.size(), 2); put(zip, entries.size(), 2);
    put(zip, central.size(), 4); put(zip, central_at, 4); put(zip, 0, 2);
    return zip;
}

inline std::string hand_made_archive(const std::string &name, std::uint16_t flags, const std::string &extra, const std::string &data,
                                     const std::string &deflated = {}, std::size_t declared = 0)
{
    return hand_made_zip({{name, flags, extra, data, deflated, declared}});
}

// An Info-ZIP Unicode Path record (0x7075) naming the entry.
inline std::string unicode_path_extra(const std::string &name)
{
    std::string extra = "\x75\x70";
    extra += char(5 + name.size());
    extra += '\0';
    extra += '\x01';
    extra += std::string(4, '\0');
    return extra + name;
}

} // namespace Zintra::test
