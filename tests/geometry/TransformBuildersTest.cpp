#include "geometry/TransformBuilders.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Zintra;

namespace {

constexpr double pi = std::numbers::pi;

Matrix3d rot(double x, double y, double z) { return rotation_from_euler_angles(Vec3d(x, y, z)).linear(); }

Matrix3d diag(double a, double b, double c) { return Vec3d(a, b, c).asDiagonal(); }

} // namespace

TEST(TransformBuilders, ReturningAndOverwritingFormsAgree)
{
    const Vec3d offset(1, 2, 3), angles(0.1, 0.2, 0.3), scale(2, 3, 4), mirror(1, -1, 1);
    Transform3d out;
    out.matrix().setConstant(7.);
    compose_transform(out, offset, angles, scale, mirror);
    EXPECT_TRUE(out.isApprox(compose_transform(offset, angles, scale, mirror), 0.));
    const Transform3d by_parts = compose_transform(translation_transform(offset), rotation_from_euler_angles(angles),
                                                   scaling_transform(scale), scaling_transform(mirror));
    EXPECT_TRUE(out.isApprox(by_parts, 1e-15));
    EXPECT_EQ(out.matrix().row(3), Eigen::RowVector4d(0, 0, 0, 1));
    scaling_transform(out, 3.);
    EXPECT_EQ(out.matrix(), scaling_transform(Vec3d(3, 3, 3)).matrix());
}

TEST(TransformBuilders, ComposeScalesFirstThenRotatesThenMoves)
{
    const Transform3d t = compose_transform(Vec3d(1, 2, 3), Vec3d(0, 0, pi / 2), Vec3d(2, 1, 1), Vec3d(1, 1, 1));
    EXPECT_TRUE((t * Vec3d(1, 0, 0)).isApprox(Vec3d(1, 4, 3), 1e-12));
    EXPECT_EQ(compose_transform(Vec3d::Zero(), Vec3d::Zero(), Vec3d::Ones(), Vec3d(-1, 1, 1)).linear(), Matrix3d(diag(-1, 1, 1)));
    // The mirror triple is not normalised: 0 flattens.
    EXPECT_EQ((compose_transform(Vec3d::Zero(), Vec3d::Zero(), Vec3d::Ones(), Vec3d(0, 1, 1)) * Vec3d(5, 1, 1)).x(), 0.);
}

TEST(TransformBuilders, ScalingByNonFiniteFactorSpreadsIntoItsColumn)
{
    const Matrix3d m = scaling_transform(Vec3d(INFINITY, 1, 1)).linear();
    EXPECT_TRUE(std::isnan(m(1, 0)));
    EXPECT_EQ(m(0, 1), 0.);
}

TEST(TransformBuilders, EulerAnglesRoundTrip)
{
    EXPECT_TRUE(rotation_matrix_euler_angles(rot(0.3, 0.2, 0.1)).isApprox(Vec3d(0.3, 0.2, 0.1), 1e-12));
    // A negative Z angle comes back in [0, pi] with half turns on X and Y.
    const Vec3d a = rotation_matrix_euler_angles(rot(0, 0, -pi / 2));
    EXPECT_NEAR(a.z(), pi / 2, 1e-12);
    EXPECT_NEAR(std::abs(a.x()), pi, 1e-12);
    EXPECT_NEAR(std::abs(a.y()), pi, 1e-12);
    EXPECT_TRUE(rot(a.x(), a.y(), a.z()).isApprox(rot(0, 0, -pi / 2), 1e-12));
    // Gimbal lock still reproduces the matrix.
    const Vec3d g = rotation_matrix_euler_angles(rot(0.4, pi / 2, 0.7));
    EXPECT_TRUE(rot(g.x(), g.y(), g.z()).isApprox(rot(0.4, pi / 2, 0.7), 1e-9));
}

TEST(TransformBuilders, TransformEulerAnglesIgnoresColumnScaling)
{
    EXPECT_TRUE(transform_euler_angles(Transform3d(rot(0.5, 0, 0) * diag(2, 3, 4))).isApprox(Vec3d(0.5, 0, 0), 1e-12));
    const Vec3d flat = transform_euler_angles(Transform3d(diag(1, 0, 1)));
    EXPECT_TRUE(flat.allFinite());
}

TEST(TransformBuilders, PolarDecompositionPutsMirrorOnLargestValue)
{
    struct Case { Matrix3d l; Matrix3d s; Matrix3d r; };
    const Case cases[] = {
        { Matrix3d::Identity(), Matrix3d::Identity(), Matrix3d::Identity() },
        { diag(-1, 1, 1), diag(-1, 1, 1), Matrix3d::Identity() },
        { diag(1, -1, 1), diag(-1, 1, 1), rot(0, 0, pi) },
        { diag(1, 1, -1), diag(-1, 1, 1), rot(0, pi, 0) },
        { diag(2, -1, 1), diag(-2, 1, 1), rot(0, 0, pi) },
    };
    for (const Case &c : cases) {
        const auto [r, s] = transform_rotation_and_scaling(Transform3d(c.l));
        EXPECT_TRUE(s.linear().isApprox(c.s, 1e-12)) << c.l;
        EXPECT_LT((r.linear() - c.r).cwiseAbs().maxCoeff(), 1e-12) << c.l;
        EXPECT_TRUE((r * s).linear().isApprox(c.l, 1e-12));
    }
    const Transform3d general = Transform3d(rot(0.3, -0.2, 1.1) * diag(2, -3, 0.5));
    const Transform3d r = transform_rotation_part(general), s = transform_scaling_part(general);
    EXPECT_NEAR(r.linear().determinant(), 1., 1e-12);
    EXPECT_TRUE(s.linear().isApprox(s.linear().transpose(), 1e-12));
    EXPECT_TRUE((r * s).linear().isApprox(general.linear(), 1e-12));
    EXPECT_EQ(r.translation(), Vec3d::Zero());
}

