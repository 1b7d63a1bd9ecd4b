// Grouping of layers for infill combination.
#pragma once

#include "print/Layer.hpp"
#include "print/PrintBase.hpp"

namespace Zintra {

// Per layer, the number of layers of the group that ends there (0 inside a
// group): consecutive layers after the first printed one, each group below
// height_limit (mm) or a single layer.
std::vector<size_t> infill_combination_counts(const LayerPtrs &layers, double height_limit, const PrintBase &print);

} // namespace Zintra
