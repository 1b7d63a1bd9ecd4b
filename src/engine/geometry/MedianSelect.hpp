// Quickselect with a median-of-three pivot over a list of point indices,
// ordered by one coordinate: afterwards position k holds the element of rank k
// within [lo, hi], smaller-or-equal ones before it, greater-or-equal after.
// The k-d trees build their balanced splits with it.
#pragma once

#include <cstddef>
#include <utility>

namespace Zintra {

// coordinate(element) -> the value ordered by.
template<typename Indices, typename Coordinate>
void select_by_coordinate(Indices &w, size_t lo, size_t hi, size_t k, Coordinate &&coordinate)
{
    const auto c = [&](size_t i) { return coordinate(w[i]); };
    while (lo < hi) {
        const size_t m = (lo + hi) / 2;
        if (c(m) < c(lo))
            std::swap(w[lo], w[m]);
        if (c(hi) < c(lo))
            std::swap(w[lo], w[hi]);
        if (c(hi) < c(m))
            std::swap(w[m], w[hi]);
        if (hi <= lo + 2)
            return;
        const auto pivot = c(m);
        std::swap(w[m], w[hi - 1]);
        size_t i = lo, j = hi - 1;
        for (;;) {
            do
                ++i;
            while (c(i) < pivot);
            do
                --j;
            while (c(j) > pivot && j > i);
            if (j <= i)
                break;
            std::swap(w[i], w[j]);
        }
        std::swap(w[i], w[hi - 1]);
        if (i == k)
            return;
        if (i < k)
            lo = i + 1;
        else
            hi = i - 1;
    }
}

} // namespace Zintra
