#include "mesh/BlockedMutableHeap.hpp"

#include <utility>

namespace Zintra {

namespace {

// The slot opening each block; never compared or moved.
constexpr QueuedEdge filler{-1.f, 0};

constexpr size_t half_block = BlockedMutableHeap::block_size / 2;

bool greater(const QueuedEdge &a, const QueuedEdge &b) { return a.error > b.error; }

} // namespace

size_t BlockedMutableHeap::first_child(size_t index)
{
    const size_t p = index % block_size, b = index / block_size;
    if (p < half_block)
        return index + p;
    // A leaf of the mini-heap heads the root of another block.
    return block_size * (block_size * b + 2 * (p - half_block) + 1) + 1;
}

size_t BlockedMutableHeap::second_child(size_t index)
{
    return index % block_size < half_block ? first_child(index) + 1 : first_child(index) + block_size;
}

size_t BlockedMutableHeap::parent(size_t index)
{
    const size_t p = index % block_size, b = index / block_size;
    if (p == 1) {
        const size_t k = b - 1;
        return block_size * (k / block_size) + half_block + (k % block_size) / 2;
    }
    return block_size * b + p / 2;
}

void BlockedMutableHeap::swap_slots(size_t a, size_t b)
{
    std::swap(m_slots[a], m_slots[b]);
    m_positions[m_slots[a].triangle] = a;
    m_positions[m_slots[b].triangle] = b;
}

// Drops the last slot, and the filler that may then be last.
void BlockedMutableHeap::shrink()
{
    m_slots.pop_back();
    if (!m_slots.empty() && (m_slots.size() - 1) % block_size == 0)
        m_slots.pop_back();
}

void BlockedMutableHeap::push(const QueuedEdge &element)
{
    if (m_slots.size() % block_size == 0)
        m_slots.push_back(filler);
    m_slots.push_back(element);
    const size_t index = m_slots.size() - 1;
    m_positions[element.triangle] = index;
    sift_up(index, 1);
}

void BlockedMutableHeap::pop()
{
    if (m_slots.size() <= 2) {
        m_slots.clear();
        return;
    }
    place(1, m_slots.back());
    shrink();
    sift_down(1, m_slots.size() - 1);
}

void BlockedMutableHeap::remove(size_t index)
{
    if (index == m_slots.size() - 1) {
        shrink();
        return;
    }
    place(index, m_slots.back());
    shrink();
    sift_down(index, m_slots.size() - 1);
    sift_up(index, 1);
}

// Climbs to the top bound whatever happens on the way: every pair on the path
// whose child is not greater than its parent is swapped, so equal values rise.
// The element itself rises through a hole until a parent is less than it.
void BlockedMutableHeap::sift_up(size_t index, size_t top_bound)
{
    const QueuedEdge element = m_slots[index];
    while (index != 1) {
        const size_t up = parent(index);
        if (up < top_bound || greater(element, m_slots[up]))
            break;
        place(index, m_slots[up]);
        index = up;
    }
    place(index, element);
    while (index != 1) {
        const size_t up = parent(index);
        if (up < top_bound)
            break;
        if (!greater(m_slots[index], m_slots[up]))
            swap_slots(index, up);
        index = up;
    }
}

// On equal children the second is taken; the element sinks through a hole.
void BlockedMutableHeap::sift_down(size_t index, size_t bottom)
{
    const QueuedEdge element = m_slots[index];
    for (;;) {
        size_t child = first_child(index);
        if (child > bottom)
            break;
        const size_t second = second_child(index);
        if (second <= bottom && !greater(m_slots[second], m_slots[child]))
            child = second;
        if (greater(m_slots[child], element))
            break;
        place(index, m_slots[child]);
        index = child;
    }
    place(index, element);
}

} // namespace Zintra
