#include "support/SupportRegionThresholds.hpp"

namespace Zintra {

const coord_t support_small_region_length    = scaled(6.);
const double  support_small_region_length_sq = double(support_small_region_length) * double(support_small_region_length);

} // namespace Zintra
