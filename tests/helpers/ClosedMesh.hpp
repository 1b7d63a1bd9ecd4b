// Whether a mesh is closed: every edge is used once in each direction.
#pragma once

#include "mesh/IndexedTriangleSet.hpp"

#include <map>
#include <utility>

namespace Zintra::test {

inline bool is_closed(const indexed_triangle_set &its)
{
    std::map<std::pair<int, int>, int> directed;
    for (const Vec3i &f : its.indices)
        for (int k = 0; k < 3; ++k)
            ++directed[{f[k], f[(k + 1) % 3]}];
    for (const auto &[edge, count] : directed) {
        const auto back = directed.find({edge.second, edge.first});
        if (count != 1 || back == directed.end() || back->second != 1)
            return false;
    }
    return !its.indices.empty();
}

} // namespace Zintra::test
