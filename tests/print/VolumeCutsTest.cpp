#include "print/VolumeCuts.hpp"

#include "../model/ModelTestUtils.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::test;

namespace {

std::vector<float> heights_every_0_2(size_t count)
{
    std::vector<float> heights;
    for (size_t i = 0; i < count; ++i)
        heights.push_back(0.1f + 0.2f * float(i));
    return heights;
}

struct ZRange
{
    t_layer_height_range range;
};

const ThrowOnCancel no_cancel = [] {};

} // namespace

TEST(VolumeCuts, MirroredVolumeGivesMirroredOutlinesNotInvertedOnes)
{
    Model model;
    ModelObject *object = add_cube_object(model);
    ModelVolume *volume = object->volumes.front();
    // An L-shaped footprint tells a mirror from the original.
    volume->set_mesh(TriangleMesh(its_make_cube(10, 4, 10)));
    object->add_volume(cube_mesh(4, 10, 10));
    Transform3d mirror = Transform3d::Identity();
    mirror.scale(Vec3d(-1., 1., 1.));
    volume->set_transformation(Transformation(mirror));

    const std::vector<ExPolygons> cuts = cut_volume(*volume, { 5.f }, MeshSliceSettingsEx(), no_cancel);
    ASSERT_EQ(cuts.size(), 1u);
    ASSERT_EQ(cuts[0].size(), 1u);
    EXPECT_NEAR(cuts[0][0].area() * mm_per_unit * mm_per_unit, 40., 1e-6);
    const BoundingBox box = cuts[0][0].contour.bounding_box();
    EXPECT_NEAR(double(box.min.x) * mm_per_unit, -10., 1e-5);
    EXPECT_NEAR(double(box.max.x) * mm_per_unit, 0., 1e-5);
}

TEST(VolumeCuts, RangesCutOnlyTheirHeightsAndLeaveTheOthersEmpty)
{
    Model model;
    const ModelVolume &volume = *add_cube_object(model)->volumes.front();
    const std::vector<float> heights = heights_every_0_2(50);

    const std::vector<ExPolygons> ranged = cut_volume_in_ranges(volume, heights, { { 3., 6. }, { 8., 8.5 } }, MeshSliceSettingsEx(), no_cancel);
    ASSERT_EQ(ranged.size(), heights.size());
    for (size_t i = 0; i < heights.size(); ++i) {
        const bool inside = (heights[i] >= 3.f && heights[i] < 6.f) || (heights[i] >= 8.f && heights[i] < 8.5f);
        EXPECT_EQ(ranged[i].size(), inside ? 1u : 0u) << "height " << heights[i];
    }

    const std::vector<ExPolygons> whole = cut_volume_in_ranges(volume, heights, { { 0., 10. } }, MeshSliceSettingsEx(), no_cancel);
    ASSERT_EQ(whole.size(), heights.size());
    EXPECT_TRUE(std::all_of(whole.begin(), whole.end(), [](const ExPolygons &e) { return e.size() == 1; }));

    EXPECT_TRUE(cut_volume_in_ranges(volume, heights, { { 20., 30. } }, MeshSliceSettingsEx(), no_cancel).empty());
    EXPECT_TRUE(cut_volume_in_ranges(volume, heights, {}, MeshSliceSettingsEx(), no_cancel).empty());
    EXPECT_TRUE(cut_volume(volume, {}, MeshSliceSettingsEx(), no_cancel).empty());
}

TEST(VolumeCuts, SpiralVaseKeepsTheObjectModeThroughTheBottomShell)
{
    const std::vector<float> heights = heights_every_0_2(20);
    struct Case
    {
        int    layers;
        double thickness;
        size_t limit;
    };
    // Heights are 0.1, 0.3, 0.5, ...: the limit grows while the height is below the thickness.
    for (const Case &c : { Case{ 3, 0., 3 }, Case{ 3, 1.0, 5 }, Case{ 0, 0.3001, 1 }, Case{ 30, 0., 30 }, Case{ 2, 100., 20 } }) {
        MeshSliceSettingsEx params;
        params.contour_mode = params.alt_contour_mode = ContourMode::EvenOdd;
        set_spiral_vase_mode(params, heights, c.layers, c.thickness);
        EXPECT_EQ(params.contour_mode, ContourMode::LargestCcw);
        EXPECT_EQ(params.alt_contour_mode, ContourMode::EvenOdd);
        EXPECT_EQ(params.alt_mode_layers, c.limit) << c.layers << " layers, " << c.thickness << " mm";
    }
}

