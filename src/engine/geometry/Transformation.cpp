#include "geometry/Transformation.hpp"

#include "platform/Exception.hpp"
#include "geometry/LinearPartSvd.hpp"
#include "geometry/TransformBuilders.hpp"

#include <cmath>

namespace Zintra {

namespace {

// S with its diagonal entries mapped through `f`, off-diagonal entries kept.
template<typename Fn> Transform3d map_diagonal(Transform3d s, Fn f)
{
    for (int i = 0; i < 3; ++i)
        s.linear()(i, i) = f(s.linear()(i, i));
    return s;
}

Vec3d diagonal(const Transform3d &t) { return t.linear().diagonal(); }

// 0 counts as "not mirrored"; any other value by its sign.
double normalized_mirror(double m)
{
    const double a = std::abs(m);
    if (a == 0.)
        return 1.;
    return a == 1. ? m : m / a;
}

// The mirror factor that the clears put back on the X axis.
Transform3d mirror_on_x(const LinearPartSvd &svd) { return scaling_transform(Vec3d(svd.mirrored ? -1. : 1., 1., 1.)); }

} // namespace

Transform3d Transformation::matrix_without_translation() const
{
    Transform3d out   = m_matrix;
    out.translation() = Vec3d::Zero();
    return out;
}

Transform3d Transformation::matrix_without_scaling() const
{
    Transformation copy = *this;
    copy.clear_scaling();
    return copy.matrix();
}

Transform3d Transformation::matrix_with_shrinkage_compensation(const Vec3d &compensation) const
{
    Transform3d moved      = m_matrix;
    moved.translation().x() = 0.;
    moved.translation().y() = 0.;
    Transform3d out = scaling_transform(compensation) * moved;
    out.translation().x() += m_matrix.translation().x();
    out.translation().y() += m_matrix.translation().y();
    return out;
}

Transform3d Transformation::translation_part() const { return translation_transform(offset()); }

Transform3d Transformation::rotation_part() const { return transform_rotation_part(m_matrix); }

Vec3d Transformation::rotation_angles() const { return transform_euler_angles(rotation_part()); }

Transform3d Transformation::scaling_part() const
{
    return map_diagonal(transform_scaling_part(m_matrix), [](double d) { return std::abs(d); });
}

Vec3d Transformation::scaling_factors() const { return diagonal(transform_scaling_part(m_matrix)).cwiseAbs(); }

Transform3d Transformation::mirror_part() const
{
    return map_diagonal(transform_scaling_part(m_matrix), [](double d) { return d / std::abs(d); });
}

Vec3d Transformation::mirror_signs() const
{
    const Vec3d d = diagonal(transform_scaling_part(m_matrix));
    return d.cwiseQuotient(d.cwiseAbs());
}

bool Transformation::has_skew() const { return transform_has_skew(m_matrix); }

void Transformation::set_rotation_angles(const Vec3d &angles)
{
    set_linear(rotation_from_euler_angles(angles) * transform_scaling_part(m_matrix));
}

void Transformation::set_rotation_angle(int axis, double angle)
{
    constexpr double two_pi = 6.283185307179586;
    // Whole turns go one at a time, which would never end for an infinite angle
    // nor for one so large that a turn is below its precision.
    if (!std::isfinite(angle))
        throw InvalidArgument("Rotation angle must be a finite number");
    if (std::abs(angle) > two_pi * 1048576.)
        angle = std::fmod(angle, two_pi);
    while (angle < 0.)
        angle += two_pi;
    while (angle > two_pi)
        angle -= two_pi;
    if (std::abs(std::abs(angle) - two_pi) < 1e-4)
        angle = 0.;
    const auto [rotation, scaling] = transform_rotation_and_scaling(m_matrix);
    Vec3d angles                   = transform_euler_angles(rotation);
    angles(axis)                   = angle;
    set_linear(rotation_from_euler_angles(angles) * scaling);
}

void Transformation::set_scaling_factors(const Vec3d &factors)
{
    set_linear(transform_rotation_part(m_matrix) * scaling_transform(factors));
}

void Transformation::set_scaling_factor(int axis, double factor)
{
    auto [rotation, scaling]         = transform_rotation_and_scaling(m_matrix);
    scaling.linear()(axis, axis)     = factor;
    set_linear(rotation * scaling);
}

void Transformation::set_mirror_signs(const Vec3d &mirror)
{
    auto [rotation, scaling] = transform_rotation_and_scaling(m_matrix);
    for (int i = 0; i < 3; ++i)
        if (scaling.linear()(i, i) * normalized_mirror(mirror(i)) < 0.)
            scaling.linear()(i, i) = -scaling.linear()(i, i);
    set_linear(rotation * scaling);
}

void Transformation::set_mirror_sign(int axis, double mirror)
{
    auto [rotation, scaling] = transform_rotation_and_scaling(m_matrix);
    if (scaling.linear()(axis, axis) * normalized_mirror(mirror) < 0.)
        scaling.linear()(axis, axis) = -scaling.linear()(axis, axis);
    set_linear(rotation * scaling);
}

void Transformation::clear_rotation()
{
    const LinearPartSvd svd(m_matrix);
    m_matrix = translation_part() * Transform3d(svd.v * svd.s * svd.v.transpose()) * mirror_on_x(svd);
}

void Transformation::clear_scaling()
{
    const LinearPartSvd svd(m_matrix);
    m_matrix = translation_part() * Transform3d(svd.u * svd.v.transpose()) * mirror_on_x(svd);
}

void Transformation::clear_skew()
{
    const LinearPartSvd svd(m_matrix);
    const double        g = std::pow(svd.s(0, 0) * svd.s(1, 1) * svd.s(2, 2), 0.3333333333333333);
    m_matrix = translation_part() * Transform3d(svd.u) * scaling_transform(g) * Transform3d(svd.v.transpose()) * mirror_on_x(svd);
}

Transformation Transformation::volume_bed_alignment(const Transformation &instance, const BoundingBoxf3 &volume_box)
{
    Transformation out;
    const Vec3d    f = instance.scaling_factors();
    if (std::abs(f.x() - f.y()) < 1e-8 && std::abs(f.x() - f.z()) < 1e-8) {
        out.set_matrix(instance.matrix_without_translation().inverse(Eigen::Affine));
        return out;
    }
    const Vec3d a = instance.rotation_angles();
    if (!(is_right_angle_multiple(a.x()) && is_right_angle_multiple(a.y()) && is_right_angle_multiple(a.z()))) {
        out.set_scaling_factors(Vec3d(1. / f.x(), 1. / f.y(), 1. / f.z()));
        return out;
    }
    using Eigen::AngleAxisd, Eigen::Vector3d;
    const Eigen::Matrix3d ri = (Eigen::Quaterniond(AngleAxisd(a.z(), Vector3d::UnitZ())) * AngleAxisd(a.y(), Vector3d::UnitY()) *
                                AngleAxisd(a.x(), Vector3d::UnitX()))
                                   .toRotationMatrix();
    const Eigen::Matrix3d rv = (Eigen::Quaterniond(AngleAxisd(-a.x(), Vector3d::UnitX())) * AngleAxisd(-a.y(), Vector3d::UnitY()) *
                                AngleAxisd(-a.z(), Vector3d::UnitZ()))
                                   .toRotationMatrix();
    const Vec3d&                      lo = volume_box.min;
    const Vec3d&                      hi = volume_box.max;
    Eigen::Matrix<double, 8, 3>       corners;
    for (int k = 0; k < 8; ++k)
        corners.row(k) << ((k & 4) ? hi.x() : lo.x()), ((k & 2) ? hi.y() : lo.y()), ((k & 1) ? hi.z() : lo.z());
    const Vec3d                       sm     = f.cwiseProduct(instance.mirror_signs());
    const Eigen::Matrix3d             k_inv  = (ri * sm.asDiagonal() * rv).inverse();
    const Eigen::Matrix<double, 8, 3> mapped = corners * k_inv.transpose();
    Vec3d                             scale;
    for (int i = 0; i < 3; ++i) {
        const double denominator = corners.col(i).dot(corners.col(i));
        // A box flat at the origin on this axis gives no least-squares fit; with
        // a right-angle rotation K is diagonal, so its own factor is the answer.
        scale(i) = denominator > 0. ? corners.col(i).dot(mapped.col(i)) / denominator : k_inv(i, i);
    }
    out.set_rotation_angles(rotation_matrix_euler_angles(rv));
    out.set_scaling_factors(scale.cwiseAbs());
    out.set_mirror_signs(Vec3d(scale.x() > 0. ? 1. : -1., scale.y() > 0. ? 1. : -1., scale.z() > 0. ? 1. : -1.));
    return out;
}

} // namespace Zintra
