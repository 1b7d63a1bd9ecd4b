#include "geometry/TransformBuilders.hpp"

#include <Eigen/SVD>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace Zintra {

namespace {

using Eigen::Quaterniond;

Quaterniond axis_rotation(double angle, const Eigen::Vector3d &axis) { return Quaterniond(Eigen::AngleAxisd(angle, axis)); }

Quaterniond euler_quaternion(const Vec3d &angles)
{
    return axis_rotation(angles.z(), Eigen::Vector3d::UnitZ()) * axis_rotation(angles.y(), Eigen::Vector3d::UnitY()) *
           axis_rotation(angles.x(), Eigen::Vector3d::UnitX());
}

struct PolarFactors
{
    Eigen::Matrix3d rotation;
    Eigen::Matrix3d scaling;
};

// Eigen's computeRotationScaling puts the sign of a negative determinant on the
// smallest singular value; placements report a mirror on the largest one.
PolarFactors polar_decomposition(const Eigen::Matrix3d &linear)
{
    const Eigen::JacobiSVD<Eigen::Matrix3d> svd(linear, Eigen::ComputeFullU | Eigen::ComputeFullV);
    const Eigen::Matrix3d &u = svd.matrixU();
    const Eigen::Matrix3d &v = svd.matrixV();
    const double           x = (u * v.transpose()).determinant();
    Eigen::Vector3d        sigma = svd.singularValues();
    sigma(0) *= x;
    const Eigen::Vector3d rotation_diag(1. / x, 1., 1.);
    return { u * rotation_diag.asDiagonal() * v.transpose(), v * sigma.asDiagonal() * v.transpose() };
}

} // namespace

Transform3d translation_transform(const Vec3d &offset)
{
    Transform3d out   = Transform3d::Identity();
    out.translation() = offset;
    return out;
}

void translation_transform(Transform3d &out, const Vec3d &offset) { out = translation_transform(offset); }

Transform3d rotation_from_euler_angles(const Vec3d &angles) { return Transform3d(euler_quaternion(angles).toRotationMatrix()); }

void rotation_from_euler_angles(Transform3d &out, const Vec3d &angles) { out = rotation_from_euler_angles(angles); }

// Column by column, so that an infinite or NaN factor spreads into its column
// just as a matrix product would.
Transform3d scaling_transform(const Vec3d &factors)
{
    Transform3d out = Transform3d::Identity();
    for (int c = 0; c < 3; ++c)
        out.linear().col(c) *= factors(c);
    return out;
}

void scaling_transform(Transform3d &out, const Vec3d &factors) { out = scaling_transform(factors); }

Transform3d scaling_transform(double factor) { return scaling_transform(Vec3d(factor, factor, factor)); }

void scaling_transform(Transform3d &out, double factor) { out = scaling_transform(factor); }

Transform3d compose_transform(const Vec3d &offset, const Vec3d &angles, const Vec3d &scale, const Vec3d &mirror)
{
    Transform3d out = rotation_from_euler_angles(angles);
    out.translation() = offset;
    for (int c = 0; c < 3; ++c)
        out.linear().col(c) *= scale(c) * mirror(c);
    return out;
}

void compose_transform(Transform3d &out, const Vec3d &offset, const Vec3d &angles, const Vec3d &scale, const Vec3d &mirror)
{
    out = compose_transform(offset, angles, scale, mirror);
}

Transform3d compose_transform(const Transform3d &translation, const Transform3d &rotation, const Transform3d &scaling,
                              const Transform3d &mirror)
{
    return ((translation * rotation) * scaling) * mirror;
}

void compose_transform(Transform3d &out, const Transform3d &translation, const Transform3d &rotation, const Transform3d &scaling,
                       const Transform3d &mirror)
{
    out = compose_transform(translation, rotation, scaling, mirror);
}

Vec3d rotation_matrix_euler_angles(const Matrix3d &m)
{
    double z = std::atan2(m(1, 0), m(0, 0));
    double c = std::hypot(m(2, 2), m(2, 1));
    if (z < 0.) {
        z += std::numbers::pi;
        c = -c;
    }
    const double y = std::atan2(-m(2, 0), c);
    const double s = std::sin(z), co = std::cos(z);
    const double x = std::atan2(s * m(0, 2) - co * m(1, 2), co * m(1, 1) - s * m(0, 1));
    return Vec3d(x, y, z);
}

Vec3d transform_euler_angles(const Transform3d &t)
{
    Matrix3d m = t.linear();
    for (int c = 0; c < 3; ++c) {
        const double len2 = m.col(c).squaredNorm();
        if (len2 > 0.)
            m.col(c) /= std::sqrt(len2);
    }
    return rotation_matrix_euler_angles(m);
}

