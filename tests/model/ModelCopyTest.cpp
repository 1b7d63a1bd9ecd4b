#include "ModelTestUtils.hpp"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace Zintra {
namespace {

using test::add_cube_object;
using test::cube_mesh;

TEST(ObjectIds, UniqueUnderParallelCreation)
{
    constexpr int threads = 8, per_thread = 2000;
    std::vector<std::vector<ObjectID>> ids(threads);
    std::vector<std::vector<uint64_t>> stamps(threads);
    std::vector<std::thread>           workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < per_thread; ++i) {
                ObjectBase          element;
                LayerHeightProfile  profile;
                ModelConfig         config;
                profile.touch();
                config.touch();
                ids[t].push_back(element.id());
                ids[t].push_back(profile.id());
                stamps[t].push_back(profile.timestamp());
                stamps[t].push_back(config.timestamp() | (uint64_t(1) << 63));
            }
        });
    for (std::thread &w : workers)
        w.join();
    std::set<ObjectID> all_ids;
    std::set<uint64_t> all_stamps;
    for (int t = 0; t < threads; ++t) {
        all_ids.insert(ids[t].begin(), ids[t].end());
        all_stamps.insert(stamps[t].begin(), stamps[t].end());
    }
    EXPECT_EQ(all_ids.size(), size_t(threads * per_thread * 2));
    EXPECT_EQ(all_stamps.size(), size_t(threads * per_thread * 2));
    EXPECT_EQ(all_ids.count(0), 0u);
}

TEST(ObjectIds, StampsStartAtOneAndTouchMovesThem)
{
    ModelConfig        config;
    LayerHeightProfile profile;
    FacetsAnnotation   paint;
    EXPECT_EQ(config.timestamp(), 1u);
    EXPECT_EQ(profile.timestamp(), 1u);
    EXPECT_EQ(paint.timestamp(), 1u);
    const FacetsAnnotation copy(paint);
    EXPECT_EQ(copy.id(), paint.id());
    EXPECT_EQ(copy.timestamp(), paint.timestamp());
    config.touch();
    profile.touch();
    paint.touch();
    EXPECT_GE(config.timestamp(), 2u);
    EXPECT_GE(profile.timestamp(), 2u);
    EXPECT_GE(paint.timestamp(), 2u);
}

TEST(ObjectIds, AnnotationAssignmentCopiesRecordNotId)
{
    FacetsAnnotation a, b;
    a.set_triangle_from_hex_string(0, "2D");
    a.touch();
    b = a;
    EXPECT_NE(b.id(), a.id());
    EXPECT_EQ(b.timestamp(), a.timestamp());
    EXPECT_TRUE(b.equals(a));
    EXPECT_EQ(b.triangle_as_hex_string(0), "2D");
}

TEST(ObjectIds, AnnotationSetFromSelectorTouchesOnlyOnChange)
{
    const TriangleMesh mesh = cube_mesh(1, 1, 1);
    TriangleSelector   selector(mesh);
    FacetsAnnotation   paint;
    EXPECT_FALSE(paint.set(selector));
    EXPECT_EQ(paint.timestamp(), 1u);
    TriangleSelector::SerializedData enforced;
    enforced.set_triangle_from_hex_string(3, "4");
    ASSERT_TRUE(selector.deserialize(enforced, false, FacetState::Blocker));
    EXPECT_TRUE(paint.set(selector));
    const uint64_t stamp = paint.timestamp();
    EXPECT_GE(stamp, 2u);
    EXPECT_TRUE(paint.has_facets(FacetState::Enforcer));
    EXPECT_FALSE(paint.has_facets(FacetState::Blocker));
    EXPECT_FALSE(paint.set(selector));
    EXPECT_EQ(paint.timestamp(), stamp);
    paint.reset();
    EXPECT_TRUE(paint.empty());
    EXPECT_GT(paint.timestamp(), stamp);
}

TEST(ObjectIds, ConfigChangesTouchAndBadTextsDoNot)
{
    ModelConfig               config;
    ConfigSubstitutionContext context(SubstitutionRule::Reject);
    config.set_deserialize("layer_height", "0.25", context);
    const uint64_t stamp = config.timestamp();
    EXPECT_GE(stamp, 2u);
    EXPECT_DOUBLE_EQ(config.option("layer_height")->getFloat(), 0.25);
    EXPECT_ANY_THROW(config.set_deserialize("layer_height", "thick", context));
    EXPECT_EQ(config.timestamp(), stamp);

    ModelConfig other;
    other.apply(config.get());
    EXPECT_TRUE(other.has("layer_height"));
    EXPECT_GT(other.timestamp(), stamp);
}

