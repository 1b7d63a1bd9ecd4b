#include "model/SlicingParams.hpp"

#include "SlicingTestUtils.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zintra;

namespace {

struct SlicingConfigs
{
    PrintConfig       print;
    PrintObjectConfig object;

    SlicingConfigs()
    {
        print.initial_layer_print_height.value       = 0.2;
        print.min_layer_height.values                = {0.07};
        print.max_layer_height.values                = {0.3};
        print.nozzle_diameter.values                 = {0.4};
        print.independent_support_layer_height.value = false;
        object.layer_height.value                    = 0.2;
        object.enable_support.value                  = false;
        object.raft_layers.value                     = 0;
        object.enforce_support_layers.value          = 0;
        object.support_top_z_distance.value          = 0.2;
        object.support_bottom_z_distance.value       = 0.2;
        object.raft_contact_distance.value           = 0.1;
        object.support_filament.value                = 0;
        object.support_interface_filament.value      = 0;
        object.support_type.value                    = stNormalAuto;
        object.support_style.value                   = smsDefault;
    }

    ObjectSlicingParams params(double height = 10., std::vector<unsigned int> extruders = {1}) const
    {
        return ObjectSlicingParams::from_config(print, object, height, extruders, Vec3d(1., 1., 1.));
    }
};

void expect_contiguous(const std::vector<double> &layers)
{
    ASSERT_EQ(layers.size() % 2, 0u);
    for (size_t i = 2; i < layers.size(); i += 2)
        EXPECT_DOUBLE_EQ(layers[i], layers[i - 1]) << "layer " << i / 2;
}

} // namespace

TEST(ObjectSlicingParams, WithoutRaftTheFirstLayerIsFixed)
{
    const ObjectSlicingParams p = SlicingConfigs().params();
    EXPECT_TRUE(p.is_valid);
    EXPECT_TRUE(p.first_layer_fixed());
    EXPECT_FALSE(p.has_raft());
    EXPECT_DOUBLE_EQ(p.object_first_layer_height, 0.2);
    EXPECT_DOUBLE_EQ(p.print_first_layer_height, 0.2);
    EXPECT_DOUBLE_EQ(p.min_layer_height, 0.07);
    EXPECT_DOUBLE_EQ(p.max_layer_height, 0.3);
    EXPECT_DOUBLE_EQ(p.max_support_layer_height, 0.);
    EXPECT_DOUBLE_EQ(p.object_bottom, 0.);
    EXPECT_DOUBLE_EQ(p.object_height(), 10.);
}

TEST(ObjectSlicingParams, FirstLayerFallsBackToLayerHeight)
{
    SlicingConfigs c;
    c.print.initial_layer_print_height.value = 0.;
    c.object.layer_height.value              = 0.15;
    EXPECT_DOUBLE_EQ(c.params().object_first_layer_height, 0.15);
}

TEST(ObjectSlicingParams, ShrinkageCompensationScalesTheCompensatedTopOnly)
{
    SlicingConfigs            c;
    const ObjectSlicingParams p = ObjectSlicingParams::from_config(c.print, c.object, 10., {1}, Vec3d(1., 1., 1.02));
    EXPECT_DOUBLE_EQ(p.object_height(), 10.2);
    EXPECT_DOUBLE_EQ(p.object_height_uncompensated(), 10.);
    EXPECT_DOUBLE_EQ(p.z_shrink_factor, 1.02);
}

