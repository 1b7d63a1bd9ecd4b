#include "gcode/GCode.hpp"

#include "model/ModelTestUtils.hpp"
#include "print/Layer.hpp"
#include "print/Print.hpp"
#include "print/PrintExceptions.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::test;

namespace {

struct LayersToPrint : ::testing::Test
{
    Model       model;
    Print       print;
    PrintRegion region;
    std::vector<PrintBase::SlicingStatus> statuses;

    void SetUp() override
    {
        print.set_status_callback([this](const PrintBase::SlicingStatus &status) { statuses.push_back(status); });
    }

    PrintObject *add_object()
    {
        ModelObject *object = add_cube_object(model);
        std::lock_guard<std::mutex> lock(print.state_mutex());
        PrintObject *added = print.add_object(std::make_unique<PrintObject>(
            &print, object, Transform3d::Identity(), PrintInstances{{nullptr, object->instances.front(), Point()}}));
        added->config().support_top_z_distance.value    = 0.;
        added->config().support_bottom_z_distance.value = 0.;
        added->config().raft_contact_distance.value     = 0.;
        return added;
    }

    void add_layer(PrintObject *object, double print_z, bool extrudes = true, double height = 0.2)
    {
        Layer *layer = object->add_layer(int(object->layer_count()), height, print_z, print_z - height / 2);
        if (extrudes) {
            ExtrusionPath path(ExtrusionRole::InnerWall);
            path.polyline = Polyline{Point(0, 0), Point(1000, 0)};
            layer->add_region(&region)->perimeters.entities.push_back(path.clone());
        }
    }

    void add_support_layer(PrintObject *object, double print_z, bool extrudes = true)
    {
        SupportLayer *layer = object->add_support_layer(int(object->support_layer_count()), 0, 0.2, print_z);
        if (extrudes) {
            ExtrusionPath path(ExtrusionRole::Support);
            path.polyline = Polyline{Point(0, 0), Point(1000, 0)};
            layer->support_fills.entities.push_back(path.clone());
        }
    }
};

} // namespace

TEST_F(LayersToPrint, LayersWithinATenthOfAMicronPair)
{
    PrintObject *object = add_object();
    add_layer(object, 0.2);
    add_layer(object, 0.4);
    add_support_layer(object, 0.20005);
    add_support_layer(object, 0.25);
    const std::vector<ObjectLayerPair> pairs = GCode::collect_layer_pairs(*object, &print);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_DOUBLE_EQ(pairs[0].print_z(), 0.200025);
    EXPECT_NE(pairs[0].support_layer, nullptr);
    EXPECT_EQ(pairs[1].object_layer, nullptr);
    EXPECT_DOUBLE_EQ(pairs[1].print_z(), 0.25);
    EXPECT_EQ(pairs[2].support_layer, nullptr);
    EXPECT_EQ(pairs[2].layer(), object->layers()[1]);
}

TEST_F(LayersToPrint, EmptyFirstLayerIsAnError)
{
    PrintObject *object = add_object();
    add_support_layer(object, 0.2, false);
    add_layer(object, 0.4);
    EXPECT_THROW(GCode::collect_layer_pairs(*object, &print), SlicingError);
}

TEST_F(LayersToPrint, GapsAreWarnedAboutFiveAtATime)
{
    PrintObject *object = add_object();
    print.set_started(psGCodeExport);
    add_layer(object, 0.2);
    // Seven gaps of an empty layer each; an empty layer itself is no gap.
    for (int i = 0; i < 7; ++i) {
        add_layer(object, 0.4 + 0.4 * i, false);
        add_layer(object, 0.6 + 0.4 * i);
    }
    EXPECT_EQ(GCode::collect_layer_pairs(*object, &print).size(), 15u);
    ASSERT_EQ(statuses.size(), 1u);
    const std::string &text = statuses.front().text;
    EXPECT_EQ(statuses.front().message_id, 3);
    EXPECT_EQ(text.rfind("Object can't be printed for empty layer between 0.2 and 0.6.\n"
                         "Object can't be printed for empty layer between 0.6 and 1.\n",
                         0),
              0u)
        << text;
    size_t lines = 0;
    for (size_t at = text.find("empty layer between"); at != std::string::npos; at = text.find("empty layer between", at + 1))
        ++lines;
    EXPECT_EQ(lines, 5u);
    EXPECT_NE(text.find("\nObject: cube\nMaybe parts of the object at these height are too thin"), std::string::npos);
}

TEST_F(LayersToPrint, HeightsOfObjectsMergeWhenEqualWithinATenthOfAMicron)
{
    PrintObject *first  = add_object();
    PrintObject *second = add_object();
    add_layer(first, 0.2);
    add_layer(first, 0.4);
    add_layer(second, 0.20008);
    add_layer(second, 0.4002);
    const std::vector<PrintHeight> heights = GCode::collect_print_heights(print);
    ASSERT_EQ(heights.size(), 3u);
    EXPECT_DOUBLE_EQ(heights[0].print_z, 0.20004);
    EXPECT_FALSE(heights[0].pairs[0].empty());
    EXPECT_FALSE(heights[0].pairs[1].empty());
    EXPECT_DOUBLE_EQ(heights[1].print_z, 0.4);
    EXPECT_TRUE(heights[1].pairs[1].empty());
    EXPECT_DOUBLE_EQ(heights[2].print_z, 0.4002);
}

TEST_F(LayersToPrint, EveryFailingObjectIsReported)
{
    for (int i = 0; i < 2; ++i) {
        PrintObject *object = add_object();
        add_layer(object, 0.2, false);
    }
    add_layer(add_object(), 0.2);
    try {
        GCode::collect_print_heights(print);
        FAIL();
    } catch (const SlicingErrors &errors) {
        ASSERT_EQ(errors.errors().size(), 2u);
        EXPECT_EQ(errors.errors()[1].object_id(), print.objects()[1]->id());
    }
}
