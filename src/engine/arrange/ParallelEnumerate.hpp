// Runs a body over every index of a range, as a oneTBB loop with grain 1 or
// one after another in index order; the caller waits for all of them.
#pragma once

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <cstddef>

namespace Zintra::arrangement::libnest2d {

template<typename Body>
void enumerate(size_t count, bool parallel, Body &&body)
{
    if (count == 0)
        return;
    if (!parallel) {
        for (size_t i = 0; i < count; ++i)
            body(i);
        return;
    }
    tbb::parallel_for(tbb::blocked_range<size_t>(0, count, 1), [&body](const tbb::blocked_range<size_t> &range) {
        for (size_t i = range.begin(); i < range.end(); ++i)
            body(i);
    });
}

} // namespace Zintra::arrangement::libnest2d
