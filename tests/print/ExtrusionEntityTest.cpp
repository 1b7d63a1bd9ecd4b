#include "print/ExtrusionPath.hpp"
#include "print/Flow.hpp"

#include "ExtrusionTestShapes.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace Zintra;
using namespace Zintra::test;

TEST(ExtrusionRole, NamesRoundTrip)
{
    for (int i = 1; i <= 19; ++i)
        EXPECT_EQ(extrusion_role_from_name(extrusion_role_name(ExtrusionRole(i))), ExtrusionRole(i));
    EXPECT_EQ(extrusion_role_name(ExtrusionRole::Multiple), "Multiple");
    EXPECT_EQ(extrusion_role_name(ExtrusionRole(20)), "");
    EXPECT_EQ(extrusion_role_from_name("Undefined"), ExtrusionRole::None);
    EXPECT_EQ(extrusion_role_from_name("inner wall"), ExtrusionRole::None);
}

TEST(ExtrusionPath, CopiesCarryValuesButStartAsNew)
{
    ExtrusionPath path = make_path({ { 0, 0 }, { 1000000, 0 } }, ExtrusionRole::TopSurface);
    path.inset_idx = 3;
    path.disable_reverse();
    std::unique_ptr<ExtrusionEntity> copy(path.clone());
    const auto &copied = dynamic_cast<const ExtrusionPath &>(*copy);
    EXPECT_EQ(copied.role(), ExtrusionRole::TopSurface);
    EXPECT_EQ(copied.width, 0.45f);
    EXPECT_EQ(copied.mm3_per_mm, 0.05);
    EXPECT_FALSE(copied.can_reverse());
    EXPECT_EQ(copied.inset_idx, -1);
    EXPECT_DOUBLE_EQ(path.total_volume(), 1.0 * 0.05);

    ExtrusionLoop loop = make_square_loop(1000);
    loop.inset_idx = 2;
    std::unique_ptr<ExtrusionEntity> loop_copy(loop.clone());
    EXPECT_EQ(loop_copy->inset_idx, 2);
    std::unique_ptr<ExtrusionEntity> loop_moved(loop.clone_move());
    EXPECT_EQ(loop_moved->inset_idx, 2);
    EXPECT_TRUE(loop.paths.empty());
}

TEST(ExtrusionPath, OrientedStaysOriented)
{
    const ExtrusionPathOriented oriented(make_path({ { 0, 0 }, { 10, 0 } }));
    std::unique_ptr<ExtrusionEntity> copy(oriented.clone());
    EXPECT_NE(dynamic_cast<ExtrusionPathOriented *>(copy.get()), nullptr);
    EXPECT_FALSE(copy->can_reverse());
}

TEST(ExtrusionPath, SpacingPolygonsRefuseTooThinLines)
{
    ExtrusionPath path = make_path({ { 0, 0 }, { 1000000, 0 } });
    Polygons out;
    path.append_width_polygons(out, 0.f);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(std::abs(out.front().area()), 1e6 * 0.45e6, 1e6);
    path.width = 0.03f;
    EXPECT_THROW(path.append_spacing_polygons(out, 0.f), FlowErrorNegativeSpacing);
    path.set_role(ExtrusionRole::Bridge);
    out.clear();
    path.append_spacing_polygons(out, 0.f);
    EXPECT_EQ(out.size(), 1u);
}

TEST(ExtrusionEntity, EmptyEntitiesAreSafe)
{
    const ExtrusionPath        path(ExtrusionRole::Skirt);
    const ExtrusionMultiPath   multi;
    const ExtrusionLoop        loop;
    const ExtrusionMultiPath   multi_of_empty(ExtrusionPaths{ ExtrusionPath(ExtrusionRole::Skirt) });
    const ExtrusionLoop        loop_of_empty(ExtrusionPaths{ ExtrusionPath(ExtrusionRole::Skirt) });
    for (const ExtrusionEntity *entity : std::initializer_list<const ExtrusionEntity *>{ &path, &multi, &loop, &multi_of_empty, &loop_of_empty }) {
        EXPECT_EQ(entity->first_point(), Point());
        EXPECT_EQ(entity->last_point(), Point());
        EXPECT_TRUE(entity->as_polyline().empty());
        EXPECT_TRUE(entity->as_polylines().empty());
        EXPECT_EQ(entity->length(), 0.);
    }
    EXPECT_EQ(multi.role(), ExtrusionRole::None);
    EXPECT_EQ(loop.min_mm3_per_mm(), std::numeric_limits<double>::max());
    EXPECT_EQ(loop.total_volume(), 0.);
}

TEST(ExtrusionMultiPath, JoinsPathsAndReverses)
{
    ExtrusionMultiPath multi(ExtrusionPaths{ make_path({ { 0, 0 }, { 10, 0 } }), make_path({ { 10, 0 }, { 10, 10 }, { 20, 10 } }) });
    EXPECT_EQ(multi.as_polyline().points, (Points{ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 20, 10 } }));
    Points pts;
    multi.collect_points(pts);
    EXPECT_EQ(pts.size(), 5u);
    multi.reverse();
    EXPECT_EQ(multi.first_point(), Point(20, 10));
    EXPECT_EQ(multi.last_point(), Point(0, 0));
    EXPECT_EQ(multi.paths.front().polyline.points.size(), 3u);
    EXPECT_DOUBLE_EQ(multi.length(), 30.);
}