TEST(TransformBuilders, SkewDetection)
{
    Matrix3d shear = Matrix3d::Identity();
    shear(0, 1)    = 0.5;
    EXPECT_FALSE(transform_has_skew(Transform3d(rot(0.2, 0.3, 0.4) * diag(1, 2, 3))));
    EXPECT_FALSE(transform_has_skew(Transform3d(rot(0.2, 0.3, 0.4) * diag(-1, 2, 3))));
    EXPECT_TRUE(transform_has_skew(Transform3d(shear)));
    EXPECT_TRUE(transform_has_skew(Transform3d(shear * diag(-1, 1, 1))));
    EXPECT_TRUE(transform_has_skew(Transform3d(diag(1, 2, 1) * rot(0, 0, pi / 4))));
}

TEST(TransformBuilders, RotationFromTwoVectors)
{
    Vec3d    axis;
    double   angle = -1;
    Matrix3d m;
    rotation_from_two_vectors(Vec3d(0, 0, 1), Vec3d(0, 0, 1), axis, angle, &m);
    EXPECT_EQ(angle, 0.);
    EXPECT_EQ(axis, Vec3d(1, 0, 0));
    EXPECT_TRUE(m.isApprox(Matrix3d::Identity()));
    rotation_from_two_vectors(Vec3d(0, 0, -1), Vec3d(0, 0, 1), axis, angle);
    EXPECT_NEAR(angle, pi, 1e-9);
    EXPECT_NEAR(axis.z(), 0., 1e-9);
    EXPECT_NEAR(axis.norm(), 1., 1e-12);
    rotation_from_two_vectors(Vec3d(2, 0, 0), Vec3d(0, 3, 0), axis, angle, &m);
    EXPECT_NEAR(angle, pi / 2, 1e-12);
    EXPECT_TRUE(axis.isApprox(Vec3d(0, 0, 1)));
    EXPECT_TRUE((m * Vec3d(1, 0, 0)).isApprox(Vec3d(0, 1, 0)));
}

TEST(TransformBuilders, RotationDifference)
{
    EXPECT_NEAR(rotation_difference_about_z(Vec3d(0, 0, 0), Vec3d(0, 0, -0.5)), -0.5, 1e-12);
    EXPECT_NEAR(rotation_difference_about_z(Vec3d(0, 0, 0.2), Vec3d(0, 0, 0.7)), 0.5, 1e-12);
    const Vec3d from(0.1, 0.2, 0.3), to(-0.4, 0.5, 1.2);
    const Matrix3d expected = rot(to.x(), to.y(), to.z()) * rot(from.x(), from.y(), from.z()).transpose();
    EXPECT_TRUE(rotation_difference(from, to).toRotationMatrix().isApprox(expected, 1e-12));
}

TEST(TransformBuilders, TransformFromText)
{
    const Transform3d t = transform_from_text("1 0 0 10 0 1 0 20 0 0 1 30 0 0 0 1");
    EXPECT_EQ(t.translation(), Vec3d(10, 20, 30));
    EXPECT_EQ(t.linear(), Matrix3d::Identity());
    EXPECT_EQ(transform_from_text("1 0 0 10 0 1 0  20 0 0 1 30 0 0 0 1").translation(), Vec3d(10, 20, 30));
    for (const char *bad : { "", "1 0 0 10 0 1 0 20 0 0 1 30 0 0 0", " 1 0 0 10 0 1 0 20 0 0 1 30 0 0 0 1",
                             "1 0 0 10 0 1 0 20 0 0 1 30 0 0 0 1 " })
        EXPECT_TRUE(transform_from_text(bad).matrix().isIdentity(0.)) << '"' << bad << '"';
    EXPECT_EQ(transform_from_text("2 0 0 x 0 1 0 0 0 0 1 0 0 0 0 1").matrix()(0, 0), 2.);
}

TEST(TransformBuilders, AnglePredicates)
{
    EXPECT_TRUE(angles_parallel(0, pi, 0));
    EXPECT_TRUE(angles_parallel(0.00005, 0, 0));
    EXPECT_FALSE(angles_parallel(0, 0.0002, 0));
    EXPECT_TRUE(angles_perpendicular(0, pi / 2, 0));
    EXPECT_TRUE(angles_perpendicular(2, 2 + 3 * pi / 2, 0));
    EXPECT_FALSE(angles_perpendicular(0, pi, 0.1));
    EXPECT_TRUE(is_right_angle_multiple(-pi / 2 + 0.0005));
    EXPECT_TRUE(is_right_angle_multiple(3 * pi));
    EXPECT_FALSE(is_right_angle_multiple(pi / 4));
    EXPECT_NEAR(direction_angle_degrees(0), 90, 1e-12);
    EXPECT_NEAR(direction_angle_degrees(pi / 2 + 0.1), 180 - 0.1 * 180 / pi, 1e-9);
    EXPECT_NEAR(direction_angle_degrees(pi), 270, 1e-12);
}