TEST(ObjectSlicingParams, RaftSplitsIntoBaseAndInterfaceLayers)
{
    struct Case
    {
        int    raft;
        size_t base, interface;
        double base_top, interface_top, contact_top;
    };
    // f = 0.2, raft layer heights max(0.75 * 0.4, 0.2) = 0.3, gap 0.1 snapped to 0.2.
    const Case cases[] = {
        {1, 0, 1, 0., 0., 0.2},
        {2, 1, 1, 0.2, 0.2, 0.5},
        {3, 1, 2, 0.2, 0.5, 0.8},
        {5, 2, 3, 0.5, 1.1, 1.4},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.raft);
        SlicingConfigs c;
        c.object.raft_layers.value  = k.raft;
        const ObjectSlicingParams p = c.params();
        EXPECT_EQ(p.raft_base_layers, k.base);
        EXPECT_EQ(p.raft_interface_layers, k.interface);
        EXPECT_FALSE(p.first_layer_fixed());
        EXPECT_NEAR(p.raft_base_top, k.base_top, 1e-9);
        EXPECT_NEAR(p.raft_interface_top, k.interface_top, 1e-9);
        EXPECT_NEAR(p.raft_contact_top, k.contact_top, 1e-9);
        EXPECT_NEAR(p.raft_object_gap, 0.2, 1e-9);
        EXPECT_NEAR(p.object_bottom, k.contact_top + 0.2, 1e-9);
        EXPECT_NEAR(p.object_top, 10. + p.object_bottom, 1e-9);
        EXPECT_NEAR(p.object_height(), 10., 1e-9);
        EXPECT_DOUBLE_EQ(p.max_support_layer_height, 0.3);
    }
    SlicingConfigs one;
    one.object.raft_layers.value = 1;
    EXPECT_DOUBLE_EQ(one.params().raft_contact_layer_height, 0.2);
    EXPECT_DOUBLE_EQ(one.params().object_first_layer_height, 0.2);
}

TEST(ObjectSlicingParams, GapsSnapToWholeLayersUnlessIndependent)
{
    SlicingConfigs c;
    c.object.raft_contact_distance.value     = 0.25;
    c.object.support_bottom_z_distance.value = 0.3;
    c.object.support_top_z_distance.value    = 0.1;
    ObjectSlicingParams p                    = c.params();
    EXPECT_NEAR(p.raft_object_gap, 0.2, 1e-12);
    EXPECT_NEAR(p.object_support_gap, 0.4, 1e-12);
    EXPECT_NEAR(p.support_object_gap, 0.2, 1e-12);

    c.print.independent_support_layer_height.value = true;
    p                                              = c.params();
    EXPECT_DOUBLE_EQ(p.raft_object_gap, 0.25);
    EXPECT_DOUBLE_EQ(p.object_support_gap, 0.3);
    EXPECT_DOUBLE_EQ(p.support_object_gap, 0.1);
}

TEST(ObjectSlicingParams, SolubleInterfaceHasNoGapsExceptSlimTrees)
{
    SlicingConfigs c;
    c.object.support_top_z_distance.value = 0.;
    c.object.support_type.value           = stTreeAuto;
    ObjectSlicingParams p                 = c.params();
    EXPECT_TRUE(p.interface_is_soluble);
    EXPECT_EQ(p.raft_object_gap, 0.);
    EXPECT_EQ(p.object_support_gap, 0.);

    c.object.support_style.value = smsTreeSlim;
    p                            = c.params();
    EXPECT_NEAR(p.object_support_gap, 0.2, 1e-12);
    EXPECT_NEAR(p.raft_object_gap, 0.2, 1e-12);
}

TEST(ObjectSlicingParams, SlimTreeSupportNeedsTreeTypeAndSlimStyle)
{
    EXPECT_TRUE(is_slim_tree_support(stTreeAuto, smsTreeSlim));
    EXPECT_TRUE(is_slim_tree_support(stTree, smsTreeSlim));
    EXPECT_FALSE(is_slim_tree_support(stNormal, smsTreeSlim));
    EXPECT_FALSE(is_slim_tree_support(stTree, smsTreeStrong));
}

