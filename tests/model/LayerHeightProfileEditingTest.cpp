#include "model/LayerHeightProfileEditing.hpp"

#include "ModelTestUtils.hpp"
#include "SlicingTestUtils.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Zintra;

namespace {

using Profile = std::vector<double>;

t_layer_config_ranges ranges_of(std::initializer_list<std::tuple<double, double, const char *>> list)
{
    t_layer_config_ranges ranges;
    for (const auto &[lo, hi, height] : list) {
        ConfigSubstitutionContext context(SubstitutionRule::Reject);
        ranges[{lo, hi}].set_deserialize("layer_height", height, context);
    }
    return ranges;
}

void expect_profile_near(const Profile &actual, const Profile &expected)
{
    ASSERT_EQ(actual.size(), expected.size()) << ::testing::PrintToString(actual);
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-9) << "value " << i;
}

void expect_well_formed(const ObjectSlicingParams &p, const Profile &profile)
{
    ASSERT_GE(profile.size(), 4u);
    ASSERT_EQ(profile.size() % 2, 0u);
    EXPECT_DOUBLE_EQ(profile[0], 0.);
    for (size_t i = 2; i < profile.size(); i += 2) {
        EXPECT_LE(profile[i - 2], profile[i]) << "value " << i;
        EXPECT_GE(profile[i + 1], p.min_layer_height - 1e-6) << "value " << i + 1;
        EXPECT_LE(profile[i + 1], p.max_layer_height + 1e-6) << "value " << i + 1;
    }
}

// Height of a profile at z, interpolated; used to read edits back.
double height_at(const Profile &profile, double z)
{
    for (size_t i = 2; i < profile.size(); i += 2)
        if (profile[i] > z)
            return profile[i - 1] + (profile[i + 1] - profile[i - 1]) * (z - profile[i - 2]) / (profile[i] - profile[i - 2]);
    return profile.back();
}

ModelObject *add_sphere_object(Model &model, double r)
{
    ModelObject *sphere = model.add_object("sphere", "sphere.stl", TriangleMesh(its_make_sphere(r, std::numbers::pi / 60.)));
    sphere->add_instance()->set_offset(Vec3d(0., 0., r));
    return sphere;
}

} // namespace

TEST(ProfileAppendStep, MergesDuplicatesAndRuns)
{
    Profile profile;
    profile_append_step(profile, 0., 0.2);
    profile_append_step(profile, 0., 0.2);
    EXPECT_EQ(profile, (Profile{0., 0.2}));
    profile_append_step(profile, 1., 0.2);
    EXPECT_EQ(profile, (Profile{0., 0.2, 1., 0.2}));
    // A third point of the same height moves the last one.
    profile_append_step(profile, 3., 0.2);
    EXPECT_EQ(profile, (Profile{0., 0.2, 3., 0.2}));
    profile_append_step(profile, 3., 0.1);
    EXPECT_EQ(profile, (Profile{0., 0.2, 3., 0.2, 3., 0.1}));
}

TEST(ProfileFromLayerRanges, OverlappingRangesAreTrimmed)
{
    const ObjectSlicingParams p = test::plain_slicing_params();
    expect_profile_near(profile_from_layer_ranges(p, ranges_of({{1., 3., "0.1"}, {2., 5., "0.3"}})),
                        {0., 0.2, 1., 0.2, 1., 0.1, 3., 0.1, 3., 0.3, 5., 0.3, 5., 0.2, 10., 0.2});
    // Nothing left of the second range but 0.00005 mm.
    expect_profile_near(profile_from_layer_ranges(p, ranges_of({{1., 3., "0.1"}, {2., 3.00005, "0.3"}})),
                        {0., 0.2, 1., 0.2, 1., 0.1, 3., 0.1, 3., 0.2, 10., 0.2});
    // A range beyond the object's top ends there.
    expect_profile_near(profile_from_layer_ranges(p, ranges_of({{8., 20., "0.1"}})),
                        {0., 0.2, 8., 0.2, 8., 0.1, 10., 0.1});
}

TEST(ProfileFromLayerRanges, WithoutRanges)
{
    ObjectSlicingParams p = test::plain_slicing_params();
    expect_profile_near(profile_from_layer_ranges(p, {}), {0., 0.2, 10., 0.2});
    p.object_first_layer_height = 0.3;
    expect_profile_near(profile_from_layer_ranges(p, {}), {0., 0.3, 0.3, 0.3, 0.3, 0.2, 10., 0.2});
    // With a raft the first layer is not fixed.
    p.raft_interface_layers = 1;
    expect_profile_near(profile_from_layer_ranges(p, {}), {0., 0.2, 10., 0.2});
}

