#include "PrintApplyTestScene.hpp"

#include "config/ConfigOptionLists.hpp"
#include "config/ConfigOptionSingle.hpp"
#include "print/InstanceOrder.hpp"

using namespace Zintra;
using namespace Zintra::test;

namespace {

template<class Option, class Value> void set(DynamicPrintConfig &config, const std::string &key, Value value)
{
    config.set_key_value(key, std::make_unique<Option>(value));
}

ModelObject *add_named_cube(Model &model, const std::string &name, double x, double y)
{
    ModelObject *object = add_cube_object(model);
    object->name        = name;
    object->instances.front()->set_offset(Vec3d(x, y, 0.));
    return object;
}

// The axis-aligned square [x0, x1] x [y0, y1] as four bed points.
std::vector<Vec2d> square(double x0, double y0, double x1, double y1)
{
    return { Vec2d(x0, y0), Vec2d(x1, y0), Vec2d(x1, y1), Vec2d(x0, y1) };
}

TEST(PrintClearance, SequentialCollisionsNameTheLaterObject)
{
    ApplyScene scene;
    add_named_cube(scene.model, "a", 0., 0.);
    add_named_cube(scene.model, "b", 13., 0.);
    set<ConfigOptionFloat>(scene.config, "extruder_clearance_radius", 20.);
    scene.apply();
    Polygons colliding;
    StringObjectException result = scene.print.check_sequential_clearance(&colliding);
    EXPECT_EQ(result.message.substr(0, result.message.find('\n')), "b is too close to others, and collisions may be caused.");
    EXPECT_EQ(colliding.size(), 2u);

    add_named_cube(scene.model, "c", 26., 0.);
    scene.apply();
    result = scene.print.check_sequential_clearance(&colliding);
    EXPECT_NE(result.message.find("\nc is too close to others"), std::string::npos);
    EXPECT_EQ(result.object, nullptr);
    EXPECT_EQ(colliding.size(), 3u);
}

TEST(PrintClearance, SequentialExclusionAreaAndSingleCollision)
{
    ApplyScene scene;
    add_named_cube(scene.model, "a", 0., 0.);
    set<ConfigOptionFloat>(scene.config, "extruder_clearance_radius", 2.);
    std::vector<Vec2d> area = square(-20., -20., 2., 2.);
    area.emplace_back(50., 50.); // a fifth point makes no second area
    set<ConfigOptionPoints>(scene.config, "bed_exclude_area", area);
    scene.apply();
    const StringObjectException result = scene.print.check_sequential_clearance();
    EXPECT_EQ(result.message, "a is too close to exclusion area, there may be collisions when printing.");
    EXPECT_EQ(result.object, scene.print.model().objects[0]);
}

TEST(PrintClearance, SequentialHeightLimitsAndPrintOrder)
{
    ApplyScene scene;
    add_named_cube(scene.model, "a", 0., 0.);
    add_named_cube(scene.model, "b", 100., 0.);
    add_named_cube(scene.model, "c", 0., 100.);
    set<ConfigOptionFloat>(scene.config, "extruder_clearance_radius", 2.);
    set<ConfigOptionFloat>(scene.config, "extruder_clearance_height_to_rod", 3.);
    set<ConfigOptionFloat>(scene.config, "extruder_clearance_height_to_lid", 5.);
    set<ConfigOptionFloat>(scene.config, "printable_height", 100.);
    scene.apply();
    std::vector<std::pair<Polygon, float>> too_tall;
    const StringObjectException result = scene.print.check_sequential_clearance(nullptr, &too_tall);
    EXPECT_NE(result.message.find("a is too tall"), std::string::npos);
    EXPECT_NE(result.message.find("b is too tall"), std::string::npos);
    EXPECT_EQ(result.message.find("c is too tall"), std::string::npos);
    ASSERT_EQ(too_tall.size(), 2u);
    std::vector<float> limits{ too_tall[0].second, too_tall[1].second };
    std::sort(limits.begin(), limits.end());
    // a shares a y band with the later b (the rod), b does not (the lid).
    EXPECT_EQ(limits, (std::vector<float>{ 3.f, 5.f }));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(scene.print.model().objects[size_t(i)]->instances[0]->arrange_order, i + 1);
}

TEST(PrintClearance, LayerCheckWarnsOnNeighboursAndFailsOnExclusion)
{
    ApplyScene scene;
    add_named_cube(scene.model, "a", 0., 0.);
    add_named_cube(scene.model, "b", 5., 0.);
    scene.apply();
    StringObjectException warning;
    EXPECT_TRUE(scene.print.check_layer_print_clearance(&warning).message.empty());
    EXPECT_EQ(warning.message, "b is too close to others, there may be collisions when printing.\n");
    EXPECT_EQ(warning.object, scene.print.model().objects[1]);

    set<ConfigOptionPoints>(scene.config, "bed_exclude_area", square(3., -1., 20., 1.));
    scene.apply();
    const StringObjectException error = scene.print.check_layer_print_clearance(nullptr);
    EXPECT_EQ(error.message, "a is too close to exclusion area, there may be collisions when printing.\n");
    EXPECT_EQ(error.object, scene.print.model().objects[0]);
}

TEST(PrintClearance, PrimeTowerTurnsAboutItsCentre)
{
    ApplyScene scene;
    add_named_cube(scene.model, "a", 0., 0.);
    add_named_cube(scene.model, "b", 40., 0.)->config.set("extruder", 2);
    set<ConfigOptionFloats>(scene.config, "filament_diameter", std::vector<double>{ 1.75, 1.75 });
    set<ConfigOptionBool>(scene.config, "enable_prime_tower", true);
    set<ConfigOptionFloats>(scene.config, "wipe_tower_x", std::vector<double>{ 200. });
    set<ConfigOptionFloats>(scene.config, "wipe_tower_y", std::vector<double>{ 200. });
    set<ConfigOptionFloat>(scene.config, "prime_tower_width", 40.);
    scene.apply();
    const float depth = scene.print.wipe_tower_data(2).depth;
    ASSERT_GT(depth, 0.f);
    ASSERT_LT(depth, 30.f);
    // Above the upright tower, inside the tower turned by 90 degrees.
    const double cy = 200. + depth / 2.;
    set<ConfigOptionPoints>(scene.config, "bed_exclude_area", square(218., cy + 16., 222., cy + 19.));
    scene.apply();
    EXPECT_TRUE(scene.print.check_layer_print_clearance(nullptr).message.empty());

    set<ConfigOptionFloat>(scene.config, "wipe_tower_rotation_angle", 90.);
    scene.apply();
    EXPECT_EQ(scene.print.check_layer_print_clearance(nullptr).message, "Prime Tower is too close to exclusion area, and collisions will be caused.\n");

    set<ConfigOptionFloats>(scene.config, "wipe_tower_x", std::vector<double>{});
    scene.apply();
    EXPECT_TRUE(scene.print.check_layer_print_clearance(nullptr).message.empty());
}

TEST(PrintClearance, LayerCheckWithoutInstancesChecksNothing)
{
    ApplyScene scene;
    set<ConfigOptionBool>(scene.config, "enable_prime_tower", true);
    set<ConfigOptionPoints>(scene.config, "bed_exclude_area", square(0., 0., 500., 500.));
    scene.apply();
    EXPECT_TRUE(scene.print.check_layer_print_clearance(nullptr).message.empty());
}

TEST(InstanceOrder, RenumbersByObjectAndKeepsRepeatedNumbers)
{
    ApplyScene scene;
    ModelObject *first = add_named_cube(scene.model, "a", 0., 0.);
    first->add_instance()->set_offset(Vec3d(30., 0., 0.));
    add_named_cube(scene.model, "b", 60., 0.);
    scene.apply();
    const std::vector<const PrintInstance *> renumbered = sort_object_instances(scene.print, true);
    ASSERT_EQ(renumbered.size(), 3u);
    for (size_t i = 0; i < renumbered.size(); ++i)
        EXPECT_EQ(renumbered[i]->model_instance->arrange_order, int(i + 1));
    EXPECT_EQ(renumbered[2]->print_object->model_object()->name, "b");

    for (const ModelObject *object : scene.print.model().objects)
        for (ModelInstance *instance : object->instances)
            instance->arrange_order = 7;
    const std::vector<const PrintInstance *> repeated = sort_object_instances(scene.print, false);
    EXPECT_EQ(repeated.size(), 3u);
    EXPECT_NE(repeated[0], repeated[1]);
    EXPECT_NE(repeated[1], repeated[2]);
    EXPECT_NE(repeated[0], repeated[2]);

    Print empty;
    EXPECT_TRUE(sort_object_instances(empty, true).empty());
}

} // namespace
