#include "PrintApplyTestScene.hpp"

#include "config/ConfigOptionLists.hpp"
#include "config/ConfigOptionSingle.hpp"

using namespace Zintra;
using namespace Zintra::test;

namespace {

double area_mm2(const ExPolygons &expolygons)
{
    double area = 0.;
    for (const ExPolygon &e : expolygons)
        area += e.area();
    return area * mm_per_unit * mm_per_unit;
}

double region_area(const Layer &layer, size_t region) { return area_mm2(layer.get_region(region)->slices_to_expolygons()); }

// A scene layered at 0.2 mm from the first layer on.
struct SlicingScene : ApplyScene
{
    SlicingScene()
    {
        config.set("layer_height", 0.2);
        config.set("initial_layer_print_height", 0.2);
        config.set("elefant_foot_compensation", 0.);
    }
    PrintObject &sliced()
    {
        apply();
        PrintObject &object = *print.get_object(0);
        object.slice_into_layers();
        return object;
    }
};

} // namespace

TEST(ObjectSlicing, CubeGivesOneLinkedLayerPerLayerHeight)
{
    SlicingScene scene;
    add_cube_object(scene.model, 20., 20., 20.);
    PrintObject &object = scene.sliced();
    const LayerPtrs &layers = object.layers();
    ASSERT_EQ(layers.size(), 100u);
    for (size_t i = 0; i < layers.size(); ++i) {
        const Layer &layer = *layers[i];
        EXPECT_EQ(layer.id(), i);
        EXPECT_NEAR(layer.print_z, 0.2 * double(i + 1), 1e-9);
        EXPECT_NEAR(layer.slice_z, 0.1 + 0.2 * double(i), 1e-9);
        EXPECT_NEAR(layer.height, 0.2, 1e-9);
        EXPECT_EQ(layer.layer_below, i == 0 ? nullptr : layers[i - 1]);
        EXPECT_EQ(layer.layer_above, i + 1 == layers.size() ? nullptr : layers[i + 1]);
        ASSERT_EQ(layer.region_count(), 1u);
        const SurfaceCollection &slices = layer.get_region(0)->slices;
        ASSERT_EQ(slices.size(), 1u);
        EXPECT_EQ(slices.surfaces[0].surface_type, SurfaceType::internal);
        EXPECT_NEAR(area_mm2({ slices.surfaces[0].expolygon }), 400., 1e-6);
        ASSERT_EQ(layer.lslices.size(), 1u);
        ASSERT_EQ(layer.lslice_boxes.size(), 1u);
        EXPECT_EQ(layer.lslice_boxes[0], layer.lslices[0].contour.bounding_box());
        EXPECT_EQ(layer.get_region(0)->raw_slices.size(), 1u);
    }
    EXPECT_TRUE(object.is_step_done(posSlice));
    // Centred on the object: the square runs from -10 to 10 mm.
    const BoundingBox box = layers[0]->lslice_boxes[0];
    EXPECT_NEAR(double(box.min.x) * mm_per_unit, -10., 1e-5);
    EXPECT_NEAR(double(box.max.y) * mm_per_unit, 10., 1e-5);
}

TEST(ObjectSlicing, StepsRunOnceUntilCancelled)
{
    SlicingScene scene;
    add_cube_object(scene.model);
    PrintObject &object = scene.sliced();
    Layer *first = object.layers().front();
    object.slice_into_layers();
    EXPECT_EQ(object.layers().front(), first);

    object.make_perimeters();
    EXPECT_TRUE(object.is_step_done(posWalls));
    EXPECT_EQ(object.layers().front(), first);

    // A cancelled wall step stays started and runs again once the print goes on.
    {
        std::lock_guard<std::mutex> lock(scene.print.state_mutex());
        object.invalidate_step(posWalls);
    }
    scene.print.cancel_internal();
    EXPECT_THROW(object.make_perimeters(), CanceledException);
    EXPECT_FALSE(object.is_step_done(posWalls));
    scene.print.restart();
    object.make_perimeters();
    EXPECT_TRUE(object.is_step_done(posWalls));
}

TEST(ObjectSlicing, WallsMadeAgainStartFromUntypedSlices)
{
    SlicingScene scene;
    add_cube_object(scene.model);
    PrintObject &object = scene.sliced();
    object.make_perimeters();
    LayerRegion &region = *object.layers()[3]->get_region(0);
    region.slices.surfaces[0].surface_type = SurfaceType::top;
    object.typed_slices = true;
    {
        std::lock_guard<std::mutex> lock(scene.print.state_mutex());
        object.invalidate_step(posWalls);
    }
    object.make_perimeters();
    EXPECT_EQ(region.slices.surfaces[0].surface_type, SurfaceType::internal);
    EXPECT_FALSE(object.typed_slices);
}