TEST(ProfileFromLayerRanges, LayersFollowTheRanges)
{
    const ObjectSlicingParams p      = test::plain_slicing_params();
    const Profile             layers = generate_object_layers(
        p, profile_from_layer_ranges(p, ranges_of({{2., 4., "0.1"}, {6., 8., "0.25"}})), true);
    EXPECT_NEAR(layers.back(), 10., 1e-9);
    for (size_t i = 0; i < layers.size(); i += 2) {
        const double mid = 0.5 * (layers[i] + layers[i + 1]);
        const double h   = layers[i + 1] - layers[i];
        if (mid > 2.2 && mid < 3.8) {
            EXPECT_NEAR(h, 0.1, 1e-6) << mid;
        }
        if (mid > 6.3 && mid < 7.7) {
            EXPECT_NEAR(h, 0.25, 1e-6) << mid;
        }
    }
}

TEST(AdaptiveProfile, CubeClimbsToTheMaximumHeight)
{
    Model                     model;
    ModelObject              *cube = test::add_cube_object(model, 10., 10., 10.);
    const ObjectSlicingParams p    = test::plain_slicing_params();
    const Profile             profile = make_adaptive_profile(p, *cube, 0.5f);
    expect_well_formed(p, profile);
    EXPECT_EQ(Profile(profile.begin(), profile.begin() + 4), (Profile{0., 0.2, 0.2, 0.2}));
    // 0.2, 0.24, 0.28, then the maximum until the top face ends the layers.
    EXPECT_NEAR(profile[5], 0.24, 1e-6);
    EXPECT_NEAR(profile[7], 0.28, 1e-6);
    for (size_t i = 9; profile[i - 1] < 9.4; i += 2)
        EXPECT_NEAR(profile[i], 0.3, 1e-6) << "value " << i;
    EXPECT_DOUBLE_EQ(profile[profile.size() - 2], 10.);
}

TEST(AdaptiveProfile, SphereIsThinNearThePoles)
{
    Model                     model;
    ModelObject              *sphere = add_sphere_object(model, 5.);
    const ObjectSlicingParams p      = test::plain_slicing_params(10.);
    const Profile             profile = make_adaptive_profile(p, *sphere, 0.5f);
    expect_well_formed(p, profile);
    EXPECT_NEAR(height_at(profile, 5.), 0.3, 1e-6);
    EXPECT_LT(height_at(profile, 0.4), 0.2);
    EXPECT_LT(height_at(profile, 9.6), 0.2);
    for (size_t i = 5; i < profile.size() - 2; i += 2)
        EXPECT_LE(std::abs(profile[i] - profile[i - 2]), 0.04 + 1e-6) << "value " << i;
    // Finer quality, thinner layers.
    EXPECT_GT(make_adaptive_profile(p, *sphere, 0.f).size(), profile.size());
}

TEST(AdaptiveProfile, ZeroHeightLimitsTerminate)
{
    Model                     model;
    ModelObject              *cube = test::add_cube_object(model, 10., 10., 10.);
    ObjectSlicingParams       p    = test::plain_slicing_params();
    p.min_layer_height             = 0.;
    p.max_layer_height             = 0.;
    const Profile profile          = make_adaptive_profile(p, *cube, 0.5f);
    ASSERT_GE(profile.size(), 6u);
    EXPECT_DOUBLE_EQ(profile[profile.size() - 2], 10.);
}

TEST(GaussianKernel, SymmetricAndNormalised)
{
    for (unsigned int r : {1u, 3u, 6u}) {
        const Profile kernel = gaussian_kernel(r);
        ASSERT_EQ(kernel.size(), 2 * r + 1);
        double sum = 0.;
        for (size_t i = 0; i < kernel.size(); ++i) {
            EXPECT_DOUBLE_EQ(kernel[i], kernel[kernel.size() - 1 - i]);
            sum += kernel[i];
        }
        EXPECT_NEAR(sum, 1., 0.05) << r;
    }
}

TEST(SmoothProfile, KeepsTheEndsAndTheFirstLayer)
{
    const ObjectSlicingParams p = test::plain_slicing_params();
    const Profile profile{0., 0.2, 0.2, 0.2, 0.2, 0.3, 2., 0.3, 2., 0.1, 4., 0.1, 4., 0.3, 10., 0.3};
    for (const bool keep_min : {false, true}) {
        const Profile smoothed = smooth_profile(profile, p, {3, keep_min});
        ASSERT_EQ(smoothed.size(), profile.size());
        for (size_t i = 0; i < profile.size(); i += 2)
            EXPECT_DOUBLE_EQ(smoothed[i], profile[i]);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(smoothed[i], profile[i]);
        EXPECT_NE(smoothed, profile);
        for (size_t i = 1; i < profile.size(); i += 2) {
            EXPECT_GE(smoothed[i], p.min_layer_height);
            EXPECT_LE(smoothed[i], p.max_layer_height);
            if (keep_min) {
                EXPECT_LE(smoothed[i], profile[i]);
            }
        }
    }
}

