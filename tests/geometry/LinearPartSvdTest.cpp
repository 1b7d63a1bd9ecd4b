#include "geometry/LinearPartSvd.hpp"
#include "geometry/TransformBuilders.hpp"

#include <gtest/gtest.h>

#include <numbers>

using namespace Zintra;

namespace {

Matrix3d diag(double a, double b, double c) { return Vec3d(a, b, c).asDiagonal(); }
Matrix3d rz(double a) { return rotation_from_euler_angles(Vec3d(0, 0, a)).linear(); }

struct Flags
{
    bool mirrored, scaled, non_uniform;
    int  rotated; // -1: whatever the decomposition's choice of vectors gives
    bool scale_axis_aligned, skewed;
};

} // namespace

TEST(LinearPartSvd, ClassifiesTheLinearPart)
{
    constexpr double pi = std::numbers::pi;
    struct Case { const char *name; Matrix3d l; Flags f; };
    const Case cases[] = {
        { "identity", Matrix3d::Identity(), { false, false, false, 0, false, false } },
        { "uniform 2", diag(2, 2, 2), { false, true, false, 0, false, false } },
        { "rotation", rz(pi / 6), { false, false, false, 1, false, false } },
        { "mirror x", diag(-1, 1, 1), { true, false, false, 0, false, false } },
        { "mirror all", diag(-1, -1, -1), { true, false, false, 1, false, false } },
        { "diag 1 2 3", diag(1, 2, 3), { false, true, true, -1, true, false } },
        { "rotate after scale", rz(pi / 4) * diag(1, 2, 1), { false, true, true, 1, true, false } },
        { "scale after rotate", diag(1, 2, 1) * rz(pi / 4), { false, true, true, 1, false, true } },
        { "flattened", diag(1, 1, 0), { false, true, true, 0, true, false } },
        { "nearly uniform", diag(1, 1.00009, 1.00018), { false, true, false, -1, false, false } },
    };
    for (const Case &c : cases) {
        const LinearPartSvd svd(Transform3d(c.l));
        SCOPED_TRACE(c.name);
        EXPECT_EQ(svd.mirrored, c.f.mirrored);
        EXPECT_EQ(svd.scaled, c.f.scaled);
        EXPECT_EQ(svd.non_uniform, c.f.non_uniform);
        if (c.f.rotated >= 0) {
            EXPECT_EQ(svd.rotated, c.f.rotated == 1);
        }
        EXPECT_EQ(svd.scale_axis_aligned, c.f.scale_axis_aligned);
        EXPECT_EQ(svd.skewed, c.f.skewed);
        // The invariant u·s·vᵀ = L·diag(m, 1, 1).
        const Matrix3d m = diag(svd.mirrored ? -1 : 1, 1, 1);
        EXPECT_TRUE((svd.u * svd.s * svd.v.transpose()).isApprox(c.l * m, 1e-12) || c.l.isZero());
        EXPECT_GE(svd.s(0, 0), svd.s(1, 1));
        EXPECT_GE(svd.s(1, 1), svd.s(2, 2));
        EXPECT_TRUE(svd.s.isDiagonal(0.));
    }
}

TEST(LinearPartSvd, SingularValuesComeSortedAndTheTranslationIsIgnored)
{
    Transform3d t = Transform3d(diag(1, 2, 3));
    t.translation() = Vec3d(100, 200, 300);
    const LinearPartSvd svd(t);
    EXPECT_EQ(svd.s.diagonal(), Vec3d(3, 2, 1));
    EXPECT_TRUE(LinearPartSvd(Transform3d(diag(-1, 1, 1))).u.isIdentity(0.));
}
