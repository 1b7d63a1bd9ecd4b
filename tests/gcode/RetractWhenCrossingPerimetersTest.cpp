#include "gcode/RetractWhenCrossingPerimeters.hpp"

#include "print/Layer.hpp"
#include "print/PrintRegion.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

namespace {

ExPolygon rect(coord_t x0, coord_t y0, coord_t x1, coord_t y1)
{
    ExPolygon out;
    out.contour.points = {Point(x0, y0), Point(x1, y0), Point(x1, y1), Point(x0, y1)};
    return out;
}

Polyline travel(Point a, Point b)
{
    Polyline out;
    out.points = {a, b};
    return out;
}

// Sparse infill on the left (10000 wide, with a hole at 4000..6000), a second
// sparse island right of it and a top skin above both.
struct LayerFixture
{
    PrintRegion region;
    Layer       layer{0, nullptr, 0.2, 0.2, 0.1};

    LayerFixture()
    {
        ExPolygon holed = rect(0, 0, 10000, 10000);
        Polygon   hole;
        hole.points = {Point(4000, 4000), Point(4000, 6000), Point(6000, 6000), Point(6000, 4000)};
        holed.holes.push_back(hole);
        LayerRegion *r = layer.add_region(&region);
        r->slices.append_expolygons({holed, rect(10000, 0, 20000, 10000)}, SurfaceType::internal);
        r->slices.append_expolygons({rect(0, 10000, 20000, 20000)}, SurfaceType::top);
    }
};

} // namespace

TEST(RetractWhenCrossingPerimeters, TravelMustStayInOneInternalIsland)
{
    LayerFixture                  f;
    RetractWhenCrossingPerimeters checker;
    struct Case
    {
        Point a, b;
        bool  inside;
    };
    for (const Case &c : {Case{{1000, 1000}, {3000, 8000}, true},     // sparse area
                          Case{{1000, 1000}, {1000, 15000}, false},   // into the top skin
                          Case{{5000, 1000}, {15000, 1000}, false},   // from one island into the next
                          Case{{1000, 5000}, {9000, 5000}, false},    // across the hole
                          Case{{12000, 2000}, {18000, 9000}, true}}) // second island
        EXPECT_EQ(checker.travel_within_internal_islands(f.layer, travel(c.a, c.b)), c.inside)
            << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
    EXPECT_EQ(checker.internal_islands().size(), 2u);
    EXPECT_EQ(checker.island_tree().size(), 3u);
}

TEST(RetractWhenCrossingPerimeters, SkinOnlyLayerAndCacheFollowsTheLayer)
{
    const PrintRegion region;
    Layer             skins(1, nullptr, 0.2, 0.4, 0.3);
    LayerRegion      *r = skins.add_region(&region);
    r->slices.append_expolygons({rect(0, 0, 1000, 1000)}, SurfaceType::top);
    r->slices.append_expolygons({rect(2000, 0, 3000, 1000)}, SurfaceType::bottom);
    r->slices.append_expolygons({rect(4000, 0, 5000, 1000)}, SurfaceType::bottom_bridge);

    LayerFixture                  f;
    RetractWhenCrossingPerimeters checker;
    const Polyline                inner = travel({100, 100}, {900, 900});
    EXPECT_FALSE(checker.travel_within_internal_islands(skins, inner));
    EXPECT_TRUE(checker.island_tree().empty());
    EXPECT_TRUE(checker.travel_within_internal_islands(f.layer, inner));
    EXPECT_FALSE(checker.travel_within_internal_islands(skins, inner));
    EXPECT_TRUE(checker.travel_within_internal_islands(f.layer, inner));
}

TEST(BoxTree, OneBoxIsTheRootLeafAndSpareNodesStayEmpty)
{
    const auto one = build_aabb_tree_over_boxes({{7, BoundingBox(Point(0, 0), Point(5, 5))}});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].index, 7u);

    std::vector<IndexedBox> boxes;
    for (uint64_t i = 0; i < 5; ++i)
        boxes.push_back({i, BoundingBox(Point(coord_t(i) * 10, 0), Point(coord_t(i) * 10 + 5, 5))});
    const auto tree = build_aabb_tree_over_boxes(boxes);
    ASSERT_EQ(tree.size(), 15u);
    EXPECT_EQ(tree[0].index, IslandTreeNode::inner);
    EXPECT_EQ(tree[0].min, Point(0, 0));
    EXPECT_EQ(tree[0].max, Point(45, 5));
    std::vector<uint64_t> leaves;
    for (const IslandTreeNode &n : tree)
        if (n.index < IslandTreeNode::inner)
            leaves.push_back(n.index);
    std::sort(leaves.begin(), leaves.end());
    EXPECT_EQ(leaves, (std::vector<uint64_t>{0, 1, 2, 3, 4}));
}
