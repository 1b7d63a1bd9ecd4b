#include "gcode/ExtruderSequence.hpp"

#include <algorithm>
#include <cstdint>

namespace Zintra {

namespace {

constexpr float unreached = 2147483648.f;

// Held-Karp over the subsets that hold position 0; returns positions from 0.
std::vector<size_t> exact_sequence(const std::vector<unsigned int> &nodes, bool exclude_start_as_end, const FlushCosts &costs)
{
    const size_t   n = nodes.size();
    const uint32_t full = (uint32_t(1) << n) - 1;
    std::vector<float>  cost(size_t(full + 1) * n, unreached);
    std::vector<int8_t> prev(size_t(full + 1) * n, -1);
    cost[size_t(1) * n + 0] = 0.f;
    for (uint32_t subset = 1; subset <= full; subset += 2)
        for (size_t j = 1; j < n; ++j) {
            if (!(subset & (uint32_t(1) << j)))
                continue;
            const uint32_t without = subset & ~(uint32_t(1) << j);
            float &best = cost[size_t(subset) * n + j];
            for (size_t m = 0; m < n; ++m) {
                if (!(without & (uint32_t(1) << m)))
                    continue;
                const float candidate = cost[size_t(without) * n + m] + costs.cost(nodes[m], nodes[j]);
                if (candidate < best) {
                    best = candidate;
                    prev[size_t(subset) * n + j] = int8_t(m);
                }
            }
        }
    size_t end = exclude_start_as_end ? 1 : 0;
    for (size_t j = end + 1; j < n; ++j)
        if (cost[size_t(full) * n + j] < cost[size_t(full) * n + end])
            end = j;
    std::vector<size_t> path;
    uint32_t subset = full;
    for (int current = int(end); current != -1;) {
        path.push_back(size_t(current));
        const int before = prev[size_t(subset) * n + size_t(current)];
        subset &= ~(uint32_t(1) << current);
        current = before;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// Nearest next from position 0, the lower position on ties.
std::vector<size_t> greedy_sequence(const std::vector<unsigned int> &nodes, const FlushCosts &costs)
{
    std::vector<size_t> path{ 0 };
    std::vector<bool>   used(nodes.size(), false);
    used[0] = true;
    while (path.size() < nodes.size()) {
        size_t best = nodes.size();
        for (size_t j = 0; j < nodes.size(); ++j)
            if (!used[j] && (best == nodes.size() || costs.cost(nodes[path.back()], nodes[j]) < costs.cost(nodes[path.back()], nodes[best])))
                best = j;
        used[best] = true;
        path.push_back(best);
    }
    return path;
}

} // namespace

std::vector<unsigned int> cheapest_extruder_sequence(std::vector<unsigned int> extruders, std::optional<unsigned int> start,
                                                     const FlushCosts &costs)
{
    if (extruders.empty())
        return extruders;
    bool start_inserted = false;
    if (start) {
        auto it = std::find(extruders.begin(), extruders.end(), *start);
        if (it != extruders.end())
            std::iter_swap(extruders.begin(), it);
        else {
            extruders.insert(extruders.begin(), *start);
            start_inserted = true;
        }
    }
    const std::vector<size_t> path = extruders.size() <= exact_sequence_limit
                                         ? exact_sequence(extruders, start.has_value() && extruders.size() > 1, costs)
                                         : greedy_sequence(extruders, costs);
    std::vector<unsigned int> out;
    out.reserve(path.size());
    for (size_t i = start_inserted ? 1 : 0; i < path.size(); ++i)
        out.push_back(extruders[path[i]]);
    return out;
}

} // namespace Zintra
