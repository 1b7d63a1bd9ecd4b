#include "mesh/BlockedMutableHeap.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace Zintra {
namespace {

struct HeapFixture : ::testing::Test
{
    std::vector<uint64_t> positions = std::vector<uint64_t>(4096, 0);
    BlockedMutableHeap    heap{positions};

    // Every element's slot is in the position table and no child is less than its parent.
    void expect_consistent() const
    {
        const auto &slots = heap.slots();
        for (size_t i = 1; i < slots.size(); ++i) {
            if (i % BlockedMutableHeap::block_size == 0) {
                EXPECT_EQ(slots[i].error, -1.f);
                continue;
            }
            EXPECT_EQ(positions[slots[i].triangle], i);
            if (i > 1) {
                EXPECT_LE(slots[BlockedMutableHeap::parent(i)].error, slots[i].error) << i;
            }
        }
    }
};

TEST(BlockedMutableHeapLayout, ChildAndParentAddressing)
{
    struct Case
    {
        size_t index, first, second;
    };
    const Case cases[] = {{1, 2, 3}, {15, 30, 31}, {16, 33, 65}, {17, 97, 129}, {31, 32 * 31 + 1, 32 * 32 + 1}, {33, 34, 35}};
    for (const Case &c : cases) {
        EXPECT_EQ(BlockedMutableHeap::first_child(c.index), c.first) << c.index;
        EXPECT_EQ(BlockedMutableHeap::second_child(c.index), c.second) << c.index;
    }
    for (size_t i = 1; i < 40000; ++i) {
        if (i % 32 == 0)
            continue;
        EXPECT_EQ(BlockedMutableHeap::parent(BlockedMutableHeap::first_child(i)), i);
        EXPECT_EQ(BlockedMutableHeap::parent(BlockedMutableHeap::second_child(i)), i);
        EXPECT_NE(BlockedMutableHeap::first_child(i) % 32, 0u);
    }
}

TEST_F(HeapFixture, FillerOpensEachBlock)
{
    for (uint32_t t = 0; t < 31; ++t)
        heap.push({float(t), t});
    EXPECT_EQ(heap.slots().size(), 32u);
    heap.push({100.f, 31});
    ASSERT_EQ(heap.slots().size(), 34u);
    EXPECT_EQ(heap.slots()[32].error, -1.f);
    EXPECT_EQ(positions[31], 33u);
    EXPECT_EQ(BlockedMutableHeap::parent(33), 16u);
    expect_consistent();
}

TEST_F(HeapFixture, PopAndRemoveKeepOrderAndEmptyFully)
{
    heap.push({1.f, 7});
    heap.pop();
    EXPECT_TRUE(heap.empty());

    std::mt19937                          rng(5);
    std::uniform_real_distribution<float> value(0.f, 100.f);
    for (uint32_t t = 0; t < 1000; ++t)
        heap.push({std::round(value(rng)), t});
    expect_consistent();
    // Remove the last slot, then arbitrary ones through the position table.
    const size_t before = heap.slots().size();
    heap.remove(heap.slots().size() - 1);
    EXPECT_EQ(heap.slots().size(), before - 1);
    for (uint32_t t = 0; t < 1000; t += 7)
        if (positions[t] < heap.slots().size() && heap.slots()[positions[t]].triangle == t)
            heap.remove(size_t(positions[t]));
    expect_consistent();
    float last = -1.f;
    while (!heap.empty()) {
        EXPECT_GE(heap.top().error, last);
        last = heap.top().error;
        heap.pop();
        expect_consistent();
    }
    EXPECT_TRUE(heap.slots().empty());
}

TEST_F(HeapFixture, EqualValuesFavourTheLatestAndTheSecondChild)
{
    heap.push({2.f, 1});
    heap.push({2.f, 2});
    EXPECT_EQ(heap.top().triangle, 2u);
    heap.push({2.f, 3});
    EXPECT_EQ(heap.top().triangle, 3u);
    while (!heap.empty())
        heap.pop();

    // Slots 1 to 4 hold a(1), b(2), c(2), d(5); popping a moves d to the top,
    // and of the equal children b and c sift down takes the second.
    heap.push({1.f, 10});
    heap.push({2.f, 11});
    heap.push({2.f, 12});
    heap.push({5.f, 13});
    heap.pop();
    EXPECT_EQ(heap.top().triangle, 12u);
    EXPECT_EQ(positions[11], 2u);
    EXPECT_EQ(positions[13], 3u);
    expect_consistent();
}

} // namespace
} // namespace Zintra