std::pair<Transform3d, Transform3d> transform_rotation_and_scaling(const Transform3d &t)
{
    const PolarFactors f = polar_decomposition(t.linear());
    return { Transform3d(f.rotation), Transform3d(f.scaling) };
}

Transform3d transform_rotation_part(const Transform3d &t) { return Transform3d(polar_decomposition(t.linear()).rotation); }

Transform3d transform_scaling_part(const Transform3d &t) { return Transform3d(polar_decomposition(t.linear()).scaling); }

bool transform_has_skew(const Transform3d &t)
{
    const Eigen::Matrix3d  linear = t.linear();
    const Eigen::Matrix3d  s      = polar_decomposition(linear).scaling;
    const double           d      = std::max({ std::abs(s(0, 0)), std::abs(s(1, 1)), std::abs(s(2, 2)), -1. });
    bool                   diagonal = true;
    for (int i = 0; i < 3 && diagonal; ++i)
        for (int j = 0; j < 3; ++j)
            if (i != j && !(std::abs(s(i, j)) <= 1e-12 * d)) {
                diagonal = false;
                break;
            }
    if (diagonal)
        return false;
    if (s.determinant() >= 0.)
        return true;
    // A mirroring skew: compare S with L entry by entry; 0/0 entries say nothing.
    const Eigen::Matrix3d q = s.cwiseQuotient(linear);
    for (const auto &[i, j] : { std::pair{ 0, 1 }, std::pair{ 0, 2 }, std::pair{ 1, 2 } })
        if (!std::isnan(q(i, j)) && !std::isnan(q(j, i)) && std::abs(q(i, j) * q(j, i) - 1.) > 1e-4)
            return true;
    return false;
}

void rotation_from_two_vectors(const Vec3d &from, const Vec3d &to, Vec3d &axis, double &angle, Matrix3d *matrix)
{
    const Eigen::Matrix3d     m = Quaterniond::FromTwoVectors(Eigen::Vector3d(from), Eigen::Vector3d(to)).toRotationMatrix();
    const Eigen::AngleAxisd   aa(m);
    axis  = aa.axis();
    angle = aa.angle();
    if (matrix != nullptr)
        *matrix = m;
}

Quaterniond rotation_difference(const Vec3d &from, const Vec3d &to)
{
    return euler_quaternion(to) * axis_rotation(-from.x(), Eigen::Vector3d::UnitX()) *
           axis_rotation(-from.y(), Eigen::Vector3d::UnitY()) * axis_rotation(-from.z(), Eigen::Vector3d::UnitZ());
}

double rotation_difference_about_z(const Vec3d &from, const Vec3d &to)
{
    const Eigen::AngleAxisd aa(rotation_difference(from, to));
    return aa.axis().z() < 0. ? -aa.angle() : aa.angle();
}

Transform3d transform_from_text(const std::string &text)
{
    Transform3d out = Transform3d::Identity();
    if (text.empty())
        return out;
    // Runs of spaces separate like one; a leading or trailing space still
    // yields an empty token, so such a text does not count as sixteen numbers.
    std::vector<std::string> tokens(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') {
            while (i + 1 < text.size() && text[i + 1] == ' ')
                ++i;
            tokens.emplace_back();
        } else
            tokens.back().push_back(text[i]);
    }
    if (tokens.size() != 16)
        return out;
    for (int k = 0; k < 16; ++k)
        out.matrix()(k / 4, k % 4) = std::atof(tokens[size_t(k)].c_str());
    return out;
}

bool angles_parallel(double a, double b, double tolerance)
{
    const double d = std::abs(a - b), e = tolerance + 1e-4;
    return d < e || std::abs(d - std::numbers::pi) < e;
}

bool angles_perpendicular(double a, double b, double tolerance)
{
    const double d = std::abs(a - b), e = tolerance + 1e-4;
    return std::abs(d - std::numbers::pi / 2.) < e || std::abs(d - 3. * std::numbers::pi / 2.) < e;
}

bool is_right_angle_multiple(double angle)
{
    constexpr double half_pi = std::numbers::pi / 2.;
    double           r       = std::fmod(std::abs(angle), half_pi);
    if (r > std::numbers::pi / 4.)
        r = half_pi - r;
    return r < 0.001;
}

double direction_angle_degrees(double angle)
{
    constexpr double pi = std::numbers::pi;
    double           b  = angle < pi ? pi / 2. - angle : angle + pi / 2.;
    if (b < 0.)
        b += pi;
    return b * 180. / pi;
}

bool transforms_approx_equal(const Transform3d &a, const Transform3d &b, double precision)
{
    return (a.matrix() - b.matrix()).squaredNorm() <= precision * precision * std::min(a.matrix().squaredNorm(), b.matrix().squaredNorm());
}

} // namespace Zintra