TEST(ObjectSlicingParams, NozzleLimits)
{
    struct Case
    {
        std::vector<double> min, max, nozzle;
        unsigned int        extruder;
        double              expected_min, expected_max;
    };
    const Case cases[] = {
        {{0.}, {0.}, {0.4}, 1, 0.07, 0.3},
        {{0.005}, {0.2}, {0.4}, 1, 0.01, 0.2},
        {{0.1}, {0.05}, {0.4}, 1, 0.1, 0.1},
        {{0.08, 0.12}, {0.25, 0.32}, {0.4, 0.6}, 2, 0.12, 0.32},
        // Numbers outside the lists, 0 among them, read the first extruder.
        {{0.08, 0.12}, {0.25, 0.32}, {0.4, 0.6}, 0, 0.08, 0.25},
        {{0.08, 0.12}, {0.25, 0.32}, {0.4, 0.6}, 7, 0.08, 0.25},
        // Empty lists read 0.
        {{}, {}, {}, 1, 0.07, 0.07},
        {{}, {0.}, {0.4}, 3, 0.07, 0.3},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.extruder);
        PrintConfig config;
        config.min_layer_height.values = k.min;
        config.max_layer_height.values = k.max;
        config.nozzle_diameter.values  = k.nozzle;
        EXPECT_DOUBLE_EQ(nozzle_min_layer_height(config, k.extruder), k.expected_min);
        EXPECT_DOUBLE_EQ(nozzle_max_layer_height(config, k.extruder), k.expected_max);

        DynamicPrintConfig dynamic;
        dynamic.set_key_value("min_layer_height", std::make_unique<ConfigOptionFloats>(k.min));
        dynamic.set_key_value("max_layer_height", std::make_unique<ConfigOptionFloats>(k.max));
        dynamic.set_key_value("nozzle_diameter", std::make_unique<ConfigOptionFloats>(k.nozzle));
        EXPECT_DOUBLE_EQ(nozzle_min_layer_height(dynamic, k.extruder), k.expected_min);
        EXPECT_DOUBLE_EQ(nozzle_max_layer_height(dynamic, k.extruder), k.expected_max);
    }
}

TEST(ObjectSlicingParams, LimitsFollowSupportAndObjectExtrudersAndWidenToTheLayerHeight)
{
    SlicingConfigs c;
    c.print.min_layer_height.values = {0.07, 0.1};
    c.print.max_layer_height.values = {0.3, 0.25};
    c.print.nozzle_diameter.values  = {0.4, 0.4};
    EXPECT_DOUBLE_EQ(c.params(10., {1, 2}).min_layer_height, 0.1);
    EXPECT_DOUBLE_EQ(c.params(10., {1, 2}).max_layer_height, 0.25);
    // An empty extruder list reads the first extruder.
    EXPECT_DOUBLE_EQ(c.params(10., {}).min_layer_height, 0.07);
    EXPECT_DOUBLE_EQ(c.params(10., {}).max_layer_height, 0.3);

    c.object.enable_support.value   = true;
    c.object.support_filament.value = 2;
    EXPECT_DOUBLE_EQ(c.params(10., {1}).min_layer_height, 0.1);
    EXPECT_DOUBLE_EQ(c.params(10., {1}).max_support_layer_height, 0.25);

    c.object.layer_height.value = 0.5;
    EXPECT_DOUBLE_EQ(c.params(10., {1}).max_layer_height, 0.5);
    c.object.layer_height.value = 0.05;
    EXPECT_DOUBLE_EQ(c.params(10., {1}).min_layer_height, 0.05);
}

TEST(ObjectSlicingParams, EmptyPerExtruderListsAreNotReadOutOfRange)
{
    SlicingConfigs c;
    c.print.min_layer_height.values.clear();
    c.print.max_layer_height.values.clear();
    c.print.nozzle_diameter.values.clear();
    c.object.raft_layers.value  = 3;
    const ObjectSlicingParams p = c.params(10., {});
    EXPECT_TRUE(p.is_valid);
    EXPECT_DOUBLE_EQ(p.min_layer_height, 0.07);
    EXPECT_DOUBLE_EQ(p.max_layer_height, 0.2);
    EXPECT_DOUBLE_EQ(p.raft_base_layer_height, 0.2);
}

TEST(ObjectSlicingParams, SameLayeringComparesLayeringFieldsOnly)
{
    const ObjectSlicingParams a = SlicingConfigs().params(10.);
    EXPECT_TRUE(same_layering(a, SlicingConfigs().params(25.)));
    ObjectSlicingParams b = a;
    b.min_layer_height    = 0.1;
    EXPECT_FALSE(same_layering(a, b));
}