TEST(VolumeCuts, SettingsFollowTheObjectAndThePrint)
{
    PrintConfig print;
    PrintObjectConfig object;
    object.slicing_mode.value         = smCloseHoles;
    object.slice_closing_radius.value = 0.049;
    print.resolution.value            = 0.001;
    MeshSliceSettingsEx params = volume_cut_settings(print, object, Transform3d::Identity());
    EXPECT_EQ(params.simplify_tolerance, 0.);
    EXPECT_EQ(params.contour_mode, ContourMode::AllCcw);
    EXPECT_EQ(params.alt_contour_mode, ContourMode::AllCcw);
    EXPECT_FLOAT_EQ(params.closing_radius, 0.049f);
    print.resolution.value = 0.0011;
    EXPECT_EQ(volume_cut_settings(print, object, Transform3d::Identity()).simplify_tolerance, 0.0025);
}

TEST(VolumeCuts, FindLayerRangeKeepsHeightsNearATopInTheLowerRange)
{
    const std::vector<ZRange> ranges{ { { 0., 2. } }, { { 2., 5. } }, { { 5.5, 8. } } };
    struct Case
    {
        double z;
        size_t range;
    };
    for (const Case &c : { Case{ 0.1, 0 }, Case{ 2.0, 1 }, Case{ 2.00005, 0 }, Case{ 1.99995, 0 }, Case{ 5.00005, 1 },
                           Case{ 5.2, 2 }, Case{ 9., 2 } })
        EXPECT_EQ(size_t(find_layer_range(ranges, c.z) - ranges.begin()), c.range) << "z " << c.z;
}

TEST(VolumeCuts, FindVolumeCutsBySortedId)
{
    std::vector<VolumeCuts> cuts{ { 3, {} }, { 7, {} }, { 11, {} } };
    EXPECT_EQ(find_volume_cuts(cuts, 7), &cuts[1]);
    EXPECT_EQ(find_volume_cuts(cuts, 8), nullptr);
    EXPECT_EQ(find_volume_cuts(cuts, 12), nullptr);
}

TEST(VolumeCuts, ObjectVolumesInSpiralVaseAndInRanges)
{
    Model model;
    ModelObject *object = model.add_object();
    // One part of two islands: a 10 mm cube and a 2 mm cube beside it.
    indexed_triangle_set two = its_make_cube(10., 10., 10.);
    indexed_triangle_set small = its_make_cube(2., 2., 10.);
    its_transform(small, Transform3d(Eigen::Translation3d(20., 0., 0.)));
    its_merge(two, small);
    ModelVolume *part     = object->add_volume(TriangleMesh(two));
    ModelVolume *modifier = object->add_volume(cube_mesh(4., 4., 10.), ModelVolumeType::MODIFIER_PART);
    ModelVolume *blocker  = object->add_volume(cube_mesh(4., 4., 10.), ModelVolumeType::SUPPORT_BLOCKER);
    ModelVolume *outside  = object->add_volume(cube_mesh(4., 4., 10.), ModelVolumeType::MODIFIER_PART);

    PrintRegionConfig region_config;
    region_config.bottom_shell_layers.value    = 2;
    region_config.bottom_shell_thickness.value = 0.;
    PrintRegion region(region_config);
    std::vector<RangeRegions> ranges(1);
    ranges[0].range = { 0., 100. };
    for (const ModelVolume *v : { part, modifier, blocker })
        ranges[0].boxes.push_back({ v->id(), Vec3f::Zero(), Vec3f::Zero() });
    ranges[0].links.push_back({ part, -1, &region, &ranges[0].boxes[0] });

    PrintConfig print;
    print.spiral_mode.value = true;
    const std::vector<float> heights = heights_every_0_2(10);
    const ModelVolumePtrs volumes{ outside, blocker, modifier, part };
    const std::vector<VolumeCuts> cuts =
        cut_object_volumes(print, PrintObjectConfig(), Transform3d::Identity(), volumes, ranges, heights, no_cancel);
    ASSERT_EQ(cuts.size(), 2u);
    EXPECT_EQ(cuts[0].volume_id, part->id());
    EXPECT_EQ(cuts[1].volume_id, modifier->id());
    // The part keeps both islands through its two bottom layers, then only the larger one.
    for (size_t i = 0; i < heights.size(); ++i)
        EXPECT_EQ(cuts[0].slices[i].size(), i < 2 ? 2u : 1u) << "layer " << i;

    // Two ranges: the modifier takes part in the upper one only.
    ranges.push_back(ranges[0]);
    ranges[0].range = { 0., 1. };
    ranges[1].range = { 1., 100. };
    ranges[0].boxes.erase(ranges[0].boxes.begin() + 1);
    const std::vector<VolumeCuts> ranged =
        cut_object_volumes(print, PrintObjectConfig(), Transform3d::Identity(), volumes, ranges, heights, no_cancel);
    ASSERT_EQ(ranged.size(), 2u);
    for (size_t i = 0; i < heights.size(); ++i)
        EXPECT_EQ(ranged[1].slices[i].size(), heights[i] < 1.f ? 0u : 1u) << "layer " << i;
    // With several ranges the part keeps the object's slicing mode.
    EXPECT_EQ(ranged[0].slices.back().size(), 2u);
}
