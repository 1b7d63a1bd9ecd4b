// The cheapest order in which to print a set of extruders after a given one,
// by the purge volume of each change.
#pragma once

#include <optional>
#include <vector>

namespace Zintra {

// Square table of purge costs, rows the extruder left, columns the extruder taken.
class FlushCosts
{
public:
    FlushCosts() = default;
    FlushCosts(size_t size, std::vector<float> row_major) : m_size(size), m_values(std::move(row_major)) {}
    // 0 for a pair outside the table.
    float cost(unsigned int from, unsigned int to) const
    {
        const size_t at = size_t(from) * m_size + to;
        return from < m_size && to < m_size && at < m_values.size() ? m_values[at] : 0.f;
    }

private:
    size_t             m_size = 0;
    std::vector<float> m_values;
};

// Largest count of positions (start included) solved exactly; more are ordered nearest next.
constexpr size_t exact_sequence_limit = 16;

// The order through every extruder that starts at `start` and sums the
// least cost. A start among the extruders leads the result; any other start
// is left out of it. Without a start the first extruder leads.
std::vector<unsigned int> cheapest_extruder_sequence(std::vector<unsigned int> extruders, std::optional<unsigned int> start,
                                                     const FlushCosts &costs);

} // namespace Zintra