TEST(ObjectSlicing, CurlEstimateRunsEveryTimeAndIsNeverDone)
{
    for (bool overhang_speed : { false, true }) {
        SlicingScene scene;
        scene.config.set_key_value("enable_overhang_speed", std::make_unique<ConfigOptionBool>(overhang_speed));
        add_cube_object(scene.model);
        PrintObject &object = scene.sliced();
        object.estimate_curled_extrusions();
        object.estimate_curled_extrusions();
        EXPECT_TRUE(object.is_step_started_unguarded(posCurlEstimate));
        EXPECT_FALSE(object.is_step_done(posCurlEstimate));
    }
}

TEST(ObjectSlicing, ObjectBelowTheFirstSliceHasNoLayers)
{
    SlicingScene scene;
    add_cube_object(scene.model, 10., 10., 0.05);
    scene.apply();
    PrintObject &object = *scene.print.get_object(0);
    try {
        object.slice_into_layers();
        FAIL() << "no error";
    } catch (const SlicingError &error) {
        EXPECT_NE(std::string(error.what()).find("No layers were detected"), std::string::npos);
    }
    EXPECT_FALSE(object.is_step_done(posSlice));
}

TEST(ObjectSlicing, RaftShiftsLayersAndSwitchesElephantFootOff)
{
    SlicingScene scene;
    scene.config.set("raft_layers", 2);
    scene.config.set("elefant_foot_compensation", 0.3);
    add_cube_object(scene.model);
    PrintObject &object = scene.sliced();
    const ObjectSlicingParams &params = object.slicing_parameters();
    ASSERT_GT(params.object_bottom, 0.);
    const Layer &first = *object.layers().front();
    EXPECT_EQ(first.id(), params.raft_layers());
    EXPECT_NEAR(first.print_z, params.object_bottom + first.height, 1e-9);
    EXPECT_NEAR(region_area(first, 0), 100., 1e-6);
}

TEST(ObjectSlicing, ModifierTakesItsAreaOutOfThePart)
{
    SlicingScene scene;
    ModelObject *object   = add_cube_object(scene.model, 20., 20., 20.);
    ModelVolume *modifier = object->add_volume(cube_mesh(10., 10., 10.), ModelVolumeType::MODIFIER_PART);
    // Half of it sticks out of the part: only the inside half counts.
    modifier->set_offset(Vec3d(20., 10., 10.));
    modifier->config.set("wall_loops", 5);
    PrintObject &sliced = scene.sliced();
    ASSERT_EQ(sliced.layers().size(), 100u);
    // Volumes are centred on their offset: the modifier spans 15 to 25 mm in x, 5 to 15 mm in z.
    const Layer &below = *sliced.layers()[10], &inside = *sliced.layers()[50];
    ASSERT_EQ(inside.region_count(), 2u);
    EXPECT_NEAR(region_area(below, 0), 400., 1e-6);
    EXPECT_NEAR(region_area(below, 1), 0., 1e-6);
    EXPECT_NEAR(region_area(inside, 0), 350., 1e-3);
    EXPECT_NEAR(region_area(inside, 1), 50., 1e-3);
    EXPECT_EQ(inside.lslices.size(), 1u);
}

TEST(ObjectSlicing, NegativeVolumeRemovesAreaAndEmptyTopLayersGo)
{
    SlicingScene scene;
    ModelObject *object   = add_cube_object(scene.model, 20., 20., 20.);
    ModelVolume *negative = object->add_volume(cube_mesh(30., 30., 30.), ModelVolumeType::NEGATIVE_PART);
    // Cuts away everything above 15 mm and a corner below; volumes are centred on their offset.
    negative->set_offset(Vec3d(10., 10., 30.));
    ModelVolume *corner = object->add_volume(cube_mesh(10., 10., 10.), ModelVolumeType::NEGATIVE_PART);
    corner->set_offset(Vec3d(0., 0., 5.));
    PrintObject &sliced = scene.sliced();
    ASSERT_EQ(sliced.layers().size(), 75u);
    EXPECT_EQ(sliced.layers().back()->layer_above, nullptr);
    EXPECT_NEAR(region_area(*sliced.layers()[10], 0), 400. - 25., 1e-3);
    EXPECT_NEAR(region_area(*sliced.layers()[60], 0), 400., 1e-3);
}

TEST(ObjectSlicing, OverlappingPartsLaterOneWinsSideBySidePartsKeepTheirSlices)
{
    SlicingScene scene;
    ModelObject *object = add_cube_object(scene.model, 10., 10., 10.);
    ModelVolume *later  = object->add_volume(cube_mesh(10., 10., 10.));
    later->set_offset(Vec3d(5., 0., 0.));
    later->config.set("wall_loops", 4);
    ModelVolume *beside = object->add_volume(cube_mesh(10., 10., 10.));
    beside->set_offset(Vec3d(30., 0., 0.));
    PrintObject &sliced = scene.sliced();
    const Layer &layer = *sliced.layers()[20];
    ASSERT_EQ(layer.region_count(), 2u);
    // The first region holds the first part without the overlap and the part beside.
    EXPECT_NEAR(region_area(layer, 0), 50. + 100., 1e-3);
    EXPECT_NEAR(region_area(layer, 1), 100., 1e-3);
    EXPECT_EQ(layer.lslices.size(), 2u);
}

