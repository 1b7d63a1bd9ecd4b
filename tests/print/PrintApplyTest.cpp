#include "PrintApplyTestScene.hpp"

#include "config/ConfigOptionLists.hpp"
#include "config/ConfigOptionSingle.hpp"
#include "print/ObjectRegions.hpp"
#include "print/PrintApplier.hpp"

using namespace Zintra;
using namespace Zintra::test;

namespace {

constexpr unsigned all_object_steps = (1u << posCount) - 1;

TEST(PrintApply, FirstCallBuildsObjectsAndRegionsSecondChangesNothing)
{
    ApplyScene scene;
    add_cube_object(scene.model);
    add_cube_object(scene.model)->instances.front()->set_offset(Vec3d(40., 0., 0.));
    // Nothing was computed yet, so nothing could be thrown away.
    EXPECT_EQ(scene.apply(), PrintBase::APPLY_STATUS_CHANGED);
    ASSERT_EQ(scene.print.objects().size(), 2u);
    // Equal settings in two model objects still give two regions.
    ASSERT_EQ(scene.print.print_regions().size(), 2u);
    EXPECT_EQ(scene.print.print_regions()[0]->print_region_id(), 0);
    EXPECT_EQ(scene.print.print_regions()[1]->print_region_id(), 1);
    EXPECT_NE(scene.print.get_object(0)->model_object(), scene.model.objects[0]);
    EXPECT_TRUE(scene.print.get_object(0)->slicing_parameters().is_valid);
    const int modified = scene.print.modified_count();

    scene.finish_all_steps();
    const ObjectID first = scene.print.get_object(0)->id();
    EXPECT_EQ(scene.apply(), PrintBase::APPLY_STATUS_UNCHANGED);
    EXPECT_EQ(scene.print.modified_count(), modified);
    EXPECT_EQ(scene.print.get_object(0)->id(), first);
    EXPECT_EQ(scene.done_object_steps(0), all_object_steps);
    EXPECT_TRUE(scene.print_step_done(psGCodeExport));
}

TEST(PrintApply, AppendedObjectKeepsExistingResults)
{
    ApplyScene scene;
    add_cube_object(scene.model);
    scene.apply();
    scene.finish_all_steps();
    const PrintObject *kept = scene.print.get_object(0);
    add_cube_object(scene.model)->instances.front()->set_offset(Vec3d(40., 0., 0.));
    EXPECT_EQ(scene.apply(), PrintBase::APPLY_STATUS_INVALIDATED);
    ASSERT_EQ(scene.print.objects().size(), 2u);
    EXPECT_EQ(scene.print.get_object(0), kept);
    EXPECT_EQ(scene.done_object_steps(0), all_object_steps);
    EXPECT_FALSE(scene.print_step_done(psSkirtAndBrim));
    EXPECT_FALSE(scene.print_step_done(psTowerPlan));
    EXPECT_FALSE(scene.print_step_done(psGCodeExport));
    EXPECT_EQ(scene.done_object_steps(1), 0u);
}

TEST(PrintApply, DeletingTheFirstOfThreeKeepsTheOthers)
{
    ApplyScene scene;
    for (int i = 0; i < 3; ++i)
        add_cube_object(scene.model)->instances.front()->set_offset(Vec3d(30. * i, 0., 0.));
    scene.apply();
    scene.finish_all_steps();
    const PrintObject *second = scene.print.get_object(1);
    const PrintObject *third  = scene.print.get_object(2);
    scene.model.delete_object(size_t(0));
    const int cancels = scene.cancels;
    EXPECT_EQ(scene.apply(), PrintBase::APPLY_STATUS_INVALIDATED);
    EXPECT_GT(scene.cancels, cancels);
    ASSERT_EQ(scene.print.objects().size(), 2u);
    EXPECT_EQ(scene.print.get_object(0), second);
    EXPECT_EQ(scene.print.get_object(1), third);
    EXPECT_TRUE(scene.object_step_done(0, posWalls));
    EXPECT_EQ(scene.print.print_regions().size(), 2u);
}

TEST(PrintApply, InstanceMovedInPlaneKeepsObjectTurnedOrTiltedMakesNewOne)
{
    struct Case
    {
        const char *name;
        void (*change)(ModelInstance &);
        bool same_object;
        bool layers_kept;
    };
    const Case cases[] = {
        { "moved in x/y", [](ModelInstance &i) { i.set_offset(i.get_offset() + Vec3d(5., 3., 0.)); }, true, true },
        { "moved in z",   [](ModelInstance &i) { i.set_offset(i.get_offset() + Vec3d(0., 0., 2.)); }, false, false },
        { "turned about z", [](ModelInstance &i) { i.transformation.set_rotation_angles(Vec3d(0., 0., 0.5)); }, false, false },
        { "tilted",       [](ModelInstance &i) { i.transformation.set_rotation_angles(Vec3d(0.3, 0., 0.)); }, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ApplyScene scene;
        add_cube_object(scene.model);
        scene.apply();
        scene.finish_all_steps();
        const PrintObject *before = scene.print.get_object(0);
        const ObjectID     id     = before->id();
        c.change(*scene.model.objects[0]->instances[0]);
        EXPECT_NE(scene.apply(), PrintBase::APPLY_STATUS_UNCHANGED);
        ASSERT_EQ(scene.print.objects().size(), 1u);
        EXPECT_EQ(scene.print.get_object(0)->id() == id, c.same_object);
        EXPECT_EQ(scene.object_step_done(0, posSlice), c.layers_kept);
        EXPECT_FALSE(scene.print_step_done(psSkirtAndBrim));
    }
}

TEST(PrintApply, InstancesGroupByPlacementAndSkipUnprintable)
{
    ApplyScene scene;
    ModelObject *object = add_cube_object(scene.model);
    object->add_instance()->set_offset(Vec3d(30., 0., 0.));
    object->add_instance()->set_offset(Vec3d(60., 0., 0.));
    object->instances[2]->transformation.set_rotation_angles(Vec3d(0., 0., 1.));
    ModelInstance *outside = object->add_instance();
    outside->print_volume_state = 2;
    scene.apply();
    ASSERT_EQ(scene.print.objects().size(), 2u);
    EXPECT_EQ(scene.print.instance_count(), 3u);
    // One region set serves both print objects of the model object.
    EXPECT_EQ(scene.print.get_object(0)->shared_regions(), scene.print.get_object(1)->shared_regions());
    EXPECT_EQ(scene.print.print_regions().size(), 1u);

    for (ModelInstance *instance : object->instances)
        instance->printable = false;
    scene.apply();
    EXPECT_TRUE(scene.print.objects().empty());
    EXPECT_TRUE(scene.print.print_regions().empty());
}

TEST(PrintApply, PaintingAndSupportVolumeChangesInvalidateOnlyTheirSteps)
{
    ApplyScene scene;
    ModelObject *object = add_cube_object(scene.model);
    ModelVolume *enforcer = object->add_volume(cube_mesh(2., 2., 2.), ModelVolumeType::SUPPORT_ENFORCER);
    scene.apply();
    scene.finish_all_steps();

    object->volumes[0]->seam_paint.set_new_unique_id();
    object->volumes[0]->seam_paint.reset();
    scene.apply();
    EXPECT_EQ(scene.done_object_steps(0), all_object_steps);
    EXPECT_FALSE(scene.print_step_done(psGCodeExport));
    scene.finish_all_steps();

    enforcer->set_offset(enforcer->get_offset() + Vec3d(1., 0., 0.));
    EXPECT_NE(scene.apply(), PrintBase::APPLY_STATUS_UNCHANGED);
    EXPECT_FALSE(scene.object_step_done(0, posSupportMaterial));
    EXPECT_FALSE(scene.object_step_done(0, posSupportPathSimplify));
    EXPECT_TRUE(scene.object_step_done(0, posSlice));
    EXPECT_TRUE(scene.object_step_done(0, posInfillPaths));
    EXPECT_EQ(scene.print.model().objects[0]->volumes[1]->get_offset(), enforcer->get_offset());
}

TEST(PrintApply, ModifierWithAndWithoutANewRegion)
{
    ApplyScene scene;
    ModelObject *object   = add_cube_object(scene.model, 20., 20., 20.);
    ModelVolume *modifier = object->add_volume(cube_mesh(5., 5., 5.), ModelVolumeType::MODIFIER_PART);
    modifier->config.set("enforce_support_layers", 3);
    scene.apply();
    const SharedObjectRegions *set = scene.print.get_object(0)->shared_regions();
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->ranges.size(), 1u);
    ASSERT_EQ(set->ranges[0].links.size(), 2u);
    EXPECT_EQ(set->regions.size(), 1u);
    EXPECT_EQ(set->ranges[0].links[1].parent, 0);
    EXPECT_EQ(set->ranges[0].links[1].region, set->ranges[0].links[0].region);
    scene.finish_all_steps();

    scene.model.objects[0]->volumes[1]->config.set("wall_loops", 5);
    EXPECT_EQ(scene.apply(), PrintBase::APPLY_STATUS_INVALIDATED);
    set = scene.print.get_object(0)->shared_regions();
    ASSERT_EQ(set->regions.size(), 2u);
    EXPECT_EQ(set->ranges[0].links[1].region->config().wall_loops.value, 5);
    EXPECT_EQ(scene.print.print_regions().size(), 2u);
}

TEST(PrintApply, RegionSettingOfOneLinkUpdatesInPlace)
{
    ApplyScene scene;
    add_cube_object(scene.model);
    scene.apply();
    scene.finish_all_steps();
    const PrintRegion *region = scene.print.print_regions().front();
    set_option(scene.model.objects[0]->volumes[0]->config, "sparse_infill_density", "40%");
    EXPECT_EQ(scene.apply(), PrintBase::APPLY_STATUS_INVALIDATED);
    ASSERT_EQ(scene.print.print_regions().size(), 1u);
    EXPECT_EQ(scene.print.print_regions().front(), region);
    EXPECT_DOUBLE_EQ(region->config().sparse_infill_density.value, 40.);
    EXPECT_TRUE(scene.object_step_done(0, posSlice));
    EXPECT_TRUE(scene.object_step_done(0, posWalls));
    EXPECT_FALSE(scene.object_step_done(0, posInfillRegions));
}

TEST(PrintApply, ModifierMadeEqualToAnotherRegionRebuildsTheSet)
{
    ApplyScene scene;
    ModelObject *object = add_cube_object(scene.model, 20., 20., 20.);
    object->volumes[0]->config.set("wall_loops", 4);
    ModelVolume *modifier = object->add_volume(cube_mesh(5., 5., 5.), ModelVolumeType::MODIFIER_PART);
    modifier->config.set("wall_loops", 6);
    scene.apply();
    ASSERT_EQ(scene.print.print_regions().size(), 2u);
    scene.finish_all_steps();
    // The part's region would equal the modifier's: the regions would merge.
    scene.model.objects[0]->volumes[0]->config.set("wall_loops", 6);
    scene.apply();
    EXPECT_EQ(scene.print.print_regions().size(), 1u);
    EXPECT_FALSE(scene.object_step_done(0, posSlice));
}

TEST(PrintApply, LayerRangesWithGapsGiveRangesWithoutSettings)
{
    ApplyScene scene;
    ModelObject *object = add_cube_object(scene.model, 10., 10., 7.);
    object->layer_config_ranges[{ 2., 5. }].set("wall_loops", 3);
    object->layer_config_ranges[{ 4., 8. }].set("wall_loops", 4);
    scene.apply();
    const SharedObjectRegions *set = scene.print.get_object(0)->shared_regions();
    ASSERT_EQ(set->ranges.size(), 4u);
    EXPECT_EQ(set->ranges[0].settings, nullptr);
    EXPECT_DOUBLE_EQ(set->ranges[1].range.first, 2.);
    EXPECT_DOUBLE_EQ(set->ranges[2].range.first, 5.);
    EXPECT_DOUBLE_EQ(set->ranges[2].range.second, 8.);
    EXPECT_EQ(set->ranges[3].settings, nullptr);
    EXPECT_EQ(set->regions.size(), 3u);
    // The cube's box in each range is clipped to the range (widened a little).
    ASSERT_EQ(set->ranges[1].boxes.size(), 1u);
    EXPECT_NEAR(set->ranges[1].boxes[0].min.z(), 2., 0.001);
    EXPECT_NEAR(set->ranges[1].boxes[0].max.z(), 5., 0.001);
    EXPECT_TRUE(set->ranges[3].boxes.empty());
}

TEST(PrintApply, MissingPresetNameAndScarfFlag)
{
    ApplyScene scene;
    add_cube_object(scene.model);
    scene.config.erase("print_settings_id");
    scene.apply();
    EXPECT_NE(scene.print.full_print_config().find_option("print_settings_id"), nullptr);
    EXPECT_FALSE(scene.print.full_print_config().opt_bool("has_scarf_joint_seam"));

    set_option(scene.model.objects[0]->volumes[0]->config, "seam_slope_type", "external");
    scene.apply();
    EXPECT_TRUE(scene.print.full_print_config().opt_bool("has_scarf_joint_seam"));

    scene.config.erase("has_scarf_joint_seam");
    EXPECT_THROW(scene.apply(), UnknownOptionException);
}

TEST(PrintApply, ObjectSettingChangeReslicesWithNewParameters)
{
    ApplyScene scene;
    add_cube_object(scene.model);
    scene.apply();
    scene.finish_all_steps();
    scene.config.set_key_value("layer_height", std::make_unique<ConfigOptionFloat>(0.12));
    EXPECT_EQ(scene.apply(), PrintBase::APPLY_STATUS_INVALIDATED);
    EXPECT_FALSE(scene.object_step_done(0, posSlice));
    EXPECT_DOUBLE_EQ(scene.print.get_object(0)->config().layer_height.value, 0.12);
    EXPECT_DOUBLE_EQ(scene.print.get_object(0)->slicing_parameters().layer_height, 0.12);

    // The same through the object's own settings, and the canvas' static form agrees.
    scene.finish_all_steps();
    set_option(scene.model.objects[0]->config, "layer_height", "0.16");
    EXPECT_EQ(scene.apply(), PrintBase::APPLY_STATUS_INVALIDATED);
    EXPECT_DOUBLE_EQ(scene.print.get_object(0)->slicing_parameters().layer_height, 0.16);
    const ObjectSlicingParams params =
        PrintObject::slicing_parameters(scene.config, *scene.model.objects[0], 0., Vec3d(1., 1., 1.));
    EXPECT_DOUBLE_EQ(params.layer_height, 0.16);
    EXPECT_DOUBLE_EQ(params.object_top, scene.print.get_object(0)->slicing_parameters().object_top);

    ModelObject without_instances(&scene.model);
    EXPECT_THROW(PrintObject::slicing_parameters(scene.config, without_instances, 0., Vec3d(1., 1., 1.)), InvalidArgument);
}

TEST(PrintApply, WipeTowerPositionOfAnotherPlateIsNoChange)
{
    PrintConfig current;
    current.wipe_tower_x.values = { 100., 50. };
    DynamicPrintConfig next;
    struct Case
    {
        std::vector<double> values;
        bool                changed;
    };
    const Case cases[] = {
        { { 100., 60. }, false },       // another plate's entry
        { { 100.0000001, 50. }, false }, // equal in single precision
        { { 101., 50. }, true },
        { {}, true },                    // entry only in the old list
    };
    for (const Case &c : cases) {
        next.set_key_value("wipe_tower_x", std::make_unique<ConfigOptionFloats>(c.values));
        DynamicPrintConfig overrides;
        const t_config_option_keys keys = print_config_changes(current, next, overrides, 0);
        EXPECT_EQ(keys.size() == 1, c.changed);
    }
}

TEST(PrintApply, FilamentRetractionOverrides)
{
    PrintConfig current;
    current.retraction_length.values = { 0.8 };
    DynamicPrintConfig next;
    next.set_key_value("retraction_length", std::make_unique<ConfigOptionFloats>(std::vector<double>{ 1.0 }));
    auto filament = std::make_unique<ConfigOptionFloatsNullable>(std::vector<double>{ 0.8 });
    next.set_key_value("filament_retraction_length", std::move(filament));
    DynamicPrintConfig overrides;
    EXPECT_TRUE(print_config_changes(current, next, overrides, 0).empty());
    ASSERT_NE(overrides.find_option("retraction_length"), nullptr);
    EXPECT_DOUBLE_EQ(static_cast<const ConfigOptionFloats *>(overrides.find_option("retraction_length"))->values[0], 0.8);

    current.long_retractions_when_cut.values = { 0 };
    next.set_key_value("long_retractions_when_cut", current.long_retractions_when_cut.clone());
    auto cut = std::make_unique<ConfigOptionBoolsNullable>(std::vector<unsigned char>{ 1 });
    next.set_key_value("filament_long_retractions_when_cut", std::move(cut));
    next.set_key_value("enable_long_retraction_when_cut", std::make_unique<ConfigOptionInt>(0));
    DynamicPrintConfig cut_overrides;
    const t_config_option_keys keys = print_config_changes(current, next, cut_overrides, 0);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "long_retractions_when_cut"), 0);
    EXPECT_EQ(cut_overrides.find_option("long_retractions_when_cut"), nullptr);
}

