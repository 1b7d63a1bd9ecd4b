#include "ModelTestUtils.hpp"

#include "config/ConfigOptionSingle.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

using test::add_cube_object;
using test::cube_mesh;

int extruder_of(const ModelObject &object) { return object.config.option("extruder")->getInt(); }

TEST(ModelEditing, AddObjectFromMeshSetsSourceAndExtruder)
{
    Model model;
    add_cube_object(model);
    add_cube_object(model);
    ModelObject *third = model.add_object("part", "/tmp/part.stl", cube_mesh(1, 1, 1));
    const ModelVolume &v = *third->volumes[0];
    EXPECT_EQ(v.source.object_idx, 2);
    EXPECT_EQ(v.source.volume_idx, 0);
    EXPECT_EQ(v.source.input_file, "/tmp/part.stl");
    EXPECT_EQ(v.name, "part");
    EXPECT_EQ(third->get_model(), &model);
    EXPECT_EQ(extruder_of(*third), 1);
}

TEST(ModelEditing, AddObjectCopyRenumbersAndKeepsExtruder)
{
    Model        model;
    ModelObject *source = add_cube_object(model);
    source->config.set("extruder", 3);
    ModelObject *copy = model.add_object(*source);
    EXPECT_NE(copy->id(), source->id());
    EXPECT_EQ(extruder_of(*copy), 3);
    EXPECT_EQ(copy->volumes[0]->mesh_ptr(), source->volumes[0]->mesh_ptr());
    source->config.set("extruder", 0);
    EXPECT_EQ(extruder_of(*model.add_object(*source)), 1);
}

TEST(ModelEditing, AddObjectCopyCarriesBackupIdWhileBackingUp)
{
    Model        model;
    ModelObject *source = add_cube_object(model);
    model.set_need_backup();
    const int backup = model.get_object_backup_id(*source);
    ModelObject *copy = model.add_object(*source);
    EXPECT_EQ(copy->get_backup_id(), backup);
    EXPECT_EQ(source->get_backup_id(), -1);
}

TEST(ModelEditing, DeleteObjectByIndexPointerAndId)
{
    Model        model;
    ModelObject *a = add_cube_object(model);
    ModelObject *b = add_cube_object(model);
    ModelObject *c = add_cube_object(model);
    const ObjectID b_id = b->id();
    EXPECT_FALSE(model.delete_object(static_cast<ModelObject *>(nullptr)));
    EXPECT_FALSE(model.delete_object_by_id(0));
    EXPECT_EQ(model.objects.size(), 3u);
    EXPECT_TRUE(model.delete_object(c));
    EXPECT_TRUE(model.delete_object_by_id(b_id));
    EXPECT_FALSE(model.delete_object_by_id(b_id));
    model.delete_object(size_t(0));
    EXPECT_TRUE(model.objects.empty());
    (void)a;
}

TEST(ModelEditing, DeletingSecondVolumeFoldsPlacementIntoInstances)
{
    Model        model;
    ModelObject *object = add_cube_object(model);
    object->add_volume(cube_mesh(1, 1, 1));
    ModelVolume *remaining = object->volumes[0];
    remaining->rotate(0.4, 2);
    object->instances[0]->set_offset(Vec3d(30., 0., 0.));
    object->invalidate_bounding_boxes();
    const BoundingBoxf3 before = object->instance_bounding_box(0);
    const ObjectID      id     = remaining->id();

    object->delete_volume(1);
    ASSERT_EQ(object->volumes.size(), 1u);
    EXPECT_TRUE(remaining->get_matrix().isApprox(Transform3d::Identity()));
    EXPECT_NE(remaining->id(), id);
    const BoundingBoxf3 after = object->bounding_box();
    EXPECT_TRUE(after.min.isApprox(before.min, 1e-6));
    EXPECT_TRUE(after.max.isApprox(before.max, 1e-6));
}

TEST(ModelEditing, SortVolumesByType)
{
    using T = ModelVolumeType;
    const std::vector<T> order{T::SUPPORT_ENFORCER, T::MODIFIER_PART, T::NORMAL_PART, T::SUPPORT_BLOCKER, T::NEGATIVE_PART};
    const auto sorted = [&order](bool full) {
        Model        model;
        ModelObject *object = model.add_object();
        for (T type : order)
            object->add_volume(cube_mesh(1, 1, 1), type);
        object->sort_volumes(full);
        std::vector<T> out;
        for (const ModelVolume *v : object->volumes)
            out.push_back(v->type());
        return out;
    };
    EXPECT_EQ(sorted(false), (std::vector<T>{T::MODIFIER_PART, T::NORMAL_PART, T::NEGATIVE_PART, T::SUPPORT_BLOCKER, T::SUPPORT_ENFORCER}));
    EXPECT_EQ(sorted(true), (std::vector<T>{T::NORMAL_PART, T::NEGATIVE_PART, T::MODIFIER_PART, T::SUPPORT_BLOCKER, T::SUPPORT_ENFORCER}));
}

