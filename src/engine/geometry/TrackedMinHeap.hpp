// An array-based binary min-heap of references to records that each keep their
// own position in the heap, so that any record can be removed or re-keyed.
// Ties between equal keys are broken by the fixed sift rules below, which the
// chainers rely on for reproducible orders.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace Zintra {

// KeyFn(const T &) -> double; PositionFn(T &) -> size_t & (the record's slot).
template<typename T, typename KeyFn, typename PositionFn>
class TrackedMinHeap
{
public:
    TrackedMinHeap(KeyFn key, PositionFn position) : m_key(std::move(key)), m_position(std::move(position)) {}

    void reserve(size_t n) { m_heap.reserve(n); }
    bool empty() const { return m_heap.empty(); }
    size_t size() const { return m_heap.size(); }
    T &top() const { return *m_heap.front(); }

    void push(T &record)
    {
        m_heap.push_back(&record);
        m_position(record) = m_heap.size() - 1;
        walk_up(m_heap.size() - 1);
    }

    void pop()
    {
        if (m_heap.size() > 1) {
            move_last_to(0);
            sift_down(0);
        } else
            m_heap.clear();
    }

    void remove_at(size_t k)
    {
        if (k + 1 == m_heap.size()) {
            m_heap.pop_back();
            return;
        }
        move_last_to(k);
        sift_down(k);
        walk_up(k);
    }

private:
    double key(size_t i) const { return m_key(*m_heap[i]); }

    void exchange(size_t a, size_t b)
    {
        std::swap(m_heap[a], m_heap[b]);
        m_position(*m_heap[a]) = a;
        m_position(*m_heap[b]) = b;
    }

    void move_last_to(size_t k)
    {
        m_heap[k] = m_heap.back();
        m_heap.pop_back();
        m_position(*m_heap[k]) = k;
    }

    // Compares all the way to the root, exchanging whenever the element is not
    // greater than its parent.
    void walk_up(size_t i)
    {
        while (i > 0) {
            const size_t parent = (i - 1) / 2;
            if (key(i) <= key(parent))
                exchange(i, parent);
            i = parent;
        }
    }

    void sift_down(size_t i)
    {
        for (;;) {
            const size_t left = 2 * i + 1, right = left + 1;
            if (left >= m_heap.size())
                return;
            const size_t child = right < m_heap.size() && key(right) <= key(left) ? right : left;
            if (key(child) > key(i))
                return;
            exchange(i, child);
            i = child;
        }
    }

    KeyFn           m_key;
    PositionFn      m_position;
    std::vector<T *> m_heap;
};

} // namespace Zintra
