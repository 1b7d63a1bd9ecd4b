// Face normals, corner angles and per-vertex normals of an indexed triangle set,
// the vertex normals being weighted means of the normals of the faces around.
#pragma once

#include "mesh/IndexedTriangleSet.hpp"

#include <vector>

namespace Zintra {

enum class VertexNormalWeighting
{
    Equal       = 0,
    CornerAngle = 1,
    EdgeLength  = 2,
};

// (B - A) x (C - A), unit length unless it is zero.
Vec3f its_face_normal_at(const Vec3i &face, const std::vector<Vec3f> &vertices);
std::vector<Vec3f> its_all_face_normals(const indexed_triangle_set &its);
// Interior angle at corner 0, 1 or 2 of a face, in radians.
float its_corner_angle(int corner, const Vec3i &face, const std::vector<Vec3f> &vertices);

// One vector per vertex: the weighted mean of its faces' normals, not normalised
// again. A vertex no face uses (weight sum 0) gets the zero vector.
std::vector<Vec3f> its_vertex_normals(const indexed_triangle_set &its, VertexNormalWeighting weighting);

} // namespace Zintra
