// Filament ids of imported per-face or per-vertex colours turned into colour
// painting (Model::apply_face_colors, Model::apply_vertex_colors).
#pragma once

#include <array>
#include <string>

namespace Zintra {

// Stored code of an unsplit facet painted with filament id (index); id 0 is unpainted.
extern const std::array<const char *, 17> FILAMENT_PAINT_CODES;

// Empty for ids of 17 or more.
std::string filament_paint_code(unsigned id);

} // namespace Zintra
