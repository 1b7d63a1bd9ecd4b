#include "support/TreeSupportTiming.hpp"

namespace Zintra {

namespace {

constexpr std::array<const char *, std::size_t(TreeSupportStage::count)> stage_labels = {
    "total overhange cost: ",
    "; STAGE_DETECT_OVERHANGS: ",
    "; STAGE_GENERATE_CONTACT_NODES: ",
    "; STAGE_DROP_DOWN_NODES: ",
    "; STAGE_DRAW_CIRCLES: ",
    "; STAGE_GENERATE_TOOLPATHS: ",
    "; STAGE_MinimumSpanningTree: ",
    "; STAGE_GET_AVOIDANCE: ",
    "; STAGE_projection_onto_ex: ",
    "; STAGE_get_collision: ",
    "; STAGE_intersection_ln: ",
};

} // namespace

TreeSupportTiming tree_support_timing;

void TreeSupportTiming::add(TreeSupportStage stage, std::int64_t milliseconds)
{
    m_milliseconds[std::size_t(stage)].fetch_add(milliseconds, std::memory_order_relaxed);
}

std::int64_t TreeSupportTiming::milliseconds(TreeSupportStage stage) const
{
    return m_milliseconds[std::size_t(stage)].load(std::memory_order_relaxed);
}

std::string TreeSupportTiming::text() const
{
    std::string text = "tree support time ";
    for (std::size_t stage = 0; stage < stage_labels.size(); ++stage)
        text += stage_labels[stage] + std::to_string(m_milliseconds[stage].load(std::memory_order_relaxed));
    return text;
}

} // namespace Zintra
