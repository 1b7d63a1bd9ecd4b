#include "geometry/Transformation.hpp"
#include "geometry/TransformBuilders.hpp"

#include <gtest/gtest.h>

#include <numbers>

using namespace Zintra;

namespace {

constexpr double pi = std::numbers::pi;

Matrix3d diag(double a, double b, double c) { return Vec3d(a, b, c).asDiagonal(); }
Matrix3d rz(double a) { return rotation_from_euler_angles(Vec3d(0, 0, a)).linear(); }
Matrix3d rx(double a) { return rotation_from_euler_angles(Vec3d(a, 0, 0)).linear(); }

Transformation placed(const Vec3d &offset, const Matrix3d &l)
{
    Transform3d t   = Transform3d(l);
    t.translation() = offset;
    return Transformation(t);
}

bool near(const Transform3d &a, const Transform3d &b) { return (a.matrix() - b.matrix()).cwiseAbs().maxCoeff() < 1e-12; }

} // namespace

TEST(Transformation, DefaultIsNeutral)
{
    const Transformation t;
    EXPECT_EQ(t.rotation_angles(), Vec3d::Zero());
    EXPECT_EQ(t.scaling_factors(), Vec3d::Ones());
    EXPECT_EQ(t.mirror_signs(), Vec3d::Ones());
    EXPECT_FALSE(t.has_skew());
}

TEST(Transformation, ComponentsComeFromThePolarDecomposition)
{
    const Transformation t = placed(Vec3d(1, 2, 3), rotation_from_euler_angles(Vec3d(0.1, 0.2, 0.3)).linear() * diag(2, 3, 4));
    EXPECT_TRUE(t.rotation_angles().isApprox(Vec3d(0.1, 0.2, 0.3), 1e-12));
    EXPECT_TRUE(t.scaling_factors().isApprox(Vec3d(2, 3, 4), 1e-12));
    EXPECT_EQ(t.translation_part().translation(), Vec3d(1, 2, 3));
    EXPECT_EQ(t.matrix_without_translation().translation(), Vec3d::Zero());
    EXPECT_TRUE(near(t.rotation_part() * t.scaling_part(), t.matrix_without_translation()));
    const Transformation flat(Transform3d(diag(1, 1, 0)));
    EXPECT_TRUE(std::isnan(flat.mirror_signs().z()));
    EXPECT_EQ(flat.scaling_factors().z(), 0.);
}

TEST(Transformation, MirrorIsReportedOnX)
{
    Transformation t;
    t.set_mirror_sign(1, -1);
    EXPECT_EQ(t.matrix().linear(), Matrix3d(diag(1, -1, 1)));
    EXPECT_EQ(t.mirror_signs(), Vec3d(-1, 1, 1));
    EXPECT_TRUE(near(t.rotation_part(), Transform3d(rz(pi))));
    EXPECT_TRUE(near(t.mirror_part(), Transform3d(diag(-1, 1, 1))));

    Transformation u;
    u.set_mirror_signs(Vec3d(0, 5, -0.1));
    EXPECT_EQ(u.matrix().linear(), Matrix3d(diag(1, 1, -1)));
}

TEST(Transformation, SetRotationAngleWrapsAndSnaps)
{
    struct Case { double angle; double expected; };
    for (const Case c : { Case{ -0.00005, 0. }, Case{ 2 * pi, 0. }, Case{ 7., 7. - 2 * pi }, Case{ -1., 2 * pi - 1. } }) {
        Transformation t;
        t.set_rotation_angle(0, c.angle);
        EXPECT_TRUE(near(t.matrix(), Transform3d(rx(c.expected)))) << c.angle;
    }
    // Angles no whole-turn loop could bring down.
    Transformation huge;
    huge.set_rotation_angle(2, 1e300);
    EXPECT_TRUE(huge.matrix().matrix().allFinite());
    EXPECT_TRUE(huge.matrix().linear().isUnitary(1e-12));
    Transformation big;
    big.set_rotation_angle(2, 1e7 + 0.25);
    EXPECT_NEAR(big.rotation_angles().z(), std::fmod(1e7 + 0.25, 2 * pi), 1e-6);
    for (double bad : { INFINITY, -INFINITY, NAN }) {
        Transformation t = placed(Vec3d(1, 2, 3), rz(0.3));
        EXPECT_THROW(t.set_rotation_angle(1, bad), InvalidArgument);
        EXPECT_EQ(t.matrix().linear(), rz(0.3));
    }
    Transformation neg(Transform3d(rz(-0.5)));
    neg.set_rotation_angle(0, 0.3);
    EXPECT_TRUE(near(neg.matrix(), Transform3d(rz(-0.5) * rx(pi + 0.3))));
    Transformation pos(Transform3d(rz(0.5)));
    pos.set_rotation_angle(0, 0.3);
    EXPECT_TRUE(near(pos.matrix(), Transform3d(rz(0.5) * rx(0.3))));
}

