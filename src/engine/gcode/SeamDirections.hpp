// Direction samplers over the sphere and hemisphere for (u, v) in [0, 1), and
// the local frame whose third axis is a surface normal, used to cast the
// seam placer's visibility rays.
#pragma once

#include "geometry/Point.hpp"

namespace Zintra {

Vec3f uniform_hemisphere_direction(float u, float v);
Vec3f uniform_sphere_direction(float u, float v);
Vec3f power_cosine_hemisphere_direction(float u, float v, float exponent);
// Columns s, t, n: frame * (x, y, z) = s x + t y + n z.
Matrix3f local_frame_from_normal(const Vec3f &normal);

} // namespace Zintra
