// Tolerances of the multi-material segmentation: a margin added to segment
// lengths in its distance test, and the bound under which two directions
// count as parallel (an angle below 30 degrees: the squared dot product
// exceeds mmu_segmentation_cos_sq times the product of squared lengths).
#pragma once

#include "geometry/Point.hpp"

namespace Zintra {

extern const coord_t mmu_segmentation_margin;
extern const double  mmu_segmentation_margin_sq;
extern const double  mmu_segmentation_cos_sq;

} // namespace Zintra
