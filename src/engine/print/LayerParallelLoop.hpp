// The per-layer loop of the object steps: every layer (or height) on the
// worker pool with a grain of one, the print's cancellation checked before
// each iteration and once after the loop.
#pragma once

#include "print/PrintBase.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <utility>

namespace Zintra {

// work(i) for i in [0, count) in chunks of at least grain indices; it must
// touch only what belongs to index i.
template<typename Work> void for_each_layer_in_parallel(const PrintBase &print, size_t count, size_t grain, Work &&work)
{
    if (count > 0)
        tbb::parallel_for(tbb::blocked_range<size_t>(0, count, grain), [&print, &work](const tbb::blocked_range<size_t> &range) {
            for (size_t i = range.begin(); i != range.end(); ++i) {
                print.throw_if_canceled();
                work(i);
            }
        });
    print.throw_if_canceled();
}

template<typename Work> void for_each_layer_in_parallel(const PrintBase &print, size_t count, Work &&work)
{
    for_each_layer_in_parallel(print, count, 1, std::forward<Work>(work));
}

} // namespace Zintra
