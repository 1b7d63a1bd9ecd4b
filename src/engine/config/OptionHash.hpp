// Hashes of option values: FNV-1a 64 over the stored bytes of a value, and a
// mixing combine for points and lists. Values are hashed little-endian.
#pragma once

#include "geometry/Point.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace Zintra {

inline uint64_t fnv1a_hash(const void *data, size_t size)
{
    uint64_t h = 0xcbf29ce484222325ull;
    const auto *bytes = static_cast<const unsigned char *>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= bytes[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

inline uint64_t hash_mix(uint64_t x)
{
    const uint64_t m = 0xe9846af9b1a615dull;
    x ^= x >> 32;
    x *= m;
    x ^= x >> 32;
    x *= m;
    x ^= x >> 28;
    return x;
}

inline uint64_t hash_combine(uint64_t seed, uint64_t h)
{
    return hash_mix(seed + 0x9e3779b9ull + h);
}

// Percent flag marker of float-or-percent hashes.
inline constexpr uint64_t percent_hash_flag = 0x9e3779b9ull;

inline uint64_t option_value_hash(int v) { return fnv1a_hash(&v, sizeof(v)); }
inline uint64_t option_value_hash(bool v)
{
    const unsigned char b = v ? 1 : 0;
    return fnv1a_hash(&b, 1);
}
inline uint64_t option_value_hash(unsigned char v) { return fnv1a_hash(&v, 1); }
// Enumerations hash the bytes of their storage width.
template<class E>
    requires std::is_enum_v<E>
uint64_t option_value_hash(E v)
{
    const std::underlying_type_t<E> stored = static_cast<std::underlying_type_t<E>>(v);
    return fnv1a_hash(&stored, sizeof(stored));
}
inline uint64_t option_value_hash(const std::string &v) { return fnv1a_hash(v.data(), v.size()); }
inline uint64_t option_value_hash(double v)
{
    // -0.0 and +0.0 compare equal, so they must hash alike.
    if (v == 0.)
        v = 0.;
    return fnv1a_hash(&v, sizeof(v));
}
inline uint64_t option_value_hash(const Vec2d &v)
{
    return hash_combine(option_value_hash(v.x()), option_value_hash(v.y()));
}
inline uint64_t option_value_hash(const Vec3d &v)
{
    return hash_combine(hash_combine(option_value_hash(v.x()), option_value_hash(v.y())), option_value_hash(v.z()));
}

} // namespace Zintra
