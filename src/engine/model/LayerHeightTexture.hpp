// The texture that colours an object by its layer heights while they are
// edited: z cells wrapped row by row into an RGBA image, each layer coloured
// by its thickness and darkened towards its bottom and top.
#pragma once

#include "model/SlicingParams.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace Zintra {

// Paints the layers (flat bottom, top list) into buffer, a rows × cols RGBA
// level, followed by a (rows / 2) × (cols / 2) level when second_level is set.
// Returns the number of z cells of the main level, or 0 (nothing painted)
// when the buffer is too small or the sizes, the object height or the
// minimum layer height leave no cells.
int paint_layer_height_texture(const ObjectSlicingParams &params, const std::vector<double> &layers,
                               std::span<uint8_t> buffer, int rows, int cols, bool second_level);

} // namespace Zintra
