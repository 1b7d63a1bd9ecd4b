#include "print/ResinInputChanges.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Zintra;

TEST(ResinInputChanges, SupportPointsToleranceOnlyOnTheHeadRadius)
{
    const SlaSupportPoint base{ Vec3f(1.f, 2.f, 3.f), 0.4f, true };
    struct Case { SlaSupportPoint other; bool differ; };
    const Case cases[] = {
        { base, false },
        { { base.pos, 0.40005f, true }, false },
        { { base.pos, 0.4002f, true }, true },
        { { base.pos, 0.4f, false }, true },
        { { Vec3f(1.f, 2.f, std::nextafter(3.f, 4.f)), 0.4f, true }, true },
    };
    for (const Case &c : cases)
        EXPECT_EQ(support_points_differ({ base }, { c.other }), c.differ) << c.other.head_front_radius;
    EXPECT_FALSE(support_points_differ({}, {}));
    EXPECT_TRUE(support_points_differ({ base }, { base, base }));

    const SlaSupportPoint nan_point{ Vec3f(std::numeric_limits<float>::quiet_NaN(), 0.f, 0.f), 0.4f, false };
    EXPECT_TRUE(support_points_differ({ nan_point }, { nan_point }));
}

TEST(ResinInputChanges, DrainHolesExactDirectionTolerantSize)
{
    const SlaDrainHole base{ Vec3f(1.f, 2.f, 3.f), Vec3f(0.f, 0.f, 1.f), 2.f, 5.f };
    SlaDrainHole       sized = base;
    sized.radius += 0.00005f;
    sized.height -= 0.00005f;
    EXPECT_FALSE(drain_holes_differ({ base }, { sized }));
    sized.height = 5.0002f;
    EXPECT_TRUE(drain_holes_differ({ base }, { sized }));

    SlaDrainHole tilted = base;
    tilted.normal.x()   = std::nextafter(0.f, 1.f);
    EXPECT_TRUE(drain_holes_differ({ base }, { tilted }));
}
