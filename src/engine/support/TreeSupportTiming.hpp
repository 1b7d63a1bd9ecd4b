// Milliseconds spent in each stage of the tree-support generator, summed over
// all its runs in the process and written as one diagnostic line. Runs on
// several threads add to it at once, so every counter is atomic.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace Zintra {

enum class TreeSupportStage {
    total_overhang_cost,
    detect_overhangs,
    generate_contact_nodes,
    drop_down_nodes,
    draw_circles,
    generate_toolpaths,
    minimum_spanning_tree,
    get_avoidance,
    projection_onto_ex,
    get_collision,
    intersection_ln,
    count
};

class TreeSupportTiming
{
public:
    void add(TreeSupportStage stage, std::int64_t milliseconds);
    std::int64_t milliseconds(TreeSupportStage stage) const;

    // "tree support time total overhange cost: N; STAGE_DETECT_OVERHANGS: N; ..."
    std::string text() const;

private:
    std::array<std::atomic<std::int64_t>, std::size_t(TreeSupportStage::count)> m_milliseconds{};
};

// Shared by every tree-support run and never reset.
extern TreeSupportTiming tree_support_timing;

} // namespace Zintra