TEST(ModelEditing, InstanceCopyDropsArrangementAndLoadedId)
{
    Model          model;
    ModelObject   *object = add_cube_object(model);
    ModelInstance &first  = *object->instances[0];
    first.arrange_order   = 5;
    first.loaded_id       = 42;
    first.set_offset(Vec3d(1., 2., 3.));
    ModelInstance *copy = object->add_instance(first);
    EXPECT_EQ(copy->arrange_order, 0);
    EXPECT_EQ(copy->loaded_id, 0u);
    EXPECT_NE(copy->id(), first.id());
    EXPECT_TRUE(copy->get_offset().isApprox(Vec3d(1., 2., 3.)));

    ModelInstance *placed = object->add_instance(Vec3d(5., 0., 0.), Vec3d(2., 2., 2.), Vec3d(0., 0., 0.5), Vec3d(1., 1., 1.));
    EXPECT_TRUE(placed->transformation.scaling_factors().isApprox(Vec3d(2., 2., 2.)));
    EXPECT_NEAR(placed->get_rotation(2), 0.5, 1e-9);
    object->delete_last_instance();
    EXPECT_EQ(object->instances.size(), 2u);
}

TEST(ModelEditing, InstanceLabelPrefersLoadedId)
{
    Model          model;
    ModelInstance &i = *add_cube_object(model)->instances[0];
    EXPECT_EQ(i.label_id(), i.id());
    i.loaded_id = 9;
    EXPECT_EQ(i.label_id(), i.id());
    i.label_uses_loaded_id = true;
    EXPECT_EQ(i.label_id(), 9u);
}

TEST(ModelEditing, Materials)
{
    Model        model;
    ModelObject *object = add_cube_object(model);
    ModelVolume &v      = *object->volumes[0];
    v.set_material_id("abs");
    ModelMaterial *abs = model.get_material("abs");
    ASSERT_NE(abs, nullptr);
    EXPECT_EQ(v.material(), abs);
    EXPECT_EQ(model.add_material("abs"), abs);
    abs->attributes["name"] = "ABS";
    ModelMaterial *copy = model.add_material("petg", *abs);
    EXPECT_EQ(copy->id(), abs->id());
    EXPECT_EQ(copy->attributes.at("name"), "ABS");
    model.delete_material("abs");
    EXPECT_EQ(model.get_material("abs"), nullptr);
    model.delete_material("missing");
    EXPECT_EQ(model.materials.size(), 1u);
}

TEST(ModelEditing, AdjustMinZLiftsOnlySunkenObjects)
{
    Model        model;
    ModelObject *resting = add_cube_object(model);
    ModelObject *sunk    = add_cube_object(model);
    sunk->translate_instances(Vec3d(0., 0., -4.));
    model.adjust_min_z();
    EXPECT_NEAR(sunk->min_z(), 0., 1e-9);
    EXPECT_NEAR(resting->instances[0]->get_offset().z(), 0., 1e-9);
}

TEST(ModelEditing, BackupIdsAndObjectListComparisons)
{
    Model        model;
    ModelObject *a = add_cube_object(model);
    ModelObject *b = add_cube_object(model);
    EXPECT_EQ(model.get_object_backup_id(*a), 1);
    EXPECT_EQ(model.get_object_backup_id(*a), 1);
    EXPECT_EQ(model.get_object_backup_id(*b), 2);

    Model empty_a, empty_b;
    EXPECT_TRUE(object_lists_equal(empty_a, empty_b));
    EXPECT_FALSE(object_list_extended(model, model));
    Model copy(model);
    EXPECT_TRUE(object_lists_equal(model, copy));
    add_cube_object(copy);
    EXPECT_TRUE(object_list_extended(model, copy));
    model.clear_objects();
    EXPECT_TRUE(model.object_backup_ids.empty());
    EXPECT_EQ(model.next_object_backup_id, 1);
}

TEST(ModelEditing, ReleaseObjectsAndVolumesHandsThemOver)
{
    Model        model;
    ModelObject *object = add_cube_object(model);
    const ObjectID volume_id = object->volumes[0]->id();
    std::vector<ObjectBase *> released;
    model.release_objects_and_volumes(released);
    ASSERT_EQ(released.size(), 2u);
    EXPECT_EQ(released[0], object);
    EXPECT_TRUE(model.objects.empty());
    EXPECT_TRUE(object->volumes.empty());
    EXPECT_EQ(object->released_volume_ids, std::vector<ObjectID>{volume_id});
    for (ObjectBase *element : released)
        delete element;
}

TEST(ModelEditing, DeleteConnectorsRemovesProcessedConnectorsOnly)
{
    Model        model;
    ModelObject *object = add_cube_object(model);
    ModelVolume *connector = object->add_volume(cube_mesh(1, 1, 1));
    connector->cut_info.is_connector = true;
    ModelVolume *pending = object->add_volume(cube_mesh(1, 1, 1));
    pending->cut_info.is_connector = true;
    pending->cut_info.is_processed = false;
    object->delete_connectors();
    EXPECT_EQ(object->volumes.size(), 2u);
    EXPECT_EQ(object->volumes[1], pending);
}

} // namespace
} // namespace Zintra