TEST(ObjectIds, CopiedConfigKeepsTheStampAndOwnsItsOptions)
{
    ModelConfig config;
    config.set("wall_loops", 3);
    config.touch();
    const uint64_t stamp = config.timestamp();

    ModelConfig copy(config);
    EXPECT_EQ(copy.timestamp(), stamp);
    ASSERT_TRUE(copy.has("wall_loops"));
    EXPECT_NE(copy.option("wall_loops"), config.option("wall_loops"));
    config.set("wall_loops", 5);
    EXPECT_EQ(copy.option("wall_loops")->getInt(), 3);
}

TEST(VolumeTypeText, UnknownTextsAndValuesAreNormalParts)
{
    EXPECT_EQ(type_to_string(ModelVolumeType::INVALID), "normal_part");
    EXPECT_EQ(type_to_string(ModelVolumeType::SUPPORT_ENFORCER), "support_enforcer");
    EXPECT_EQ(type_from_string("Negative_Part"), ModelVolumeType::NORMAL_PART);
    EXPECT_EQ(type_from_string("modifier_part"), ModelVolumeType::MODIFIER_PART);
}

struct CopyFixture : ::testing::Test
{
    Model        model;
    ModelObject *object = nullptr;

    void SetUp() override
    {
        object = add_cube_object(model);
        object->add_volume(cube_mesh(2, 2, 2), ModelVolumeType::MODIFIER_PART);
        object->volumes[0]->support_paint.set_triangle_from_hex_string(0, "1");
        object->cut_id.init();
        model.add_material("pla");
        model.design_info = std::make_shared<ModelDesignInfo>();
        model.pa_pattern  = std::make_unique<PressureAdvancePattern>();
        model.wipe_tower.positions.push_back(Vec2d(1., 2.));
        model.get_object_backup_id(*object);
    }
};

TEST_F(CopyFixture, ModelCopyKeepsIdsAndSharesMeshes)
{
    const Model copy(model);
    EXPECT_EQ(copy.id(), model.id());
    ASSERT_EQ(copy.objects.size(), 1u);
    const ModelObject *o = copy.objects[0];
    EXPECT_NE(o, object);
    EXPECT_EQ(o->id(), object->id());
    EXPECT_EQ(o->get_model(), &copy);
    EXPECT_EQ(o->config.id(), object->config.id());
    EXPECT_EQ(o->cut_id.id(), object->cut_id.id());
    for (size_t i = 0; i < o->volumes.size(); ++i) {
        EXPECT_EQ(o->volumes[i]->id(), object->volumes[i]->id());
        EXPECT_EQ(o->volumes[i]->get_object(), o);
        EXPECT_EQ(o->volumes[i]->mesh_ptr(), object->volumes[i]->mesh_ptr());
        EXPECT_EQ(o->volumes[i]->extra_paint.id(), object->volumes[i]->extra_paint.id());
    }
    EXPECT_EQ(o->instances[0]->id(), object->instances[0]->id());
    EXPECT_EQ(o->instances[0]->get_object(), o);
    EXPECT_EQ(copy.materials.at("pla")->id(), model.materials.at("pla")->id());
    EXPECT_EQ(copy.materials.at("pla")->get_model(), &copy);
    EXPECT_EQ(copy.design_info, model.design_info);
    ASSERT_TRUE(copy.pa_pattern);
    EXPECT_NE(copy.pa_pattern.get(), model.pa_pattern.get());
    EXPECT_NE(copy.wipe_tower.id(), model.wipe_tower.id());
    EXPECT_TRUE(copy.wipe_tower.positions.empty());
    EXPECT_TRUE(copy.object_backup_ids.empty());
    EXPECT_EQ(copy.next_object_backup_id, 1);
    EXPECT_TRUE(o->volumes[0]->support_paint.equals(object->volumes[0]->support_paint));
}

