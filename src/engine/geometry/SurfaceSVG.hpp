// Drawing the surfaces of a layer in one fixed colour per surface type.
#pragma once

#include "print/Surface.hpp"

#include <string>

namespace Zintra {

// The colour of the type; a shade of grey for a value outside the known types.
const char *surface_type_to_color_name(SurfaceType type);

// Writes one SVG picture of the surfaces in their type colours, without legend;
// false when the file cannot be created.
bool export_surfaces_to_svg(const std::string &filename, const Surfaces &surfaces, float transparency);

} // namespace Zintra