TEST(ObjectSlicing, SideBySidePartsOfDifferentRegionsEachKeepTheirSlices)
{
    SlicingScene scene;
    ModelObject *object = add_cube_object(scene.model, 10., 10., 10.);
    ModelVolume *beside = object->add_volume(cube_mesh(10., 10., 5.));
    beside->set_offset(Vec3d(30., 0., 0.));
    beside->config.set("wall_loops", 4);
    PrintObject &sliced = scene.sliced();
    const Layer &layer = *sliced.layers()[10];
    ASSERT_EQ(layer.region_count(), 2u);
    EXPECT_NEAR(region_area(layer, 0), 100., 1e-3);
    EXPECT_NEAR(region_area(layer, 1), 100., 1e-3);
    EXPECT_NEAR(region_area(*sliced.layers()[40], 1), 0., 1e-9);
}

TEST(ObjectSlicing, LayerRangeSettingsGiveTheirOwnRegion)
{
    SlicingScene scene;
    ModelObject *object = add_cube_object(scene.model, 10., 10., 10.);
    object->layer_config_ranges[{ 4., 6. }].set("wall_loops", 5);
    PrintObject &sliced = scene.sliced();
    ASSERT_EQ(sliced.layers().size(), 50u);
    const auto region_holding = [&](size_t layer) {
        const Layer &l = *sliced.layers()[layer];
        for (size_t r = 0; r < l.region_count(); ++r)
            if (!l.get_region(r)->slices.empty())
                return l.get_region(r)->region().config().wall_loops.value;
        return -1;
    };
    EXPECT_EQ(region_holding(25), 5);
    EXPECT_NE(region_holding(10), 5);
    EXPECT_NE(region_holding(35), 5);
}

TEST(ObjectSlicing, ModifierInsideAndOutsideALayerRange)
{
    SlicingScene scene;
    ModelObject *object = add_cube_object(scene.model, 10., 10., 10.);
    object->layer_config_ranges[{ 4., 6. }].set("wall_loops", 5);
    // Over the right half of the cube, all the way up.
    ModelVolume *modifier = object->add_volume(cube_mesh(5., 10., 10.), ModelVolumeType::MODIFIER_PART);
    modifier->set_offset(Vec3d(7.5, 5., 5.));
    set_option(modifier->config, "sparse_infill_density", "50%");
    PrintObject &sliced = scene.sliced();
    // The modifier's half goes to a region with its density, and with the range's walls inside the range.
    const auto modifier_half = [&](size_t layer) -> const PrintRegionConfig * {
        const Layer &l = *sliced.layers()[layer];
        for (size_t r = 0; r < l.region_count(); ++r)
            if (l.get_region(r)->region().config().sparse_infill_density.value == 50. && !l.get_region(r)->slices.empty()) {
                EXPECT_NEAR(region_area(l, r), 50., 1e-3) << "layer " << layer;
                return &l.get_region(r)->region().config();
            }
        return nullptr;
    };
    for (size_t layer : { 10, 25, 40 }) {
        const PrintRegionConfig *config = modifier_half(layer);
        ASSERT_NE(config, nullptr) << "layer " << layer;
        EXPECT_EQ(config->wall_loops.value == 5, layer == 25) << "layer " << layer;
    }
}

TEST(ObjectSlicing, MirroredInstanceSlicesLikeTheOriginal)
{
    SlicingScene scene;
    ModelObject *object = add_cube_object(scene.model, 10., 10., 10.);
    object->add_volume(cube_mesh(4., 20., 10.));
    Transformation mirrored = object->instances.front()->get_transformation();
    mirrored.set_mirror_signs(Vec3d(-1., 1., 1.));
    object->instances.front()->set_transformation(mirrored);
    PrintObject &sliced = scene.sliced();
    ASSERT_EQ(sliced.layers().size(), 50u);
    EXPECT_NEAR(region_area(*sliced.layers()[5], 0), 100. + 40., 1e-3);
    EXPECT_GT(sliced.layers()[5]->lslices[0].contour.area(), 0.);
}

