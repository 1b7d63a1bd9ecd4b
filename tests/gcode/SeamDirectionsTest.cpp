#include "gcode/SeamDirections.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

TEST(SeamDirections, SamplersGiveUnitVectorsOnTheirDomains)
{
    for (float u : {0.f, 0.1f, 0.5f, 0.9f})
        for (float v : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
            const Vec3f h = uniform_hemisphere_direction(u, v), s = uniform_sphere_direction(u, v),
                        c = power_cosine_hemisphere_direction(u, v, 3.f);
            EXPECT_NEAR(h.norm(), 1.f, 1e-5f);
            EXPECT_NEAR(s.norm(), 1.f, 1e-5f);
            EXPECT_NEAR(c.norm(), 1.f, 1e-5f);
            EXPECT_GE(h.z(), 0.f);
            EXPECT_GE(c.z(), 0.f);
            EXPECT_FLOAT_EQ(s.z(), 1.f - 2.f * v);
        }
    // v and 1 - v give the same hemisphere direction.
    EXPECT_TRUE(uniform_hemisphere_direction(0.3f, 0.1f).isApprox(uniform_hemisphere_direction(0.3f, 0.9f), 1e-5f));
}

TEST(SeamDirections, LocalFrameIsOrthonormalWithTheNormalAsThirdAxis)
{
    for (const Vec3f &normal : {Vec3f(0, 0, 1), Vec3f(1, 0, 0), Vec3f(-3, 2, 1), Vec3f(0.995f, 0.1f, 0)}) {
        const Matrix3f frame = local_frame_from_normal(normal);
        EXPECT_TRUE((frame.transpose() * frame).isApprox(Matrix3f::Identity(), 1e-5f));
        EXPECT_TRUE((frame * Vec3f(0, 0, 1)).isApprox(normal.normalized(), 1e-5f));
    }
}
