#include "ModelTestUtils.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

TEST(ModelVolumeTypeText, NamesAndFallbacks)
{
    EXPECT_EQ(type_from_string("support_blocker"), ModelVolumeType::SUPPORT_BLOCKER);
    EXPECT_EQ(type_from_string("Support_Blocker"), ModelVolumeType::NORMAL_PART);
    EXPECT_EQ(type_from_string(""), ModelVolumeType::NORMAL_PART);
    EXPECT_EQ(type_to_string(ModelVolumeType::INVALID), "normal_part");
    EXPECT_EQ(type_to_string(ModelVolumeType::MODIFIER_PART), "modifier_part");
}

TEST(VolumeListChanged, ComparesOnlyTheGivenTypes)
{
    Model        model;
    ModelObject *old_object = test::add_cube_object(model);
    old_object->add_volume(test::cube_mesh(1, 1, 1), ModelVolumeType::MODIFIER_PART);
    // The copy keeps the volume ids.
    auto new_object = std::make_unique<ModelObject>(*old_object);
    EXPECT_FALSE(volume_list_changed(*old_object, *new_object, ModelVolumeType::NORMAL_PART));

    new_object->volumes[0]->translate(Vec3d(0.001, 0., 0.));
    EXPECT_TRUE(volume_list_changed(*old_object, *new_object, ModelVolumeType::NORMAL_PART));
    EXPECT_FALSE(volume_list_changed(*old_object, *new_object, ModelVolumeType::MODIFIER_PART));

    new_object->add_volume(test::cube_mesh(1, 1, 1), ModelVolumeType::SUPPORT_BLOCKER);
    EXPECT_FALSE(volume_list_changed(*old_object, *new_object, { ModelVolumeType::MODIFIER_PART }));
    EXPECT_TRUE(volume_list_changed(*old_object, *new_object,
                                    { ModelVolumeType::MODIFIER_PART, ModelVolumeType::SUPPORT_BLOCKER }));
}

TEST(ModelFeatures, AdvancedAndMultipart)
{
    Model        model;
    ModelObject *object = test::add_cube_object(model);
    object->config.set("extruder", 2);
    EXPECT_FALSE(model_uses_advanced_features(model));
    EXPECT_FALSE(model_has_multipart_object(model));

    object->add_instance();
    EXPECT_TRUE(model_uses_advanced_features(model));
    object->delete_last_instance();
    object->volumes[0]->config.set("wall_loops", 3);
    EXPECT_TRUE(model_uses_advanced_features(model));

    model.add_object();
    EXPECT_TRUE(model_has_multipart_object(model));
}

TEST(ModelObjectCounts, PartsMaterialsConnectorsAndCut)
{
    Model        model;
    ModelObject *object = test::add_cube_object(model);
    object->add_volume(test::cube_mesh(1, 1, 1), ModelVolumeType::MODIFIER_PART);
    object->add_volume(test::cube_mesh(1, 1, 1));
    object->volumes[1]->set_material_id("1");
    EXPECT_TRUE(object->has_model_part());
    EXPECT_EQ(object->model_part_count(), 2u);
    EXPECT_EQ(object->materials_count(), 2u);
    EXPECT_EQ(object->facet_count(), 24u);

    object->cut_id.init();
    object->cut_id.check_sum      = 5;
    object->cut_id.connectors_cnt = 2;
    object->volumes[2]->cut_info.is_connector = true;
    EXPECT_TRUE(object->has_connectors());
    object->invalidate_cut();
    EXPECT_FALSE(object->cut_id.valid());
    EXPECT_EQ(object->cut_id.check_sum, 1u);
    EXPECT_EQ(object->cut_id.connectors_cnt, 0u);
    EXPECT_FALSE(object->has_connectors());
}

TEST(ModelVolumeParts, OnlyModelPartAndSplittable)
{
    Model        model;
    ModelObject *object = test::add_cube_object(model);
    ModelVolume *part   = object->volumes[0];
    ModelVolume *modifier = object->add_volume(test::cube_mesh(1, 1, 1), ModelVolumeType::MODIFIER_PART);
    EXPECT_TRUE(part->is_only_model_part());
    EXPECT_FALSE(modifier->is_only_model_part());
    object->add_volume(test::cube_mesh(1, 1, 1));
    EXPECT_FALSE(part->is_only_model_part());

    EXPECT_FALSE(part->is_splittable());
    EXPECT_EQ(part->splittable, 0);
    indexed_triangle_set two = its_make_cube(1, 1, 1);
    indexed_triangle_set far = its_make_cube(1, 1, 1);
    for (Vec3f &v : far.vertices)
        v.x() += 5.f;
    its_merge(two, far);
    ModelVolume *pair = object->add_volume(TriangleMesh(std::move(two)));
    EXPECT_TRUE(pair->is_splittable());
}

TEST(ModelLinks, UpdateLinksPointsBackToTheOwners)
{
    Model        model;
    ModelObject *object = test::add_cube_object(model);
    object->volumes[0]->set_object(nullptr);
    object->instances[0]->set_object(nullptr);
    object->set_model(nullptr);
    model.update_links();
    EXPECT_EQ(object->get_model(), &model);
    EXPECT_EQ(object->volumes[0]->get_object(), object);
    EXPECT_EQ(object->instances[0]->get_object(), object);
}

TEST(ModelExportPath, FirstPrintableInsideObjectNamesIt)
{
    Model        model;
    ModelObject *outside = test::add_cube_object(model);
    outside->name        = "outside.stl";
    outside->input_file  = "/m/outside.stl";
    outside->instances[0]->print_volume_state = 2;
    EXPECT_EQ(model.propose_export_path(), "");
    EXPECT_EQ(model.propose_export_path("gcode"), "");

    ModelObject *inside = test::add_cube_object(model);
    inside->name        = "part.stl";
    inside->input_file  = "/m/part.stl";
    EXPECT_EQ(model.propose_export_path(), "/m/part.stl");
    EXPECT_EQ(model.propose_export_path("gcode"), "/m/part.gcode");
    EXPECT_EQ(model.propose_export_path(".3mf"), "/m/part.3mf");
    EXPECT_EQ(model.propose_export_path(""), "/m/part");
    inside->printable = false;
    EXPECT_EQ(model.propose_export_path(), "");
}

TEST(ModelBackupIds, NextIdFollowsTheLargest)
{
    Model        model;
    ModelObject *object         = test::add_cube_object(model);
    model.next_object_backup_id = 3;
    model.set_object_backup_id(*object, 7);
    EXPECT_EQ(model.next_object_backup_id, 8);
    EXPECT_EQ(model.object_backup_ids[int(uint32_t(object->id()))], 7);
    model.set_object_backup_id(*object, 2);
    EXPECT_EQ(model.next_object_backup_id, 8);
    EXPECT_EQ(model.object_backup_ids[int(uint32_t(object->id()))], 2);
}

TEST(ModelObjectLayering, RangesOrProfileMakeCustomLayering)
{
    Model        model;
    ModelObject *object = test::add_cube_object(model);
    EXPECT_FALSE(object->has_custom_layering());

    object->layer_height_profile.set({ 0., 0.2, 10., 0.2 });
    EXPECT_TRUE(object->has_custom_layering());
    object->layer_height_profile.clear();
    EXPECT_FALSE(object->has_custom_layering());

    object->layer_config_ranges[{ 1., 2. }].set("wall_loops", 3);
    EXPECT_TRUE(object->has_custom_layering());
}

} // namespace
} // namespace Zintra
