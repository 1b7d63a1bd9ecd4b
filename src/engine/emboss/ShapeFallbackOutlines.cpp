#include "emboss/ShapeFallbackOutlines.hpp"

namespace Zintra {

const Points unit_square_points    = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const Points centred_square_points = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

} // namespace Zintra