TEST(SmoothProfile, ShortProfilesAndRadiusZero)
{
    const ObjectSlicingParams p = test::plain_slicing_params();
    const Profile             short_profile{0., 0.2, 0.2, 0.2, 0.2, 0.3, 10., 0.1};
    EXPECT_EQ(smooth_profile(short_profile, p, {3, false}), short_profile);
    const Profile profile{0., 0.2, 0.2, 0.2, 0.2, 0.3, 2., 0.1, 4., 0.3, 10., 0.1};
    EXPECT_EQ(smooth_profile(profile, p, {0, false}), smooth_profile(profile, p, {1, false}));
}

TEST(EditProfile, IncreaseMakesABumpAroundZ)
{
    const ObjectSlicingParams p       = test::plain_slicing_params();
    Profile                   profile = profile_from_layer_ranges(p, {});
    edit_profile_at(p, profile, 5., 0.05, 2., LayerEditAction::increase);
    expect_well_formed(p, profile);
    EXPECT_NEAR(height_at(profile, 5.), 0.25, 1e-6);
    EXPECT_GT(height_at(profile, 4.5), 0.2);
    EXPECT_LT(height_at(profile, 4.5), 0.25);
    EXPECT_NEAR(height_at(profile, 3.9), 0.2, 1e-6);
    EXPECT_NEAR(height_at(profile, 6.1), 0.2, 1e-6);
    EXPECT_DOUBLE_EQ(profile[profile.size() - 2], 10.);

    // Decrease undoes it; the step is limited by the height limits.
    edit_profile_at(p, profile, 5., 1., 2., LayerEditAction::decrease);
    EXPECT_NEAR(height_at(profile, 5.), 0.07, 1e-6);
}

TEST(EditProfile, EditsThatCannotChangeAnythingLeaveTheProfile)
{
    const ObjectSlicingParams p       = test::plain_slicing_params();
    const Profile             uniform = profile_from_layer_ranges(p, {});
    struct Case
    {
        Profile         profile;
        double          z;
        LayerEditAction action;
    };
    const Case cases[] = {
        {uniform, 5., LayerEditAction::reduce},
        {uniform, 5., LayerEditAction::smooth},
        {uniform, 0.1, LayerEditAction::increase},
        {uniform, 10.5, LayerEditAction::increase},
        {{0., 0.2, 0.2, 0.2, 0.2, 0.29995, 10., 0.29995}, 5., LayerEditAction::increase},
        {{0., 0.2, 0.2, 0.2, 0.2, 0.07005, 10., 0.07005}, 5., LayerEditAction::decrease},
    };
    for (const Case &k : cases) {
        Profile profile = k.profile;
        edit_profile_at(p, profile, k.z, 0.05, 2., k.action);
        EXPECT_EQ(profile, k.profile) << k.z << " " << int(k.action);
    }
}

TEST(EditProfile, ReduceMovesTowardsTheRegularHeight)
{
    const ObjectSlicingParams p = test::plain_slicing_params();
    Profile                   profile{0., 0.2, 0.2, 0.2, 0.2, 0.3, 10., 0.3};
    edit_profile_at(p, profile, 5., 0.05, 2., LayerEditAction::reduce);
    EXPECT_NEAR(height_at(profile, 5.), 0.25, 1e-6);
    EXPECT_NEAR(height_at(profile, 8.), 0.3, 1e-6);
    edit_profile_at(p, profile, 5., 1., 2., LayerEditAction::reduce);
    EXPECT_NEAR(height_at(profile, 5.), 0.2, 1e-6);
}

TEST(EditProfile, SmoothFlattensASpike)
{
    const ObjectSlicingParams p = test::plain_slicing_params();
    Profile profile{0., 0.2, 0.2, 0.2, 0.2, 0.2, 4.9, 0.2, 5., 0.3, 5.1, 0.2, 10., 0.2};
    edit_profile_at(p, profile, 5., 0.05, 2., LayerEditAction::smooth);
    expect_well_formed(p, profile);
    EXPECT_LT(height_at(profile, 5.), 0.29);
    EXPECT_GT(height_at(profile, 5.), 0.2);
    EXPECT_DOUBLE_EQ(profile[profile.size() - 2], 10.);
}

TEST(EditProfile, BandReachingTheTopReplacesTheLastPoint)
{
    const ObjectSlicingParams p       = test::plain_slicing_params();
    Profile                   profile = profile_from_layer_ranges(p, {});
    edit_profile_at(p, profile, 9.5, 0.05, 2., LayerEditAction::increase);
    expect_well_formed(p, profile);
    EXPECT_DOUBLE_EQ(profile[profile.size() - 2], 10.);
    EXPECT_LT(profile[profile.size() - 4], 10.);
    EXPECT_NEAR(height_at(profile, 9.5), 0.25, 1e-6);
}

TEST(EditProfile, EmptyProfileIsEditedFromTheSettings)
{
    const ObjectSlicingParams p = test::plain_slicing_params();
    Profile                   profile;
    edit_profile_at(p, profile, 5., 0.05, 2., LayerEditAction::increase);
    expect_well_formed(p, profile);
    EXPECT_NEAR(height_at(profile, 5.), 0.25, 1e-6);
    EXPECT_NEAR(height_at(profile, 1.), 0.2, 1e-6);
}
