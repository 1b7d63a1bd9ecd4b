#include "PrintApplyTestScene.hpp"

#include "config/ConfigOptionLists.hpp"
#include "geometry/TransformBuilders.hpp"
#include "mesh/MeshPrimitives.hpp"
#include "print/ObjectRegions.hpp"

#include <limits>

using namespace Zintra;
using namespace Zintra::test;

namespace {

constexpr double top = std::numeric_limits<double>::max();

// The region set of an object without layer ranges, released with the holder.
struct PlainSet
{
    SharedObjectRegions *set;

    PlainSet(const ModelObject &object, size_t filament_count, const std::vector<unsigned int> &painted)
        : set(build_object_regions(nullptr, layer_range_list({}), object.volumes, PrintRegionConfig(), Transform3d::Identity(),
                                   filament_count, 0.f, painted))
    {
        set->add_use();
    }
    PlainSet(const PlainSet &) = delete;
    ~PlainSet() { SharedObjectRegions::release(set); }
    SharedObjectRegions *operator->() const { return set; }
};

TEST(ObjectRegions, LayerRangeListFillsGapsAndCutsOverlaps)
{
    struct Case
    {
        std::vector<t_layer_height_range>  ranges;
        std::vector<t_layer_height_range>  expected;
        std::vector<bool>                  with_settings;
    };
    const Case cases[] = {
        { {}, { { 0., top } }, { false } },
        { { { 2., 5. }, { 4., 8. } }, { { 0., 2. }, { 2., 5. }, { 5., 8. }, { 8., top } }, { false, true, true, false } },
        { { { -1., 3. }, { 1., 2. } }, { { 0., 3. }, { 3., top } }, { true, false } },
        { { { 0., 4. }, { 4.00005, 6. } }, { { 0., 4. }, { 4., 6. }, { 6., top } }, { true, true, false } },
    };
    for (const Case &c : cases) {
        t_layer_config_ranges ranges;
        for (const t_layer_height_range &r : c.ranges)
            ranges[r].set("wall_loops", 3);
        const LayerRangeList list = layer_range_list(ranges);
        ASSERT_EQ(list.size(), c.expected.size());
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_DOUBLE_EQ(list[i].range.first, c.expected[i].first) << i;
            EXPECT_DOUBLE_EQ(list[i].range.second, c.expected[i].second) << i;
            EXPECT_EQ(list[i].settings != nullptr, c.with_settings[i]) << i;
        }
    }
}