TEST(PrintApply, PlacementOrderCoversNaN)
{
    Transform3d a = Transform3d::Identity(), b = Transform3d::Identity();
    b.matrix()(0, 0) = std::nan("");
    EXPECT_TRUE(transformation_less(a, b));
    EXPECT_FALSE(transformation_less(b, a));
    EXPECT_TRUE(transformation_equivalent(b, b));

    ApplyScene scene;
    ModelObject *object = add_cube_object(scene.model);
    object->add_instance()->set_offset(Vec3d(30., 0., 0.));
    Transform3d broken = object->instances[1]->get_matrix();
    broken.matrix()(0, 1) = std::nan("");
    object->instances[1]->transformation.set_matrix(broken);
    scene.apply();
    EXPECT_EQ(scene.print.objects().size(), 2u);
    scene.finish_all_steps();
    EXPECT_EQ(scene.apply(), PrintBase::APPLY_STATUS_UNCHANGED);
}

TEST(PrintApply, NormalisationSwitchesPrimeTowerOffForByObjectPrinting)
{
    ApplyScene scene;
    add_cube_object(scene.model);
    scene.config.set_key_value("print_sequence", std::make_unique<ConfigOptionEnum<PrintSequence>>(psByObject));
    scene.config.set_key_value("enable_prime_tower", std::make_unique<ConfigOptionBool>(true));
    scene.config.set_key_value("filament_diameter", std::make_unique<ConfigOptionFloats>(std::vector<double>{ 1.75, 1.75 }));
    ModelVolume *second_part = scene.model.objects[0]->add_volume(cube_mesh(2., 2., 2.));
    second_part->config.set("extruder", 2);
    scene.apply();
    EXPECT_TRUE(scene.print.config().enable_prime_tower.value);
    scene.finish_all_steps();

    add_cube_object(scene.model)->instances.front()->set_offset(Vec3d(40., 0., 0.));
    EXPECT_NE(scene.apply(), PrintBase::APPLY_STATUS_UNCHANGED);
    EXPECT_FALSE(scene.print.config().enable_prime_tower.value);
    EXPECT_FALSE(scene.print_step_done(psGCodeExport));
}

} // namespace
