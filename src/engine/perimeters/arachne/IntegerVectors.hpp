// Exact 64-bit products of scaled vectors, and lengths truncated to units,
// as the wall planner's clean-up and stitching compare them.
#pragma once

#include "geometry/Point.hpp"

#include <cmath>

namespace Zintra::Arachne {

inline int64_t dot(const Point &a, const Point &b) { return a.x * b.x + a.y * b.y; }
inline int64_t cross(const Point &a, const Point &b) { return a.x * b.y - a.y * b.x; }
inline int64_t length_squared(const Point &v) { return dot(v, v); }
inline int64_t truncated_length(const Point &v) { return int64_t(std::sqrt(double(length_squared(v)))); }
inline int64_t truncated_distance(const Point &a, const Point &b) { return truncated_length(b - a); }

} // namespace Zintra::Arachne