TEST(GenerateObjectLayers, UniformProfileWithoutRaft)
{
    const ObjectSlicingParams p      = test::plain_slicing_params();
    const std::vector<double> layers = generate_object_layers(p, {0., 0.2, 10., 0.2}, false);
    ASSERT_GE(layers.size(), 4u);
    EXPECT_DOUBLE_EQ(layers[0], 0.);
    EXPECT_DOUBLE_EQ(layers[1], 0.2);
    expect_contiguous(layers);
    for (size_t i = 0; i < layers.size(); i += 2)
        EXPECT_NEAR(layers[i + 1] - layers[i], 0.2, 1e-9);
    // The last layer is the last whose middle lies below the top.
    EXPECT_LT(layers[layers.size() - 2] + 0.1, 10.);
    EXPECT_GE(layers.back() + 0.1, 10.);
    EXPECT_EQ(layers.size(), 100u);
}

TEST(GenerateObjectLayers, FollowsTheProfileAndSkipsTheFixedStepWithRaft)
{
    ObjectSlicingParams p = test::plain_slicing_params();
    // 0.1 mm up to 3 mm, then ramping to 0.3 mm at 5 mm.
    const std::vector<double> profile{0., 0.1, 3., 0.1, 5., 0.3};
    std::vector<double>       layers = generate_object_layers(p, profile, false);
    expect_contiguous(layers);
    EXPECT_NEAR(layers[1], 0.2, 1e-12);
    EXPECT_NEAR(layers[3] - layers[2], 0.1, 1e-9);
    EXPECT_NEAR(layers[layers.size() - 1] - layers[layers.size() - 2], 0.3, 1e-9);

    p.raft_base_layers = 1;
    layers             = generate_object_layers(p, profile, false);
    EXPECT_DOUBLE_EQ(layers[0], 0.);
    EXPECT_NEAR(layers[1], 0.1, 1e-9);
}

TEST(GenerateObjectLayers, ProfileIsScaledByShrinkageCompensation)
{
    ObjectSlicingParams p = test::plain_slicing_params();
    p.z_shrink_factor     = 2.;
    p.object_top          = 20.;
    // Thick layers above z 5 of the model, which is z 10 of the compensated object.
    const std::vector<double> layers = generate_object_layers(p, {0., 0.1, 5., 0.1, 5., 0.3, 10., 0.3}, false);
    for (size_t i = 2; i < layers.size(); i += 2)
        EXPECT_NEAR(layers[i + 1] - layers[i], layers[i] + 0.035 < 10. ? 0.1 : 0.3, 1e-9) << layers[i];
}

TEST(GenerateObjectLayers, DegenerateHeightsTerminate)
{
    ObjectSlicingParams p = test::plain_slicing_params();
    // Zero and negative profile heights fall back to the minimum layer height.
    for (double h : {0., -0.2, std::nan("")}) {
        const std::vector<double> layers = generate_object_layers(p, {0., h, 10., h}, false);
        expect_contiguous(layers);
        EXPECT_NEAR(layers[3] - layers[2], 0.07, 1e-9) << h;
    }
    // No usable height at all: only the fixed first layer.
    p.min_layer_height = 0.;
    EXPECT_EQ(generate_object_layers(p, {}, false), (std::vector<double>{0., 0.2}));
    EXPECT_EQ(generate_object_layers(p, {0., 0., 10., 0.}, true), (std::vector<double>{0., 0.2}));
    p.min_layer_height = -0.1;
    EXPECT_EQ(generate_object_layers(p, {0., -1., 10., -1.}, false), (std::vector<double>{0., 0.2}));
}

TEST(GenerateObjectLayers, PreciseZAlignsTheTopLayers)
{
    const ObjectSlicingParams p = test::plain_slicing_params(10.05);
    const std::vector<double> plain   = generate_object_layers(p, {0., 0.2, 10.05, 0.2}, false);
    const std::vector<double> precise = generate_object_layers(p, {0., 0.2, 10.05, 0.2}, true);
    ASSERT_EQ(plain.size(), precise.size());
    EXPECT_GT(std::abs(plain.back() - 10.05), 0.01);
    EXPECT_NEAR(precise.back(), 10.05, 1e-9);
    expect_contiguous(precise);
    for (size_t i = 0; i + 10 < precise.size(); ++i)
        EXPECT_DOUBLE_EQ(precise[i], plain[i]);
}

