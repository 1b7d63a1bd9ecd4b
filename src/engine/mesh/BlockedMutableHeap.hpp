// The min-heap of the mesh simplification: queued edges ordered by error, kept
// in blocks of 32 slots (a five-level mini-heap per block, whose leaves head
// further blocks) so that a sift touches few cache lines. Every move writes
// the element's index into a caller-owned position table, so any element can
// be removed later. The layout also fixes which of equal errors comes first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Zintra {

// The edge a triangle would merge next and the error that merge adds.
struct QueuedEdge
{
    float    error    = 0.f;
    uint32_t triangle = 0;
};

class BlockedMutableHeap
{
public:
    static constexpr size_t block_size = 32;

    // positions[e.triangle] receives the index of e whenever e is placed.
    // The table needs an entry for every triangle that will be pushed; it is only written.
    explicit BlockedMutableHeap(std::span<uint64_t> positions) : m_positions(positions) {}

    void reserve(size_t elements) { m_slots.reserve(elements + (elements + 31) / 31); }
    void push(const QueuedEdge &element);
    // Defined when not empty.
    const QueuedEdge &top() const { return m_slots[1]; }
    bool              empty() const { return m_slots.empty(); }
    void              pop();
    // Removes the element at a slot index (as read from the position table).
    void              remove(size_t index);

    // Every slot, the filler at the start of each block included.
    const std::vector<QueuedEdge> &slots() const { return m_slots; }

    static size_t first_child(size_t index);
    static size_t second_child(size_t index);
    static size_t parent(size_t index);

private:
    void place(size_t index, const QueuedEdge &element)
    {
        m_slots[index]                = element;
        m_positions[element.triangle] = index;
    }
    void swap_slots(size_t a, size_t b);
    void shrink();
    void sift_up(size_t index, size_t top_bound);
    void sift_down(size_t index, size_t bottom);

    std::vector<QueuedEdge> m_slots;
    std::span<uint64_t>     m_positions;
};

} // namespace Zintra