TEST(ObjectRegions, ZRotationOrMirrorOnly)
{
    const Vec3d none(0., 0., 0.), one(1., 1., 1.);
    const Transform3d base = compose_transform(Vec3d(0., 0., 5.), Vec3d(0., 0., 0.3), one, one);
    struct Case
    {
        const char *name;
        Transform3d other;
        bool        expected;
    };
    const Case cases[] = {
        { "same", base, true },
        { "turned about z, moved in x", compose_transform(Vec3d(9., 0., 5.), Vec3d(0., 0., 1.2), one, one), true },
        { "mirrored", compose_transform(Vec3d(0., 0., 5.), none, one, Vec3d(-1., 1., 1.)), true },
        { "raised", compose_transform(Vec3d(0., 0., 6.), Vec3d(0., 0., 0.3), one, one), false },
        { "tilted", compose_transform(Vec3d(0., 0., 5.), Vec3d(0.2, 0., 0.3), one, one), false },
        { "scaled", compose_transform(Vec3d(0., 0., 5.), Vec3d(0., 0., 0.3), Vec3d(2., 1., 1.), one), false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(differs_only_by_z_rotation_or_mirror(c.other, base), c.expected) << c.name;
}

TEST(ObjectRegions, MeshBoxesWholeAndPerRange)
{
    const indexed_triangle_set cube = its_make_cube(10., 10., 10.);
    const BoxTransform         identity = BoxTransform::Identity();
    EXPECT_FALSE(transformed_mesh_box(indexed_triangle_set(), identity, 0.f).has_value());
    const std::optional<VolumeBox> whole = transformed_mesh_box(cube, identity, 0.5f);
    ASSERT_TRUE(whole.has_value());
    EXPECT_FLOAT_EQ(whole->min.x(), -0.5f);
    EXPECT_FLOAT_EQ(whole->max.x(), 10.5f);
    EXPECT_NEAR(whole->max.z(), 10.0001f, 1e-6);

    const auto boxes = transformed_mesh_boxes_in_ranges(cube, identity, { { -5., -1. }, { 2., 4. }, { 8., 20. } }, 0.f);
    EXPECT_FALSE(boxes[0].has_value());
    ASSERT_TRUE(boxes[1].has_value());
    EXPECT_NEAR(boxes[1]->min.z(), 2., 1e-3);
    EXPECT_NEAR(boxes[1]->max.z(), 4., 1e-3);
    EXPECT_FLOAT_EQ(boxes[1]->max.x(), 10.f);
    ASSERT_TRUE(boxes[2].has_value());
    EXPECT_NEAR(boxes[2]->max.z(), 10., 1e-3);
}

TEST(ObjectRegions, VolumeWithoutTrianglesGetsNoBoxOrLink)
{
    Model        model;
    ModelObject *object = add_cube_object(model);
    object->volumes.push_back(new ModelVolume(object, std::make_shared<const TriangleMesh>(), ModelVolumeType::NORMAL_PART));
    const PlainSet set(*object, 1, {});
    ASSERT_EQ(set->ranges.size(), 1u);
    EXPECT_EQ(set->ranges[0].boxes.size(), 1u);
    EXPECT_EQ(set->ranges[0].links.size(), 1u);
    EXPECT_EQ(set->boxed_volume_ids.size(), 2u);
}

TEST(ObjectRegions, PaintedLinksOnlyWithSeveralFilaments)
{
    Model        model;
    ModelObject *object = add_cube_object(model);
    EXPECT_TRUE(painting_extruders(*object, 1).empty());
    const PlainSet set(*object, 4, { 2, 3 });
    ASSERT_EQ(set->ranges[0].painted_links.size(), 2u);
    EXPECT_EQ(set->ranges[0].painted_links[0].extruder, 2u);
    EXPECT_EQ(set->ranges[0].painted_links[1].region->config().wall_filament.value, 3);
    EXPECT_EQ(set->regions.size(), 3u);
}

TEST(RegionConfigForVolume, OverridesAndClamps)
{
    Model        model;
    ModelObject *object   = add_cube_object(model);
    ModelVolume &part     = *object->volumes[0];
    ModelVolume &modifier = *object->add_volume(cube_mesh(1., 1., 1.), ModelVolumeType::MODIFIER_PART);
    const PrintRegionConfig defaults;

    part.config.set("extruder", 2);
    part.config.set("wall_filament", 3);
    part.config.set("sparse_infill_filament", 0);
    PrintRegionConfig config = PrintObject::region_config_for_volume(defaults, nullptr, part, 4);
    EXPECT_EQ(config.wall_filament.value, 3);
    EXPECT_EQ(config.sparse_infill_filament.value, 2);
    EXPECT_EQ(config.solid_infill_filament.value, 2);

    config = PrintObject::region_config_for_volume(defaults, nullptr, part, 2);
    EXPECT_EQ(config.wall_filament.value, 1);

    struct Density
    {
        const char *text;
        double      expected;
    };
    for (const Density &d : { Density{ "100.5%", 100. }, Density{ "0.0001%", 0. }, Density{ "35%", 35. } }) {
        set_option(part.config, "sparse_infill_density", d.text);
        EXPECT_DOUBLE_EQ(PrintObject::region_config_for_volume(defaults, nullptr, part, 4).sparse_infill_density.value, d.expected) << d.text;
    }

    set_option(part.config, "fuzzy_skin", "external");
    set_option(part.config, "fuzzy_skin_point_distance", "0.005");
    EXPECT_EQ(PrintObject::region_config_for_volume(defaults, nullptr, part, 4).fuzzy_skin.value, fstNone);

    // A part takes the object's own settings, a modifier does not.
    object->config.set("wall_loops", 7);
    EXPECT_EQ(PrintObject::region_config_for_volume(defaults, nullptr, part, 4).wall_loops.value, 7);
    EXPECT_EQ(PrintObject::region_config_for_volume(defaults, nullptr, modifier, 4).wall_loops.value, defaults.wall_loops.value);

    DynamicPrintConfig range;
    range.set_key_value("wall_loops", std::make_unique<ConfigOptionInt>(9));
    EXPECT_EQ(PrintObject::region_config_for_volume(defaults, &range, part, 4).wall_loops.value, 9);
}

TEST(RegionConfigForVolume, ObjectConfigClampsSupportFilaments)
{
    Model        model;
    ModelObject *object = add_cube_object(model);
    object->config.set("support_filament", 5);
    object->config.set("support_interface_filament", 2);
    const PrintObjectConfig config = PrintObject::object_config_for_model_object(PrintObjectConfig(), *object, 3);
    EXPECT_EQ(config.support_filament.value, 1);
    EXPECT_EQ(config.support_interface_filament.value, 2);
}

TEST(PrintExtruders, VolumesRangesAndSupports)
{
    ApplyScene scene;
    ModelObject *object = add_cube_object(scene.model);
    scene.config.set_key_value("filament_diameter", std::make_unique<ConfigOptionFloats>(std::vector<double>{ 1.75, 1.75, 1.75 }));
    object->add_volume(cube_mesh(2., 2., 2.))->config.set("extruder", 3);
    object->layer_config_ranges[{ 1., 2. }].set("extruder", 0);
    scene.apply();
    EXPECT_EQ(scene.print.object_extruders(), (std::vector<unsigned int>{ 0, 2 }));
    EXPECT_TRUE(scene.print.support_extruders().empty());

    scene.config.set_key_value("enable_support", std::make_unique<ConfigOptionBool>(true));
    scene.config.set_key_value("support_filament", std::make_unique<ConfigOptionInt>(0));
    scene.config.set_key_value("support_interface_filament", std::make_unique<ConfigOptionInt>(2));
    scene.apply();
    EXPECT_TRUE(scene.print.support_used());
    // A support filament of 0 prints with the object's extruders.
    EXPECT_EQ(scene.print.support_extruders(), (std::vector<unsigned int>{ 0, 1, 2 }));
    EXPECT_EQ(scene.print.extruders(), (std::vector<unsigned int>{ 0, 1, 2 }));
}

TEST(PrintExtruders, CustomToolChangesAndLargestNozzle)
{
    ApplyScene scene;
    add_cube_object(scene.model);
    scene.config.set_key_value("filament_colour", std::make_unique<ConfigOptionStrings>(std::vector<std::string>(3, "#FFFFFF")));
    scene.config.set_key_value("nozzle_diameter", std::make_unique<ConfigOptionFloats>(std::vector<double>{ 0.4, 0.6, 0.8 }));
    CustomGcodeInfo &plan = scene.model.plate_custom_gcodes[0];
    plan.gcodes = { { 1., 2, 4, "", "" }, { 2., 2, 3, "", "" } };
    scene.apply();
    EXPECT_EQ(scene.print.extruders(true), (std::vector<unsigned int>{ 0, 2 }));
    EXPECT_EQ(scene.print.extruders(false), (std::vector<unsigned int>{ 0 }));
    EXPECT_DOUBLE_EQ(scene.print.max_used_nozzle_diameter(), 0.4);
    EXPECT_DOUBLE_EQ(Print().max_used_nozzle_diameter(), 0.);
}

TEST(PrintExtruders, ShrinkageScale)
{
    ApplyScene scene;
    add_cube_object(scene.model);
    scene.apply();
    EXPECT_EQ(scene.print.shrinkage_scale(), Vec3d(1., 1., 1.));
    scene.config.set_key_value("filament_shrink", std::make_unique<ConfigOptionPercents>(std::vector<double>{ 99.5 }));
    scene.config.set_key_value("filament_shrinkage_compensation_z", std::make_unique<ConfigOptionPercents>(std::vector<double>{ 0. }));
    scene.apply();
    const Vec3d scale = scene.print.shrinkage_scale();
    EXPECT_NEAR(scale.x(), 100. / 99.5, 1e-12);
    // A percentage of 0 compensates nothing instead of scaling by infinity.
    EXPECT_EQ(scale.z(), 1.);
}

} // namespace