TEST(Transformation, SettersKeepTheOffsetBitForBit)
{
    const Vec3d offset(123456.789, -0.1, 1e9 / 3.);
    const Transformation base = placed(offset, rz(0.4) * diag(2, -3, 4));
    const auto setters = {
        +[](Transformation &t) { t.set_rotation_angles(Vec3d(0.3, 2.0, -1.0)); },
        +[](Transformation &t) { t.set_rotation_angle(2, 1.0); },
        +[](Transformation &t) { t.set_scaling_factors(Vec3d(2, 2, 2)); },
        +[](Transformation &t) { t.set_scaling_factor(1, 5.); },
        +[](Transformation &t) { t.set_mirror_signs(Vec3d(-1, -1, 1)); },
        +[](Transformation &t) { t.set_mirror_sign(2, -1.); },
        +[](Transformation &t) { t.clear_rotation(); },
        +[](Transformation &t) { t.clear_scaling(); },
        +[](Transformation &t) { t.clear_skew(); },
    };
    for (auto set : setters) {
        Transformation t = base;
        set(t);
        EXPECT_EQ(t.offset(), offset);
        EXPECT_EQ(t.matrix().matrix().row(3), Eigen::RowVector4d(0, 0, 0, 1));
    }
}

TEST(Transformation, ScalingSetters)
{
    Transformation mirrored(Transform3d(diag(-1, 1, 1)));
    mirrored.set_scaling_factors(Vec3d(2, 2, 2));
    EXPECT_TRUE(near(mirrored.matrix(), Transform3d(diag(2, 2, 2))));
    Transformation t;
    t.set_scaling_factor(2, -1.);
    EXPECT_EQ(t.matrix().linear(), Matrix3d(diag(1, 1, -1)));
    Transformation r = placed(Vec3d::Zero(), rz(0.7));
    r.set_rotation_angles(Vec3d(0, 0, 0.2));
    r.set_scaling_factor(0, 3.);
    EXPECT_TRUE(near(r.matrix(), Transform3d(rz(0.2) * diag(3, 1, 1))));
}

TEST(Transformation, ClearsKeepTheMirror)
{
    Transformation s = placed(Vec3d(1, 2, 3), rz(0.4) * diag(2, 3, 4));
    s.clear_scaling();
    EXPECT_TRUE(near(s.matrix(), placed(Vec3d(1, 2, 3), rz(0.4)).matrix()));
    Transformation k(Transform3d(diag(1, 2, 4)));
    k.clear_skew();
    EXPECT_TRUE(near(k.matrix(), Transform3d(diag(2, 2, 2))));
    Transformation r(Transform3d(rz(0.4) * diag(2, 3, 4)));
    r.clear_rotation();
    EXPECT_TRUE(near(r.matrix(), Transform3d(diag(2, 3, 4))));
    Transformation m(Transform3d(diag(1, -1, 1)));
    m.clear_rotation();
    EXPECT_TRUE(near(m.matrix(), Transform3d(diag(-1, 1, 1))));
    Transformation ms = placed(Vec3d::Zero(), rz(0.4) * diag(-2, 3, 4));
    EXPECT_TRUE(near(Transformation(ms.matrix_without_scaling()).matrix(), Transform3d(rz(0.4) * diag(-1, 1, 1))));
}

TEST(Transformation, ShrinkageCompensation)
{
    const Transformation t = placed(Vec3d(10, 20, 30), Matrix3d::Identity());
    EXPECT_EQ(t.matrix_with_shrinkage_compensation(Vec3d(1, 1, 1)).matrix(), t.matrix().matrix());
    const Transform3d c = t.matrix_with_shrinkage_compensation(Vec3d(1, 1, 2));
    EXPECT_EQ(c.linear(), Matrix3d(diag(1, 1, 2)));
    EXPECT_EQ(c.translation(), Vec3d(10, 20, 60));
}

TEST(Transformation, VolumeBedAlignment)
{
    const BoundingBoxf3 box(Vec3d(-1, -2, -3), Vec3d(4, 5, 6));
    const Transformation uniform(Transform3d(rz(pi / 6) * diag(2, 2, 2)));
    EXPECT_TRUE(near(Transformation::volume_bed_alignment(uniform, box).matrix(), Transform3d(diag(0.5, 0.5, 0.5) * rz(-pi / 6))));

    const Transformation right(Transform3d(rz(pi / 2) * diag(1, 2, 1)));
    const Transformation aligned = Transformation::volume_bed_alignment(right, box);
    EXPECT_LT((right.matrix() * aligned.matrix()).matrix().cwiseAbs().maxCoeff() - 1., 1e-9);
    EXPECT_TRUE(((right.matrix() * aligned.matrix()).linear()).isIdentity(1e-9));
    EXPECT_TRUE(near(aligned.matrix(), Transform3d(rz(-pi / 2) * diag(0.5, 1, 1))));

    // A box flat at the origin on one axis still gets a finite answer.
    const Transformation flat = Transformation::volume_bed_alignment(right, BoundingBoxf3(Vec3d(-1, -2, 0), Vec3d(4, 5, 0)));
    EXPECT_TRUE(flat.matrix().matrix().allFinite());
    EXPECT_TRUE(((right.matrix() * flat.matrix()).linear()).isIdentity(1e-9));

    const Transformation general(Transform3d(rz(pi / 6) * diag(1, 2, 1)));
    EXPECT_TRUE(near(Transformation::volume_bed_alignment(general, box).matrix(), Transform3d(diag(1, 0.5, 1))));
}
