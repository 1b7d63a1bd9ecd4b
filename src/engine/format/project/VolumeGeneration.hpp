// Texts of the model settings that volume generation reads.
#pragma once

#include "geometry/Point.hpp"
#include "mesh/IndexedTriangleSet.hpp"

#include <string>

namespace Zintra {

// Sixteen numbers, row by row, separated by single blanks; the identity for
// any other text.
Transform3d transform_from_matrix_text(const std::string &text);

// "type value" of a face; types other than 1 to 3 give an empty property.
FaceProperty parse_face_property(const std::string &text);

} // namespace Zintra
