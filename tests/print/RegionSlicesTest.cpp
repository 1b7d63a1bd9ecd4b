#include "print/RegionSlices.hpp"

#include "LayerFixture.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::test;

namespace {

// A region set of one range over hand-made boxes, and one cut per volume at a single height.
struct RegionScene
{
    Model                    model;
    ModelObject             *object = model.add_object();
    SharedObjectRegions      set;
    std::vector<VolumeCuts>  cuts;
    const std::vector<float> heights{ 1.f };

    explicit RegionScene(size_t region_count)
    {
        for (size_t i = 0; i < region_count; ++i)
            set.regions.push_back(std::make_unique<PrintRegion>(PrintRegionConfig(), 0, int(i)));
        set.ranges.emplace_back();
        set.ranges.back().range = { 0., 10. };
        set.ranges.back().boxes.reserve(8);
    }

    // A volume over the square with its outline at the height; region -1 for none.
    void add(ModelVolumeType type, int region, int parent, double x0, double y0, double x1, double y1, bool with_outline = true)
    {
        ModelVolume *volume = object->add_volume(cube_mesh(1., 1., 1.), type);
        RangeRegions &range = set.ranges.back();
        range.boxes.push_back({ volume->id(), Vec3f(float(x0), float(y0), 0.f), Vec3f(float(x1), float(y1), 5.f) });
        range.links.push_back({ volume, parent, region >= 0 ? set.regions[size_t(region)].get() : nullptr, &range.boxes.back() });
        cuts.push_back({ volume->id(), { with_outline ? ExPolygons{ rectangle(x0, y0, x1, y1) } : ExPolygons{} } });
    }

    std::vector<std::vector<ExPolygons>> distribute()
    {
        std::sort(cuts.begin(), cuts.end(), [](const VolumeCuts &a, const VolumeCuts &b) { return a.volume_id < b.volume_id; });
        return distribute_cuts_to_regions(set, heights, cuts, true, [] {});
    }
};

} // namespace

TEST(RegionSlices, ModifierTakesOnlyWhatItsPartHas)
{
    RegionScene scene(2);
    scene.add(ModelVolumeType::NORMAL_PART, 0, -1, 0, 0, 10, 10);
    scene.add(ModelVolumeType::MODIFIER_PART, 1, 0, 5, 0, 15, 10);
    const auto out = scene.distribute();
    EXPECT_NEAR(area_mm2(out[0][0]), 50., 1e-6);
    EXPECT_NEAR(area_mm2(out[1][0]), 50., 1e-6);

    // Without the part's outline at this height the modifier yields nothing either.
    RegionScene empty_parent(2);
    empty_parent.add(ModelVolumeType::NORMAL_PART, 0, -1, 0, 0, 10, 10, false);
    empty_parent.add(ModelVolumeType::MODIFIER_PART, 1, 0, 5, 0, 15, 10);
    const auto nothing = empty_parent.distribute();
    EXPECT_TRUE(nothing[0][0].empty());
    EXPECT_TRUE(nothing[1][0].empty());
}

TEST(RegionSlices, ModifierBeforeThePartDoesNotMakeTheHeightComplex)
{
    RegionScene scene(2);
    scene.add(ModelVolumeType::MODIFIER_PART, 1, -1, 5, 0, 15, 10);
    scene.add(ModelVolumeType::NORMAL_PART, 0, -1, 0, 0, 10, 10);
    const auto out = scene.distribute();
    EXPECT_NEAR(area_mm2(out[0][0]), 100., 1e-6);
    EXPECT_TRUE(out[1][0].empty());
}

TEST(RegionSlices, PartsOfOneRegionMergeAndNegativeVolumesOnlyRemove)
{
    RegionScene scene(1);
    scene.add(ModelVolumeType::NORMAL_PART, 0, -1, 0, 0, 10, 10);
    scene.add(ModelVolumeType::NORMAL_PART, 0, -1, 5, 0, 15, 10);
    scene.add(ModelVolumeType::NEGATIVE_PART, -1, -1, 12, 0, 20, 10);
    const auto out = scene.distribute();
    ASSERT_EQ(out[0][0].size(), 1u);
    EXPECT_NEAR(area_mm2(out[0][0]), 120., 1e-3);
}