TEST_F(CopyFixture, ModelMoveEmptiesSource)
{
    const ObjectID id = model.id(), object_id = object->id();
    const ObjectID tower = model.wipe_tower.id();
    Model moved(std::move(model));
    EXPECT_EQ(moved.id(), id);
    ASSERT_EQ(moved.objects.size(), 1u);
    EXPECT_EQ(moved.objects[0], object);
    EXPECT_EQ(object->get_model(), &moved);
    EXPECT_EQ(moved.materials.at("pla")->get_model(), &moved);
    EXPECT_TRUE(model.objects.empty());
    EXPECT_TRUE(model.materials.empty());
    EXPECT_FALSE(model.pa_pattern);
    EXPECT_FALSE(model.design_info);
    EXPECT_EQ(model.wipe_tower.id(), tower);
    EXPECT_EQ(moved.object_backup_ids.count(int(object_id)), 1u);
}

TEST_F(CopyFixture, SelfAssignmentChangesNothing)
{
    const ObjectID object_id = object->id();
    model.assign_copy(model);
    model.assign_move(model);
    object->assign_copy(*object);
    object->assign_move(*object);
    ASSERT_EQ(model.objects.size(), 1u);
    EXPECT_EQ(model.objects[0]->id(), object_id);
    EXPECT_EQ(object->volumes.size(), 2u);
    EXPECT_EQ(object->instances.size(), 1u);
}

TEST_F(CopyFixture, FreshIdsRenumberAllButCutAndFourthPaint)
{
    ModelObject copy(*object);
    copy.assign_fresh_id();
    EXPECT_NE(copy.id(), object->id());
    EXPECT_NE(copy.config.id(), object->config.id());
    EXPECT_NE(copy.layer_height_profile.id(), object->layer_height_profile.id());
    for (size_t i = 0; i < copy.volumes.size(); ++i) {
        const ModelVolume &a = *copy.volumes[i], &b = *object->volumes[i];
        EXPECT_NE(a.id(), b.id());
        EXPECT_NE(a.config.id(), b.config.id());
        EXPECT_NE(a.support_paint.id(), b.support_paint.id());
        EXPECT_NE(a.seam_paint.id(), b.seam_paint.id());
        EXPECT_NE(a.color_paint.id(), b.color_paint.id());
        EXPECT_EQ(a.extra_paint.id(), b.extra_paint.id());
    }
    EXPECT_NE(copy.instances[0]->id(), object->instances[0]->id());
    EXPECT_EQ(copy.cut_id.id(), object->cut_id.id());
}

TEST_F(CopyFixture, ObjectMoveTakesCutIdentity)
{
    object->cut_id.check_sum      = 7;
    object->cut_id.connectors_cnt = 3;
    ModelObject *target = model.add_object();
    target->assign_move(*object);
    EXPECT_EQ(target->cut_id.id(), object->cut_id.id());
    EXPECT_EQ(target->cut_id.check_sum, 7u);
    EXPECT_EQ(target->cut_id.connectors_cnt, 3u);
    EXPECT_EQ(target->volumes.size(), 2u);
    EXPECT_TRUE(object->volumes.empty());
    EXPECT_EQ(target->volumes[0]->get_object(), target);
}

TEST_F(CopyFixture, CloneForCutHasNoVolumesAndFreshIds)
{
    ModelObject *clone = nullptr;
    object->clone_for_cut(&clone);
    std::unique_ptr<ModelObject> owner(clone);
    EXPECT_TRUE(clone->volumes.empty());
    EXPECT_TRUE(clone->input_file.empty());
    EXPECT_EQ(clone->name, object->name);
    EXPECT_NE(clone->id(), object->id());
    ASSERT_EQ(clone->instances.size(), 1u);
    EXPECT_NE(clone->instances[0]->id(), object->instances[0]->id());
    EXPECT_EQ(clone->get_model(), &model);
    EXPECT_EQ(model.objects.size(), 1u);
}

TEST_F(CopyFixture, VolumeConstructorsFromAnotherVolume)
{
    const ModelVolume &source = *object->volumes[0];
    ModelVolume        shared(object, source);
    EXPECT_EQ(shared.id(), source.id());
    EXPECT_EQ(shared.mesh_ptr(), source.mesh_ptr());
    EXPECT_EQ(shared.support_paint.id(), source.support_paint.id());
    EXPECT_TRUE(shared.support_paint.equals(source.support_paint));
    EXPECT_NE(shared.extra_paint.id(), source.extra_paint.id());

    ModelVolume fresh(object, source, cube_mesh(1, 1, 1));
    EXPECT_NE(fresh.id(), source.id());
    EXPECT_NE(fresh.mesh_ptr(), source.mesh_ptr());
    EXPECT_TRUE(fresh.support_paint.empty());
    EXPECT_TRUE(fresh.get_convex_hull());
}

} // namespace
} // namespace Zintra
