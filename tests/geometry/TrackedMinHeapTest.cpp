#include "geometry/TrackedMinHeap.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace Zintra;

namespace {

struct Record
{
    double key;
    size_t position = 0;
};

auto make_heap()
{
    return TrackedMinHeap<Record, double (*)(const Record &), size_t &(*)(Record &)>(
        [](const Record &r) { return r.key; }, [](Record &r) -> size_t & { return r.position; });
}

} // namespace

TEST(TrackedMinHeap, PopsInKeyOrderAfterRandomRemovals)
{
    std::mt19937        rng;
    std::vector<Record> records(200);
    for (Record &r : records)
        r.key = double(rng() % 50);
    auto heap = make_heap();
    for (Record &r : records)
        heap.push(r);
    std::vector<double> kept;
    for (size_t i = 0; i < records.size(); ++i)
        if (i % 3 == 0)
            heap.remove_at(records[i].position);
        else
            kept.push_back(records[i].key);
    std::sort(kept.begin(), kept.end());
    std::vector<double> popped;
    while (!heap.empty()) {
        popped.push_back(heap.top().key);
        heap.pop();
    }
    EXPECT_EQ(popped, kept);
}

TEST(TrackedMinHeap, EqualKeysMoveTowardsTheRoot)
{
    // A pushed element not greater than its parent is exchanged with it.
    std::vector<Record> r{ { 1 }, { 1 } };
    auto                heap = make_heap();
    heap.push(r[0]);
    heap.push(r[1]);
    EXPECT_EQ(&heap.top(), &r[1]);
    EXPECT_EQ(r[1].position, 0u);
    EXPECT_EQ(r[0].position, 1u);
    heap.remove_at(1);
    EXPECT_EQ(heap.size(), 1u);
    EXPECT_EQ(&heap.top(), &r[1]);
}
