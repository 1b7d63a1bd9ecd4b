#include "support/TreeSupportTiming.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace Zintra {
namespace {

TEST(TreeSupportTiming, ConcurrentRunsAddUp)
{
    TreeSupportTiming timing;
    std::vector<std::thread> runs;
    for (int run = 0; run < 4; ++run)
        runs.emplace_back([&timing] {
            for (int i = 0; i < 1000; ++i) {
                timing.add(TreeSupportStage::drop_down_nodes, 2);
                timing.add(TreeSupportStage::intersection_ln, 1);
            }
        });
    for (std::thread &run : runs)
        run.join();
    EXPECT_EQ(timing.milliseconds(TreeSupportStage::drop_down_nodes), 8000);
    EXPECT_EQ(timing.text(), "tree support time total overhange cost: 0; STAGE_DETECT_OVERHANGS: 0; "
                             "STAGE_GENERATE_CONTACT_NODES: 0; STAGE_DROP_DOWN_NODES: 8000; STAGE_DRAW_CIRCLES: 0; "
                             "STAGE_GENERATE_TOOLPATHS: 0; STAGE_MinimumSpanningTree: 0; STAGE_GET_AVOIDANCE: 0; "
                             "STAGE_projection_onto_ex: 0; STAGE_get_collision: 0; STAGE_intersection_ln: 4000");
}

} // namespace
} // namespace Zintra
