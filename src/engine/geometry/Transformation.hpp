// The placement of a model volume or object instance: one affine matrix that is
// read and edited as offset, rotation angles, scaling factors and mirror signs.
// Only the matrix is stored; every component is derived from it on demand by
// the polar decomposition, and every setter rebuilds the linear part from that
// decomposition with one factor replaced, leaving the offset untouched.
#pragma once

#include "geometry/BoundingBox.hpp"
#include "geometry/Point.hpp"

namespace Zintra {

class Transformation
{
public:
    Transformation() = default;
    explicit Transformation(const Transform3d &matrix) : m_matrix(matrix) {}

    const Transform3d &matrix() const { return m_matrix; }
    void               set_matrix(const Transform3d &matrix) { m_matrix = matrix; }
    Vec3d              offset() const { return m_matrix.translation(); }
    void               set_offset(const Vec3d &offset) { m_matrix.translation() = offset; }

    Transform3d matrix_without_translation() const;
    Transform3d matrix_without_scaling() const;
    // Row i of the linear part scaled by compensation(i); X and Y offsets kept,
    // the Z offset scaled with Z.
    Transform3d matrix_with_shrinkage_compensation(const Vec3d &compensation) const;

    Transform3d translation_part() const;
    Transform3d rotation_part() const;
    Vec3d       rotation_angles() const;
    Transform3d scaling_part() const;
    Vec3d       scaling_factors() const;
    Transform3d mirror_part() const;
    // +1 or -1 per axis; NaN for a flattened axis (zero scale).
    Vec3d mirror_signs() const;
    bool  has_skew() const;

    void set_rotation_angles(const Vec3d &angles);
    // The angle is brought into one turn first; a non-finite one is rejected.
    void set_rotation_angle(int axis, double angle);
    // Replaces the whole scaling: mirrors and skew are dropped, negative factors mirror.
    void set_scaling_factors(const Vec3d &factors);
    // A negative value mirrors that axis, a positive one removes a mirror on it.
    void set_scaling_factor(int axis, double factor);
    // Negative values mirror; zero and positive values do not.
    void set_mirror_signs(const Vec3d &mirror);
    void set_mirror_sign(int axis, double mirror);

    void clear_rotation();
    void clear_scaling();
    // Replaces a non-uniform scaling by the uniform one of equal volume.
    void clear_skew();

    // The transformation a new volume of the instance `instance` receives so that,
    // seen through the instance, it stands aligned with the bed axes and keeps
    // the size of `volume_box`.
    static Transformation volume_bed_alignment(const Transformation &instance, const BoundingBoxf3 &volume_box);

private:
    void set_linear(const Transform3d &linear) { m_matrix.linear() = linear.linear(); }

    Transform3d m_matrix = Transform3d::Identity();
};

} // namespace Zintra
