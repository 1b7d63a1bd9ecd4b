// The parallel loop shape of the per-layer object steps: one task per item,
// cancellation checked before every item so that a cancelled print stops
// after the items already started.
#pragma once

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <cstddef>

namespace Zintra {

// Calls throw_if_canceled() and then op(i) for every i below count, items in
// parallel, each sub-range in increasing order.
template<typename CancelCheck, typename Op> void for_each_layer_in_parallel(size_t count, const CancelCheck &throw_if_canceled, Op &&op)
{
    tbb::parallel_for(tbb::blocked_range<size_t>(0, count), [&](const tbb::blocked_range<size_t> &range) {
        for (size_t i = range.begin(); i < range.end(); ++i) {
            throw_if_canceled();
            op(i);
        }
    });
}

} // namespace Zintra
