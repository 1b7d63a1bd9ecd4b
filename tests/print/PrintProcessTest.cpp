#include "PrintApplyTestScene.hpp"


using namespace Zintra;
using namespace Zintra::test;

namespace {

void set_option(DynamicPrintConfig &config, const std::string &key, const std::string &text)
{
    ASSERT_TRUE(config.option(key) != nullptr) << key;
    ASSERT_TRUE(config.option(key)->deserialize(text)) << key;
}

ModelObject *place(ModelObject *object, double x, double y)
{
    object->instances.front()->set_offset(Vec3d(x, y, 0.));
    return object;
}

struct ProcessScene : ApplyScene
{
    ProcessScene()
    {
        set_option(config, "skirt_loops", "2");
        set_option(config, "skirt_height", "1");
        set_option(config, "brim_type", "no_brim");
    }

    void run(long long *time_cost = nullptr, bool use_cache = false)
    {
        apply();
        print.process(time_cost, use_cache);
    }

    bool all_layers_have_walls(size_t object_index) const
    {
        const PrintObject &object = *print.get_object(object_index);
        return object.layer_count() > 0 && std::all_of(object.layers().begin(), object.layers().end(), [](const Layer *layer) {
                   return std::any_of(layer->regions().begin(), layer->regions().end(),
                                      [](const LayerRegion *region) { return !region->perimeters.empty(); });
               });
    }
};

} // namespace

TEST(PrintProcess, CubeGetsLayersWallsSkirtAndEveryStepDone)
{
    ProcessScene scene;
    place(add_cube_object(scene.model, 20., 20., 20.), 100., 100.);
    long long time_cost = -1;
    scene.run(&time_cost);

    const PrintObject &object = *scene.print.get_object(0);
    EXPECT_EQ(object.layer_count(), 100u); // 0.2 mm layers
    EXPECT_TRUE(scene.all_layers_have_walls(0));
    EXPECT_EQ(scene.print.skirt.entities.size(), 2u);
    EXPECT_GE(time_cost, 0);
    EXPECT_GE(scene.print.first_layer_convex_hull.points.size(), 4u);
    EXPECT_FALSE(scene.print.tool_ordering().empty());
    EXPECT_TRUE(scene.print_step_done(psTowerPlan));
    EXPECT_TRUE(scene.print_step_done(psSkirtAndBrim));
    EXPECT_FALSE(scene.print_step_done(psGCodeExport));
    for (int step = 0; step < posCount; ++step)
        if (step != posSpare && step != posCurlEstimate)
            EXPECT_TRUE(scene.object_step_done(0, PrintObjectStep(step))) << step;
}

TEST(PrintProcess, IdenticalObjectIsSharedAndARerunOnlyRelinksIt)
{
    ProcessScene scene;
    ModelObject *first = place(add_cube_object(scene.model, 10., 10., 10.), 80., 80.);
    place(scene.model.add_object(*first), 120., 80.);
    scene.run();
    ASSERT_EQ(scene.print.objects().size(), 2u);
    const PrintObject &sliced = *scene.print.get_object(0);
    const PrintObject &twin   = *scene.print.get_object(1);
    EXPECT_EQ(twin.shared_object(), &sliced);
    EXPECT_EQ(twin.layers(), sliced.layers());
    EXPECT_TRUE(twin.is_step_done(posWalls));

    const auto walls_stamp = sliced.step_state_with_timestamp(posWalls).timestamp;
    const auto skirt_stamp = scene.print.step_state_with_timestamp(psSkirtAndBrim).timestamp;
    long long time_cost = -1;
    scene.print.process(&time_cost);
    EXPECT_EQ(time_cost, 0);
    EXPECT_EQ(sliced.step_state_with_timestamp(posWalls).timestamp, walls_stamp);
    EXPECT_EQ(scene.print.step_state_with_timestamp(psSkirtAndBrim).timestamp, skirt_stamp);
    EXPECT_EQ(twin.shared_object(), &sliced);
    EXPECT_EQ(twin.layers(), sliced.layers());
}

TEST(PrintProcess, UseCacheSlicesOnlyObjectsWithoutLayers)
{
    ProcessScene scene;
    ModelObject *loaded_model = place(add_cube_object(scene.model, 10., 10., 10.), 60., 80.);
    place(scene.model.add_object(*loaded_model), 100., 80.);
    place(add_cube_object(scene.model, 12., 12., 6.), 140., 80.);
    scene.apply();
    ASSERT_EQ(scene.print.objects().size(), 3u);
    // Stands for an object whose layers were loaded from the cache.
    PrintObject &loaded = *scene.print.get_object(0);
    loaded.make_perimeters();
    const LayerPtrs loaded_layers = loaded.layers();
    const auto      walls_stamp   = loaded.step_state_with_timestamp(posWalls).timestamp;

    scene.print.process(nullptr, true);
    EXPECT_EQ(loaded.layers(), loaded_layers);
    EXPECT_EQ(loaded.step_state_with_timestamp(posWalls).timestamp, walls_stamp);
    EXPECT_EQ(scene.print.get_object(1)->shared_object(), &loaded);
    EXPECT_EQ(scene.print.get_object(1)->layers(), loaded_layers);
    EXPECT_EQ(scene.print.get_object(2)->shared_object(), nullptr);
    EXPECT_TRUE(scene.all_layers_have_walls(2));
    EXPECT_TRUE(scene.print.get_object(2)->is_step_done(posWallPathSimplify));
}

TEST(PrintProcess, ObjectWithoutExtrusionsStopsBeforeTheSkirt)
{
    ProcessScene scene;
    set_option(scene.config, "wall_loops", "0");
    set_option(scene.config, "sparse_infill_density", "0%");
    set_option(scene.config, "top_shell_layers", "0");
    set_option(scene.config, "bottom_shell_layers", "0");
    place(add_cube_object(scene.model), 100., 100.);
    scene.apply();
    EXPECT_THROW(scene.print.process(), Exception);
    EXPECT_FALSE(scene.print_step_done(psSkirtAndBrim));
    EXPECT_TRUE(scene.print.skirt.empty());
}

TEST(PrintProcess, SkirtHeightZeroMeansNoSkirtWithOrWithoutDraftShield)
{
    for (const char *shield : { "disabled", "enabled" }) {
        ProcessScene scene;
        set_option(scene.config, "skirt_height", "0");
        set_option(scene.config, "draft_shield", shield);
        place(add_cube_object(scene.model), 100., 100.);
        scene.run();
        EXPECT_TRUE(scene.print.skirt.empty()) << shield;
        EXPECT_TRUE(scene.print_step_done(psSkirtAndBrim)) << shield;
    }
}

TEST(PrintProcess, CancelledPrintStopsAndARestartFinishes)
{
    ProcessScene scene;
    place(add_cube_object(scene.model), 100., 100.);
    scene.apply();
    scene.print.cancel();
    EXPECT_THROW(scene.print.process(), CanceledException);
    scene.print.restart();
    scene.print.process();
    EXPECT_TRUE(scene.print_step_done(psSkirtAndBrim));
}

TEST(PrintProcess, EmptyPrintStartsNoStep)
{
    ProcessScene scene;
    scene.apply();
    long long time_cost = -1;
    scene.print.process(&time_cost);
    EXPECT_EQ(time_cost, 0);
    EXPECT_FALSE(scene.print_step_done(psTowerPlan));
}