TEST(AlignTopLayers, SpreadsTheGapOverTheLastFiveLayers)
{
    const ObjectSlicingParams p = test::plain_slicing_params(1.3);
    std::vector<double>       layers;
    for (int i = 0; i < 6; ++i) {
        layers.push_back(0.2 * i);
        layers.push_back(0.2 * (i + 1));
    }
    ASSERT_TRUE(align_top_layers_to_object_height(p, layers));
    EXPECT_DOUBLE_EQ(layers[1], 0.2);
    for (size_t i = 2; i < layers.size(); i += 2)
        EXPECT_NEAR(layers[i + 1] - layers[i], 0.22, 1e-9);
    EXPECT_NEAR(layers.back(), 1.3, 1e-9);
}

TEST(AlignTopLayers, RefusesWhatItCannotClose)
{
    std::vector<double> five{0., 0.2, 0.2, 0.4, 0.4, 0.6, 0.6, 0.8, 0.8, 1.};
    std::vector<double> copy = five;
    EXPECT_FALSE(align_top_layers_to_object_height(test::plain_slicing_params(1.1), copy));
    EXPECT_EQ(copy, five);

    // All layers already at the maximum height cannot grow.
    std::vector<double> thick;
    for (int i = 0; i < 6; ++i) {
        thick.push_back(0.3 * i);
        thick.push_back(0.3 * (i + 1));
    }
    copy = thick;
    EXPECT_FALSE(align_top_layers_to_object_height(test::plain_slicing_params(2.), copy));
    EXPECT_EQ(copy, thick);
    // Layers at the minimum height do not shrink; the others take the whole gap.
    std::vector<double> mixed{0., 0.2, 0.2, 0.27, 0.27, 0.34, 0.34, 0.54, 0.54, 0.74, 0.74, 0.94, 0.94, 1.14};
    ASSERT_TRUE(align_top_layers_to_object_height(test::plain_slicing_params(1.08), mixed));
    EXPECT_NEAR(mixed[3] - mixed[2], 0.07, 1e-9);
    EXPECT_NEAR(mixed[5] - mixed[4], 0.07, 1e-9);
    EXPECT_NEAR(mixed.back(), 1.08, 1e-9);
}

TEST(ProfileIsUniform, Cases)
{
    const ObjectSlicingParams p = test::plain_slicing_params();
    struct Case
    {
        std::vector<double> profile;
        bool                uniform;
    };
    const Case cases[] = {
        {{0., 0.2, 10., 0.2}, true},
        {{0., 0.2, 0.2, 0.2, 0.2, 0.2, 10., 0.2}, true},
        {{0., 0.2, 0.2, 0.2, 10., 0.2}, false},
        {{0., 0.2, 0.2, 0.2, 0.2, 0.1, 10., 0.1}, false},
        {{0., 0.2, 0.1, 0.2}, false},
        {{0., 0.2, 10., 0.3}, false},
    };
    for (const Case &k : cases)
        EXPECT_EQ(profile_is_uniform(p, k.profile), k.uniform) << ::testing::PrintToString(k.profile);
    // An object shorter than the first layer plus half a layer.
    ObjectSlicingParams tall_first = p;
    tall_first.layer_height        = 0.3;
    EXPECT_TRUE(profile_is_uniform(tall_first, {0., 0.2, 0.25, 0.2}));
}

TEST(ListHelpers, SortRemoveDuplicatesAndFloatConversion)
{
    std::vector<uint32_t> values{3, 1, 3, 2, 1};
    sort_remove_duplicates(values);
    EXPECT_EQ(values, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(to_float_vector({0.1, 2.5}), (std::vector<float>{0.1f, 2.5f}));
    EXPECT_TRUE(to_float_vector({}).empty());
}