TEST(ObjectSlicing, CompensationsMoveTheOutlines)
{
    struct Case
    {
        const char *key;
        double      value;
        size_t      layer;
        double      contour_width, hole_width;
    };
    const double mm = mm_per_unit;
    for (const Case &c : { Case{ "xy_contour_compensation", 0.1, 10, 10.2, 4. }, Case{ "xy_contour_compensation", -0.2, 10, 9.6, 4. },
                           Case{ "xy_hole_compensation", 0.1, 10, 10., 4.2 }, Case{ "elefant_foot_compensation", 0.2, 0, 9.6, 4.4 },
                           Case{ "elefant_foot_compensation", 0.2, 5, 10., 4. } }) {
        SlicingScene scene;
        scene.config.set(c.key, c.value);
        scene.config.set("elefant_foot_compensation_layers", 1);
        // A 10 mm cube with a 4 mm square hole through its middle.
        ModelObject *object = add_cube_object(scene.model);
        object->add_volume(cube_mesh(4., 4., 12.), ModelVolumeType::NEGATIVE_PART)->set_offset(Vec3d(5., 5., 5.));
        PrintObject &sliced = scene.sliced();
        const SurfaceCollection &slices = sliced.layers()[c.layer]->get_region(0)->slices;
        ASSERT_EQ(slices.size(), 1u);
        ASSERT_EQ(slices.surfaces[0].expolygon.holes.size(), 1u);
        const BoundingBox contour = slices.surfaces[0].expolygon.contour.bounding_box();
        const BoundingBox hole    = slices.surfaces[0].expolygon.holes[0].bounding_box();
        EXPECT_NEAR(double(contour.max.x - contour.min.x) * mm, c.contour_width, 0.02) << c.key << " " << c.value;
        EXPECT_NEAR(double(hole.max.x - hole.min.x) * mm, c.hole_width, 0.03) << c.key << " " << c.value;
    }
}

TEST(ObjectSlicing, ColourPaintedObjectsOnSeveralFilamentsSkipXyCompensationWithOneWarning)
{
    for (size_t filaments : { 1, 2 }) {
        SlicingScene scene;
        scene.config.set_key_value("filament_diameter", std::make_unique<ConfigOptionFloats>(std::vector<double>(filaments, 1.75)));
        scene.config.set("xy_contour_compensation", 0.1);
        ModelObject *object = add_cube_object(scene.model);
        object->add_volume(cube_mesh(2., 2., 2.))->set_offset(Vec3d(5., 5., 11.));
        for (ModelVolume *volume : object->volumes)
            volume->color_paint.set_triangle_from_hex_string(0, "8");
        PrintObject &sliced = scene.sliced();
        const auto warnings = sliced.step_state_with_timestamp(posSlice).warnings;
        const BoundingBox box = get_bounding_box(*sliced.layers()[10]->get_region(0));
        if (filaments == 1) {
            EXPECT_TRUE(warnings.empty());
            EXPECT_NEAR(double(box.max.x - box.min.x) * mm_per_unit, 10.2, 0.02);
        } else {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0].level, PrintStateBase::WarningLevel::CRITICAL);
            EXPECT_NE(warnings[0].message.find("color-painting"), std::string::npos);
            EXPECT_NEAR(double(box.max.x - box.min.x) * mm_per_unit, 10., 0.02);
        }
    }
}

TEST(ObjectSlicing, FirstLayerIslandsGroupByTouchingParts)
{
    struct Case
    {
        double gap;
        size_t groups;
    };
    // Parts 1 mm apart stay separate; parts 0.08 mm apart touch once each grows by 0.05 mm.
    for (const Case &c : { Case{ 1., 2 }, Case{ 0.08, 1 } }) {
        SlicingScene scene;
        ModelObject *object = add_cube_object(scene.model, 10., 10., 10.);
        const double first_x = object->volumes.front()->mesh().transformed_bounding_box(object->volumes.front()->get_matrix()).center().x();
        object->add_volume(cube_mesh(10., 10., 10.))->set_offset(Vec3d(first_x + 10. + c.gap, 0., 0.));
        PrintObject &sliced = scene.sliced();
        ASSERT_EQ(sliced.first_layer_groups.size(), c.groups) << c.gap;
        size_t islands = 0;
        for (const FirstLayerGroup &group : sliced.first_layer_groups)
            islands += group.slices.size();
        EXPECT_EQ(islands, sliced.layers().front()->lslices.size());
    }

    // One part holds every island; a negative volume through the first layer leaves its area out.
    SlicingScene scene;
    ModelObject *object = add_cube_object(scene.model, 20., 20., 10.);
    object->add_volume(cube_mesh(4., 4., 30.), ModelVolumeType::NEGATIVE_PART);
    PrintObject &sliced = scene.sliced();
    ASSERT_EQ(sliced.first_layer_groups.size(), 1u);
    EXPECT_EQ(sliced.first_layer_groups.front().volume_ids.size(), 1u);
    EXPECT_NEAR(area_mm2(sliced.first_layer_groups.front().slices), 400. - 16., 0.5);
}
