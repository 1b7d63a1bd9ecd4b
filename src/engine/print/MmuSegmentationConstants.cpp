#include "print/MmuSegmentationConstants.hpp"

#include <cmath>
#include <numbers>

namespace Zintra {

const coord_t mmu_segmentation_margin    = scaled(50 * 0.0001);
const double  mmu_segmentation_margin_sq = double(mmu_segmentation_margin) * double(mmu_segmentation_margin);
const double  mmu_segmentation_cos_sq    = std::pow(std::cos(std::numbers::pi / 6.), 2);

} // namespace Zintra
