// Builders of affine 3-D transforms (offsets, Euler rotations, scalings,
// mirrors), their decomposition back into angles and into a rotation and a
// scaling, orientation comparisons and direction-angle predicates.
//
// Euler angles (x, y, z) always mean Rz(z)·Ry(y)·Rx(x) about the fixed world
// axes; angles read back from a matrix have z in [0, pi], x and y in [-pi, pi].
#pragma once

#include "geometry/Point.hpp"

#include <string>
#include <utility>

namespace Zintra {

Transform3d translation_transform(const Vec3d &offset);
void        translation_transform(Transform3d &out, const Vec3d &offset);

Transform3d rotation_from_euler_angles(const Vec3d &angles);
void        rotation_from_euler_angles(Transform3d &out, const Vec3d &angles);

Transform3d scaling_transform(const Vec3d &factors);
void        scaling_transform(Transform3d &out, const Vec3d &factors);
Transform3d scaling_transform(double factor);
void        scaling_transform(Transform3d &out, double factor);

// T(offset)·R(angles)·diag(scale·mirror): scaling and mirroring act first, in
// the body's own axes. The mirror triple multiplies in as given.
Transform3d compose_transform(const Vec3d &offset, const Vec3d &angles, const Vec3d &scale, const Vec3d &mirror);
void        compose_transform(Transform3d &out, const Vec3d &offset, const Vec3d &angles, const Vec3d &scale, const Vec3d &mirror);
Transform3d compose_transform(const Transform3d &translation, const Transform3d &rotation, const Transform3d &scaling,
                              const Transform3d &mirror);
void        compose_transform(Transform3d &out, const Transform3d &translation, const Transform3d &rotation,
                              const Transform3d &scaling, const Transform3d &mirror);

// Euler angles of a rotation matrix, z confined to [0, pi]; no gimbal-lock branch.
Vec3d rotation_matrix_euler_angles(const Matrix3d &m);
// Euler angles of the linear part after normalising its columns (zero columns stay zero).
Vec3d transform_euler_angles(const Transform3d &t);

// Polar decomposition L = R·S of the linear part: R a proper rotation, S
// symmetric, a negative determinant carried by S on its largest singular value.
Transform3d                         transform_rotation_part(const Transform3d &t);
Transform3d                         transform_scaling_part(const Transform3d &t);
std::pair<Transform3d, Transform3d> transform_rotation_and_scaling(const Transform3d &t);
bool                                transform_has_skew(const Transform3d &t);

// Shortest rotation taking direction `from` to direction `to`: angle in [0, pi]
// and unit axis; the 3x3 matrix too when `matrix` is given.
void rotation_from_two_vectors(const Vec3d &from, const Vec3d &to, Vec3d &axis, double &angle, Matrix3d *matrix = nullptr);
// R(to)·R(from)^-1 as a unit quaternion.
Eigen::Quaterniond rotation_difference(const Vec3d &from, const Vec3d &to);
// Signed angle of that rotation, negative when its axis points down.
double rotation_difference_about_z(const Vec3d &from, const Vec3d &to);
// Equal within a relative precision over all 16 elements: the squared norm of
// the difference is at most precision² times the smaller squared norm.
bool transforms_approx_equal(const Transform3d &a, const Transform3d &b, double precision = 1e-12);

// Sixteen space-separated numbers, row by row; anything else gives the identity.
Transform3d transform_from_text(const std::string &text);

bool   angles_parallel(double a, double b, double tolerance);
bool   angles_perpendicular(double a, double b, double tolerance);
bool   is_right_angle_multiple(double angle);
double direction_angle_degrees(double angle);

} // namespace Zintra
