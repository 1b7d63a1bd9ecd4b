#include "print/ExtrusionEntityCollection.hpp"
#include "print/ExtrusionTravelOrder.hpp"

#include "ExtrusionTestShapes.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace Zintra;
using namespace Zintra::test;

namespace {

ExtrusionEntityCollection collection_of_roles(std::initializer_list<ExtrusionRole> roles)
{
    ExtrusionEntityCollection out;
    coord_t x = 0;
    for (ExtrusionRole role : roles) {
        out.entities.push_back(new ExtrusionPath(make_path({ { x, 0 }, { x + 10, 0 } }, role)));
        x += 100;
    }
    return out;
}

} // namespace

TEST(ExtrusionEntityCollection, RoleFolds)
{
    using R = ExtrusionRole;
    EXPECT_EQ(collection_of_roles({}).role(), R::None);
    EXPECT_EQ(collection_of_roles({ R::None, R::Bridge }).role(), R::Bridge);
    EXPECT_EQ(collection_of_roles({ R::Bridge, R::None }).role(), R::Multiple);
    EXPECT_EQ(collection_of_roles({ R::TopSurface, R::TopSurface }).role(), R::TopSurface);
}

TEST(ExtrusionEntityCollection, FlagsAndEmptyQueries)
{
    ExtrusionEntityCollection collection;
    EXPECT_EQ(collection.min_mm3_per_mm(), std::numeric_limits<double>::max());
    EXPECT_TRUE(collection.as_polylines().empty());
    EXPECT_EQ(collection.first_point(), Point());
    EXPECT_THROW(collection.length(), RuntimeError);
    EXPECT_THROW(collection.as_polyline(), RuntimeError);
    collection.no_sort = true;
    EXPECT_FALSE(collection.can_reverse());
    EXPECT_FALSE(collection.can_sort());
}

TEST(ExtrusionEntityCollection, ReverseKeepsLoopDirection)
{
    ExtrusionEntityCollection collection;
    collection.entities.push_back(new ExtrusionPath(make_path({ { 0, 0 }, { 10, 0 } })));
    collection.entities.push_back(new ExtrusionLoop(make_square_loop(5)));
    collection.entities.push_back(new ExtrusionMultiPath(ExtrusionPaths{ make_path({ { 20, 0 }, { 30, 0 } }) }));
    const Polygon loop_before = static_cast<ExtrusionLoop *>(collection.entities[1])->polygon();
    collection.reverse();
    EXPECT_EQ(collection.entities[0]->first_point(), Point(30, 0));
    EXPECT_EQ(static_cast<ExtrusionLoop *>(collection.entities[1])->polygon().points, loop_before.points);
    EXPECT_EQ(collection.entities[2]->first_point(), Point(10, 0));
}

TEST(ExtrusionEntityCollection, FlattenWithAndWithoutOrdering)
{
    ExtrusionEntityCollection inner = collection_of_roles({ ExtrusionRole::InnerWall, ExtrusionRole::OuterWall });
    inner.no_sort = true;
    ExtrusionEntityCollection outer = collection_of_roles({ ExtrusionRole::GapInfill });
    outer.entities.push_back(inner.clone());
    outer.entities.push_back(new ExtrusionEntityCollection());
    EXPECT_EQ(outer.items_count(), 3u);

    const ExtrusionEntityCollection flat = outer.flatten();
    ASSERT_EQ(flat.entities.size(), 3u);
    for (const ExtrusionEntity *entity : flat.entities)
        EXPECT_FALSE(entity->is_collection());
    const ExtrusionEntityCollection kept = outer.flatten(true);
    ASSERT_EQ(kept.entities.size(), 2u);
    EXPECT_TRUE(kept.entities[1]->is_collection());
    EXPECT_EQ(kept.items_count(), 3u);
}

TEST(ExtrusionEntityCollection, ChainedPathFromFiltersAndOrders)
{
    ExtrusionEntityCollection source;
    source.entities.push_back(new ExtrusionPath(make_path({ { 1000, 0 }, { 900, 0 } }, ExtrusionRole::SparseInfill)));
    source.entities.push_back(new ExtrusionPath(make_path({ { 500, 0 }, { 600, 0 } }, ExtrusionRole::TopSurface)));
    source.entities.push_back(new ExtrusionPath(make_path({ { 100, 0 }, { 0, 0 } }, ExtrusionRole::SparseInfill)));

    const auto all = ExtrusionEntityCollection::chained_path_from(source.entities, Point(0, 0), ExtrusionRole::Multiple);
    ASSERT_EQ(all.entities.size(), 3u);
    EXPECT_EQ(all.entities[0]->first_point(), Point(0, 0));
    EXPECT_EQ(all.entities[1]->first_point(), Point(500, 0));
    EXPECT_EQ(all.entities[2]->first_point(), Point(900, 0));

    const auto sparse = ExtrusionEntityCollection::chained_path_from(source.entities, Point(0, 0), ExtrusionRole::SparseInfill);
    EXPECT_EQ(sparse.entities.size(), 2u);
    // The candidates stay untouched.
    EXPECT_EQ(source.entities[2]->first_point(), Point(100, 0));
}

TEST(ExtrusionEntityCollection, CopyReplaceSwap)
{
    ExtrusionEntityCollection a = collection_of_roles({ ExtrusionRole::Skirt, ExtrusionRole::Brim });
    a.no_sort = true;
    const ExtrusionEntityCollection copy(a);
    EXPECT_EQ(copy.entities.size(), 2u);
    EXPECT_NE(copy.entities[0], a.entities[0]);
    EXPECT_TRUE(copy.no_sort);

    a.replace(0, *a.entities[1]);
    EXPECT_EQ(a.entities[0]->role(), ExtrusionRole::Brim);

    ExtrusionEntityCollection b;
    b.disable_reverse();
    a.swap(b);
    EXPECT_TRUE(a.empty());
    EXPECT_FALSE(a.no_sort);
    EXPECT_TRUE(b.no_sort);
    EXPECT_FALSE(b.can_reverse());
    EXPECT_TRUE(a.can_reverse());
}

TEST(ExtrusionTravelOrder, LoopsAndFixedPathsAreNeverReversed)
{
    ExtrusionEntityCollection collection;
    collection.entities.push_back(new ExtrusionLoop(make_square_loop(10)));
    EXPECT_EQ(order_extrusion_entities_for_travel(collection.entities, Point(0, 0)), (TravelOrder{ { 0, false } }));

    ExtrusionPath fixed = make_path({ { 0, 0 }, { 1000, 0 } });
    fixed.disable_reverse();
    ExtrusionEntitiesPtr entities{ &fixed };
    ExtrusionEntityCollection::reorder_for_travel(entities, Point(1001, 0));
    EXPECT_EQ(fixed.first_point(), Point(0, 0));

    ExtrusionPaths paths{ fixed };
    reorder_extrusion_paths_for_travel(paths, Point(1001, 0));
    EXPECT_EQ(paths.front().first_point(), Point(1000, 0));

    ExtrusionEntitiesPtr none;
    EXPECT_TRUE(order_extrusion_entities_for_travel(none).empty());
    ExtrusionPaths no_paths;
    reorder_extrusion_paths_for_travel(no_paths);
    EXPECT_TRUE(no_paths.empty());
}
