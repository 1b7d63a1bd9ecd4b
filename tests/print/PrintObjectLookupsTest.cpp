#include "LayerFixture.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::test;

namespace {

// Layers with tops at 0.2, 0.4 and 0.6 (after the fixture's two, a third).
struct LookupFixture : RegionFixture
{
    LookupFixture()
    {
        object->add_layer(2, 0.2, 0.6, 0.5);
        object->add_support_layer(0, 0, 0.2, 0.3);
        object->layers()[1]->overhang_bbox = BoundingBox(Point(0, 0), Point(10, 10));
        object->layers()[2]->overhang_bbox = BoundingBox(Point(5, 5), Point(20, 30));
    }
    const Layer *layer(size_t i) const { return object->layers()[i]; }
};

} // namespace

TEST(PrintObjectLookups, LayersByHeight)
{
    LookupFixture f;
    const PrintObject &o = *f.object;
    EXPECT_EQ(o.get_layer_at_printz(0.4), f.layer(1));
    EXPECT_EQ(o.get_layer_at_printz(0.41), nullptr);
    EXPECT_EQ(o.get_layer_at_printz(0.405, 0.01), f.layer(1));
    EXPECT_EQ(o.get_layer_at_printz(0.5, 0.01), nullptr);
    EXPECT_EQ(o.get_layer_at_printz(0.7, 0.01), nullptr);
    EXPECT_EQ(o.support_layer_at_print_z(0.305, 0.01), o.support_layers()[0]);
    EXPECT_EQ(o.support_layer_at_print_z(0.2, 0.01), nullptr);

    EXPECT_EQ(o.last_layer_below_print_z(0.1, 0.01), nullptr);
    EXPECT_EQ(o.last_layer_below_print_z(0.5, 0.01), f.layer(1));
    EXPECT_EQ(o.last_layer_below_print_z(0.395, 0.01), f.layer(1));
    EXPECT_EQ(o.get_layer_index_above_printz(0.4, 0.01), 2);
    EXPECT_EQ(o.get_layer_index_above_printz(0.1, 0.01), -1);

    // Bottoms are at 0, 0.2 and 0.4.
    EXPECT_EQ(o.layer_at_bottom_z(0.2, 0.01), f.layer(1));
    EXPECT_EQ(o.layer_at_bottom_z(0.0, 0.01), f.layer(0));
    EXPECT_EQ(o.layer_at_bottom_z(0.3, 0.01), nullptr);
    EXPECT_EQ(o.layer_at_bottom_z(0.9, 0.01), nullptr);
}

TEST(PrintObjectLookups, LayersInZRangeWithTheirOverhangBox)
{
    LookupFixture f;
    std::vector<LayerPtrs>   layers;
    std::vector<BoundingBox> boxes;
    f.object->layers_in_z_range(0.3f, 0.6f, layers, boxes);
    f.object->layers_in_z_range(0.7f, 0.9f, layers, boxes);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0], (LayerPtrs{ f.object->layers()[1], f.object->layers()[2] }));
    EXPECT_EQ(boxes[0], BoundingBox(Point(0, 0), Point(20, 30)));
    EXPECT_TRUE(layers[1].empty());
    EXPECT_FALSE(boxes[1].defined);
}
