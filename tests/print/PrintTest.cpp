#include "print/ExtrusionPath.hpp"
#include "print/Print.hpp"

#include "config/ConfigOptionEnum.hpp"
#include "config/ConfigOptionSingle.hpp"
#include "model/LayerHeightProfileEditing.hpp"
#include "model/ModelTestUtils.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::test;

namespace {

struct PrintFixture
{
    Model model;
    Print print;

    PrintObject *add_object(double x = 10., double y = 10., double z = 10.)
    {
        ModelObject *object = add_cube_object(model, x, y, z);
        std::lock_guard<std::mutex> lock(print.state_mutex());
        return print.add_object(std::make_unique<PrintObject>(&print, object, Transform3d::Identity(),
                                                              PrintInstances{ { nullptr, object->instances.front(), Point(1000, 2000) } }));
    }

    void finish_all_steps()
    {
        for (int s = 0; s < psCount; ++s)
            if (print.set_started(PrintStep(s)))
                print.set_done(PrintStep(s));
        for (PrintObject *object : print.objects())
            for (int s = 0; s < posCount; ++s)
                if (object->set_started(PrintObjectStep(s)))
                    object->set_done(PrintObjectStep(s));
    }

    std::vector<int> new_print_steps() const
    {
        std::vector<int> out;
        for (int s = 0; s < psCount; ++s)
            if (print.step_state_with_timestamp(PrintStep(s)).state == StepState::New)
                out.push_back(s);
        return out;
    }

    std::vector<int> new_object_steps(size_t object = 0) const
    {
        std::vector<int> out;
        for (int s = 0; s < posCount; ++s)
            if (print.get_object(object)->step_state_with_timestamp(PrintObjectStep(s)).state == StepState::New)
                out.push_back(s);
        return out;
    }

    bool invalidate_print_keys(const t_config_option_keys &keys)
    {
        std::lock_guard<std::mutex> lock(print.state_mutex());
        return print.invalidate_by_config_keys(print.config(), keys);
    }

    bool invalidate_object_keys(const ConfigOptionResolver &old_config, const ConfigOptionResolver &new_config, const t_config_option_keys &keys)
    {
        std::lock_guard<std::mutex> lock(print.state_mutex());
        return print.get_object(0)->invalidate_state_by_config_options(old_config, new_config, keys);
    }
};

using Steps = std::vector<int>;

// Stands in for the apply step, which fills the held model and configuration.
struct AppliedPrint : Print
{
    void set_model_name(const std::string &name)
    {
        m_model.model_info = std::make_shared<ModelInfo>();
        m_model.model_info->model_name = name;
    }
    DynamicPrintConfig &full_config() { return m_full_print_config; }
};

} // namespace

TEST(PrintObject, ConstructionPlacesCopiesAroundTheCentre)
{
    PrintFixture f;
    const PrintObject *object = f.add_object(10., 20., 5.);
    EXPECT_EQ(object->center_offset(), Point(scaled(5.), scaled(10.)));
    EXPECT_EQ(object->size(), Vec3i64(scaled(10.), scaled(20.), scaled(5.)));
    EXPECT_EQ(object->height(), scaled(5.));
    ASSERT_EQ(object->instances().size(), 1u);
    EXPECT_EQ(object->instances()[0].shift, Point(scaled(5.) + 1000, scaled(10.) + 2000));
    EXPECT_EQ(object->instances()[0].print_object, object);
    EXPECT_EQ(f.print.instance_count(), 1u);
    const std::vector<ObjectID> ids = f.print.print_object_ids();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0], object->id());
    EXPECT_GE(ids.capacity(), 2u);
}

TEST(PrintObject, LayerStacks)
{
    PrintFixture f;
    PrintObject *object = f.add_object();
    Layer *first  = object->add_layer(2, 0.2, 0.4, 0.3);
    Layer *second = object->add_layer(3, 0.2, 0.6, 0.5);
    EXPECT_EQ(first->layer_below, nullptr);
    EXPECT_EQ(first->layer_above, second);
    EXPECT_EQ(second->layer_below, first);
    EXPECT_EQ(second->id(), 3u);
    EXPECT_EQ(first->object(), object);

    EXPECT_EQ(object->add_support_layer(0, 1, 0.2, 0.2)->slice_z, -1.);
    SupportLayer *tree = object->add_tree_support_layer(1, 0.2, 0.4, 0.3);
    EXPECT_EQ(tree->support_type, 1);
    EXPECT_EQ(tree->interface_id(), 0u);
    EXPECT_EQ(object->insert_support_layer(1, 5, 2, 0.1, 0.3, 0.25), 1u);
    EXPECT_EQ(object->support_layers()[1]->interface_id(), 2u);
    EXPECT_EQ(object->support_layers()[2], tree);

    first->sharp_tail_islands.emplace_back();
    object->clear_support_layers();
    EXPECT_EQ(object->support_layer_count(), 0u);
    EXPECT_TRUE(first->sharp_tail_islands.empty());
    object->clear_layers();
    EXPECT_EQ(object->layer_count(), 0u);
}

TEST(PrintObject, SharingObjectNeverDeletesBorrowedLayers)
{
    PrintFixture f;
    PrintObject *owner = f.add_object();
    owner->add_layer(0, 0.2, 0.2, 0.1)->lslices.emplace_back();
    owner->add_support_layer(0, 0, 0.2, 0.2);
    ModelObject *second = add_cube_object(f.model);
    auto sharing = std::make_unique<PrintObject>(&f.print, second, Transform3d::Identity(),
                                                 PrintInstances{ { nullptr, second->instances.front(), Point() } });
    sharing->set_shared_object(owner);
    sharing->copy_layers_from_shared_object();
    EXPECT_EQ(sharing->layers(), owner->layers());
    sharing->clear_layers();
    sharing->clear_support_layers();
    EXPECT_EQ(sharing->layer_count(), 1u);
    sharing.reset();
    ASSERT_EQ(owner->layer_count(), 1u);
    EXPECT_EQ(owner->layers()[0]->lslices.size(), 1u);
    EXPECT_EQ(owner->support_layer_count(), 1u);
}

TEST(PrintObject, ClearingTheSharingForgetsLayersAndResetsSteps)
{
    PrintFixture f;
    PrintObject *owner = f.add_object();
    PrintObject *other = f.add_object();
    owner->add_layer(0, 0.2, 0.2, 0.1);
    other->set_shared_object(owner);
    other->copy_layers_from_shared_object();
    f.finish_all_steps();
    {
        std::lock_guard<std::mutex> lock(f.print.state_mutex());
        other->clear_shared_object();
    }
    EXPECT_EQ(other->layer_count(), 0u);
    EXPECT_EQ(owner->layer_count(), 1u);
    EXPECT_EQ(f.new_object_steps(1).size(), size_t(posCount));
    EXPECT_TRUE(f.new_object_steps(0).empty());
}

TEST(PrintObject, SetInstances)
{
    PrintFixture f;
    PrintObject *object = f.add_object();
    const ModelInstance *mi = object->instances()[0].model_instance;
    std::lock_guard<std::mutex> lock(f.print.state_mutex());
    EXPECT_EQ(object->set_instances({ { nullptr, mi, Point(1000, 2000) } }), 0);
    EXPECT_EQ(object->set_instances({ { nullptr, mi, Point(0, 0) } }), 1);
    EXPECT_EQ(object->instances()[0].shift, object->center_offset());
}

TEST(PrintInvalidation, PrintKeys)
{
    struct Case { t_config_option_keys keys; Steps print_steps; Steps object_steps; };
    const Case cases[] = {
        { { "filename_format" }, { psGCodeExport }, {} },
        { { "chamber_temperature" }, { psGCodeExport }, {} },
        { { "skirt_loops" }, { psSkirtAndBrim, psGCodeExport }, {} },
        { { "enable_prime_tower" }, { psTowerPlan, psSkirtAndBrim, psGCodeExport }, {} },
        { { "printer_notes" }, { psTowerPlan, psSkirtAndBrim, psGCodeExport, psSpare }, {} },
        { { "z_hop_types" }, { psTowerPlan, psGCodeExport }, { posLiftOverhangs } },
        { { "filament_soluble" }, { psTowerPlan, psSkirtAndBrim, psGCodeExport }, { posSupportMaterial, posSupportPathSimplify } },
        { { "nozzle_diameter" },
          { psTowerPlan, psSkirtAndBrim, psGCodeExport },
          { posSlice, posWalls, posInfillRegions, posInfillPaths, posIroningPaths, posSupportMaterial, posWallPathSimplify,
            posFillPathSimplify } },
    };
    for (const Case &c : cases) {
        PrintFixture f;
        f.add_object();
        f.finish_all_steps();
        EXPECT_TRUE(f.invalidate_print_keys(c.keys)) << c.keys[0];
        EXPECT_EQ(f.new_print_steps(), c.print_steps) << c.keys[0];
        EXPECT_EQ(f.new_object_steps(), c.object_steps) << c.keys[0];
    }
}

TEST(PrintInvalidation, NothingToInvalidate)
{
    PrintFixture f;
    int cancels = 0;
    f.print.set_cancel_callback([&cancels] { ++cancels; });
    EXPECT_FALSE(f.invalidate_print_keys({}));
    EXPECT_FALSE(f.invalidate_print_keys({ "printer_notes" }));
    EXPECT_FALSE(f.invalidate_print_keys({ "nozzle_diameter" }));
    EXPECT_EQ(cancels, 0);
}

TEST(PrintInvalidation, ObjectKeys)
{
    const auto density = [](double percent) {
        DynamicConfig config;
        config.set_key_value("sparse_infill_density", std::make_unique<ConfigOptionPercent>(percent));
        return config;
    };
    const DynamicConfig sparse = density(15.), solid = density(0.), other = density(20.);
    struct Case { const DynamicConfig *old_config; t_config_option_keys keys; Steps print_steps; Steps object_steps; };
    const Steps all_prints{ psTowerPlan, psSkirtAndBrim, psGCodeExport, psSpare };
    Steps all_objects;
    for (int s = 0; s < posCount; ++s)
        all_objects.push_back(s);
    const Case cases[] = {
        { &sparse, { "seam_position" }, { psGCodeExport }, {} },
        { &sparse, { "flush_into_objects" }, { psTowerPlan, psGCodeExport }, {} },
        { &sparse, { "ironing_type" }, all_prints, all_objects },
        { &sparse, { "sparse_infill_density" }, { psTowerPlan, psGCodeExport },
          { posInfillRegions, posInfillPaths, posIroningPaths, posWallPathSimplify, posFillPathSimplify } },
        { &solid, { "sparse_infill_density" }, { psTowerPlan, psSkirtAndBrim, psGCodeExport },
          { posWalls, posInfillRegions, posInfillPaths, posIroningPaths, posWallPathSimplify, posFillPathSimplify } },
        { &sparse, { "wall_loops", "layer_height" }, { psTowerPlan, psSkirtAndBrim, psGCodeExport },
          { posSlice, posWalls, posInfillRegions, posInfillPaths, posIroningPaths, posSupportMaterial, posWallPathSimplify,
            posFillPathSimplify } },
        { &sparse, { "support_angle" }, { psTowerPlan, psSkirtAndBrim, psGCodeExport }, { posSupportMaterial, posSupportPathSimplify } },
    };
    for (const Case &c : cases) {
        PrintFixture f;
        f.add_object();
        f.finish_all_steps();
        EXPECT_TRUE(f.invalidate_object_keys(*c.old_config, other, c.keys)) << c.keys[0];
        EXPECT_EQ(f.new_print_steps(), c.print_steps) << c.keys[0];
        EXPECT_EQ(f.new_object_steps(), c.object_steps) << c.keys[0];
    }
}

TEST(PrintInvalidation, BridgeFlowAlwaysReachesWallsAndInfill)
{
    for (double gap : { 0., 0.2 }) {
        PrintFixture f;
        f.add_object()->config().support_top_z_distance.value = gap;
        f.finish_all_steps();
        EXPECT_TRUE(f.invalidate_object_keys(PrintObjectConfig(), PrintObjectConfig(), { "bridge_flow" }));
        const Steps steps = f.new_object_steps();
        EXPECT_NE(std::find(steps.begin(), steps.end(), posWalls), steps.end());
        EXPECT_NE(std::find(steps.begin(), steps.end(), posInfillPaths), steps.end());
        EXPECT_EQ(std::find(steps.begin(), steps.end(), posSupportMaterial) != steps.end(), gap > 0.);
    }
}

TEST(PrintQueries, SmallQuestions)
{
    PrintFixture f;
    EXPECT_FALSE(f.print.is_object_step_done(posSlice));
    EXPECT_TRUE(f.print.all_objects_below_nozzle_height());
    f.print.config().nozzle_height.value = 10.;
    f.add_object(10., 10., 9.);
    EXPECT_TRUE(f.print.all_objects_below_nozzle_height());
    f.add_object(10., 10., 10.);
    EXPECT_FALSE(f.print.all_objects_below_nozzle_height());
    f.finish_all_steps();
    EXPECT_TRUE(f.print.is_object_step_done(posSlice));
    EXPECT_TRUE(f.print.last_step_done());

    EXPECT_TRUE(Print::filament_temperatures_compatible({ 0, 2 }));
    EXPECT_TRUE(Print::filament_temperatures_compatible({ 1, 2 }));
    EXPECT_TRUE(Print::filament_temperatures_compatible({}));
    EXPECT_FALSE(Print::filament_temperatures_compatible({ 0, 1 }));
    EXPECT_TRUE(is_tree_support(stTreeAuto));
    EXPECT_TRUE(is_tree_support(stTree));
    EXPECT_FALSE(is_tree_support(stNormal));

    f.print.plate_origin = Vec3d(100., 50., 0.);
    EXPECT_EQ(f.print.to_plate_space(Point(scaled(110.), scaled(60.))), Vec2d(10., 10.));
    EXPECT_EQ(f.print.to_plate_space(Vec2d(100., 40.)), Vec2d(0., -10.));

    f.print.clear();
    EXPECT_TRUE(f.print.empty());
    EXPECT_EQ(f.new_print_steps().size(), size_t(psCount));
}

TEST(PrintObject, ShiftsAndSupportBands)
{
    PrintFixture f;
    PrintObject *small = f.add_object();
    PrintObject *large = f.add_object();
    f.print.plate_origin = Vec3d(0.001, 0., 0.);
    EXPECT_EQ(small->instance_shifts()[0], small->instances()[0].shift - Point(1000, 0));

    for (PrintObject *object : { small, large })
        for (int i = 1; i <= 5; ++i)
            object->add_support_layer(i, 0, 0.2, 0.2 * i)->overhang_bbox = BoundingBox(Point(0, 0), Point(i * (object == large ? 100 : 10), 100));
    std::vector<SupportLayerPtrs> layers;
    std::vector<BoundingBox>      boxes;
    std::vector<Points>           shifts;
    const std::vector<size_t> order = order_objects_by_support_area(f.print.objects(), 0.4, 0.6, layers, boxes, shifts);
    EXPECT_EQ(order, (std::vector<size_t>{ 1, 0 }));
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].size(), 2u);
    EXPECT_EQ(boxes[1].max, Point(300, 100));
    EXPECT_EQ(shifts.size(), 2u);

    small->support_layers_in_band(2., 3., layers, boxes);
    EXPECT_TRUE(layers.back().empty());
    EXPECT_FALSE(boxes.back().defined);
}

TEST(PrintObject, LayerHeightProfileUpdate)
{
    Model model;
    ModelObject *object = add_cube_object(model);
    ObjectSlicingParams params;
    params.object_bottom = 0.;
    params.object_top    = 10.;
    params.object_first_layer_height = 0.2;
    params.layer_height  = 0.2;
    params.min_layer_height = 0.07;
    params.max_layer_height = 0.3;

    object->layer_height_profile.set({ 0., 0.2, 10., 0.2 });
    std::vector<double> profile;
    EXPECT_TRUE(PrintObject::update_layer_height_profile(*object, params, profile));
    EXPECT_EQ(profile, (std::vector<double>{ 0., 0.2, 10., 0.2 }));
    EXPECT_FALSE(PrintObject::update_layer_height_profile(*object, params, profile));

    profile = { 0., 0.2, 10. };
    EXPECT_TRUE(PrintObject::update_layer_height_profile(*object, params, profile));
    EXPECT_EQ(profile, profile_from_layer_ranges(params, object->layer_config_ranges));
}

TEST(ObjectSharing, SameObjectTest)
{
    Model model;
    ModelObject *original = add_cube_object(model);
    ModelObject *copy     = model.add_object(*original);
    ModelObject *reloaded = add_cube_object(model);
    ASSERT_EQ(copy->volumes[0]->mesh_ptr(), original->volumes[0]->mesh_ptr());
    Print print;
    const auto make = [&](ModelObject *object, const Transform3d &trafo) {
        std::lock_guard<std::mutex> lock(print.state_mutex());
        return print.add_object(std::make_unique<PrintObject>(&print, object, trafo, PrintInstances{ { nullptr, object->instances.front(), Point() } }));
    };
    const PrintObject *a = make(original, Transform3d::Identity());
    EXPECT_TRUE(is_same_object_for_sharing(*a, *make(copy, Transform3d::Identity())));
    EXPECT_FALSE(is_same_object_for_sharing(*a, *make(reloaded, Transform3d::Identity())));
    EXPECT_FALSE(is_same_object_for_sharing(*a, *make(copy, Transform3d(Eigen::AngleAxisd(0.5, Vec3d::UnitZ())))));

    Transform3d nearly = copy->volumes[0]->get_matrix();
    nearly(0, 0) *= 1. + 1e-14;
    copy->volumes[0]->set_transformation(Transformation(nearly));
    EXPECT_TRUE(is_same_object_for_sharing(*a, *make(copy, Transform3d::Identity())));
    nearly(0, 0) *= 1. + 1e-6;
    copy->volumes[0]->set_transformation(Transformation(nearly));
    EXPECT_FALSE(is_same_object_for_sharing(*a, *make(copy, Transform3d::Identity())));
}

TEST(ObjectSharing, HandOverLayersAndOverhangs)
{
    PrintFixture f;
    PrintObject *owner = f.add_object();
    PrintObject *other = f.add_object();
    owner->add_layer(0, 0.2, 0.2, 0.1)->overhang_bbox = BoundingBox(Point(0, 0), Point(5, 5));
    owner->first_layer_groups.push_back({ 3, { 7 }, {} });
    other->copy_layers_overhang_from_shared_object();
    EXPECT_EQ(other->layer_count(), 0u);
    other->set_shared_object(owner);
    other->copy_layers_from_shared_object();
    other->copy_layers_overhang_from_shared_object();
    ASSERT_EQ(other->layer_count(), 1u);
    EXPECT_EQ(other->layers()[0], owner->layers()[0]);
    ASSERT_EQ(other->first_layer_groups.size(), 1u);
    EXPECT_EQ(other->first_layer_groups[0].group_id, 3);
}

TEST(PrintQueries, BrimSkirtSupportAndPlate)
{
    struct Case { BrimType type; double width; int raft; bool brim; };
    const Case cases[] = { { btAutoBrim, 0., 0, true }, { btOuterOnly, 0., 0, false }, { btOuterOnly, 5., 0, true },
                           { btOuterOnly, 5., 2, false }, { btNoBrim, 5., 0, false } };
    for (const Case &c : cases) {
        PrintFixture f;
        PrintObjectConfig &config = f.add_object()->config();
        config.brim_type.value   = c.type;
        config.brim_width.value  = c.width;
        config.raft_layers.value = c.raft;
        EXPECT_EQ(f.print.has_brim(), c.brim) << int(c.type) << " " << c.width << " " << c.raft;
        EXPECT_EQ(f.print.has_support_material(), c.raft > 0);
    }
    PrintFixture f;
    f.print.config().skirt_height.value = 0;
    EXPECT_FALSE(f.print.has_skirt());
    f.print.config().skirt_height.value = 1;
    f.print.config().skirt_loops.value  = 1;
    f.print.config().draft_shield.value = dsEnabled;
    EXPECT_TRUE(f.print.has_skirt());
    EXPECT_TRUE(f.print.has_infinite_skirt());
    for (const auto &[index, text] : std::vector<std::pair<int, std::string>>{ { 0, "01" }, { 11, "12" }, { 99, "100" } }) {
        f.print.plate_index = index;
        EXPECT_EQ(f.print.get_plate_number_formatted(), text);
    }
    EXPECT_EQ(get_bed_temperature_key(BedType(0)), "");
    EXPECT_EQ(get_bed_temperature_key(BedType(4)), "textured_plate_temp");
}

TEST(PrintQueries, FirstLayerBox)
{
    PrintFixture f;
    PrintObject *object = f.add_object();
    object->config().brim_type.value = btNoBrim;
    float area = 0.f, height = -1.f;
    std::string name;
    EXPECT_FALSE(object->get_first_layer_bbox(area, height, name).defined);
    EXPECT_EQ(height, -1.f);
    EXPECT_EQ(name, "cube");

    Layer *layer = object->add_layer(0, 0.3, 0.3, 0.15);
    layer->lslices.push_back(ExPolygon(Polygon{ { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } }));
    layer->lslice_boxes.push_back(BoundingBox(Point(0, 0), Point(100, 100)));
    const BoundingBox box = object->get_first_layer_bbox(area, height, name);
    EXPECT_EQ(box.min, object->instances()[0].shift);
    EXPECT_FLOAT_EQ(area, 10000.f);
    EXPECT_FLOAT_EQ(height, 0.3f);

    object->config().brim_type.value = btAutoBrim;
    object->first_layer_brim_box    = BoundingBox(Point(-5, -5), Point(5, 5));
    EXPECT_EQ(object->get_first_layer_bbox(area, height, name).min, Point(-5, -5));
    EXPECT_DOUBLE_EQ(get_bounding_box(object->instances()[0]).size().z(), 10.);
}

namespace {

// An entity of a kind the support simplification does not know.
class ForeignEntity : public ExtrusionEntity
{
public:
    ExtrusionRole role() const override { return ExtrusionRole::Support; }
    ExtrusionEntity *clone() const override { return new ForeignEntity(); }
    ExtrusionEntity *clone_move() override { return new ForeignEntity(); }
    void reverse() override {}
    Point first_point() const override { return {}; }
    Point last_point() const override { return {}; }
    void append_width_polygons(Polygons &, float) const override {}
    void append_spacing_polygons(Polygons &, float) const override {}
    double min_mm3_per_mm() const override { return 0.; }
    Polyline as_polyline() const override { return {}; }
    void collect_polylines(Polylines &) const override {}
    void collect_points(Points &) const override {}
    double length() const override { return 0.; }
    double total_volume() const override { return 0.; }
};

} // namespace

TEST(SupportLayer, SimplifySupportPaths)
{
    PrintFixture f;
    f.print.config().resolution.value         = 0.01;
    f.print.config().enable_arc_fitting.value = false;
    SupportLayer *layer = f.add_object()->add_support_layer(0, 0, 0.2, 0.2);
    ExtrusionPath path(ExtrusionRole::Support);
    path.polyline = Polyline{ { 0, 0 }, { 500000, 10 }, { 1000000, 0 } };
    auto *nested = new ExtrusionEntityCollection();
    nested->entities.push_back(new ExtrusionMultiPath(ExtrusionPaths{ path }));
    layer->support_fills.entities.push_back(new ExtrusionPath(path));
    layer->support_fills.entities.push_back(nested);
    layer->simplify_support_entity_collection(&layer->support_fills);
    EXPECT_EQ(static_cast<ExtrusionPath *>(layer->support_fills.entities[0])->polyline.size(), 2u);
    EXPECT_EQ(static_cast<ExtrusionMultiPath *>(nested->entities[0])->paths[0].polyline.size(), 2u);

    layer->support_fills.entities.push_back(new ForeignEntity());
    try {
        layer->simplify_support_entity_collection(&layer->support_fills);
        FAIL();
    } catch (const InvalidArgument &e) {
        EXPECT_STREQ(e.what(), "Invalid extrusion entity supplied to simplify_support_entity_collection()");
    }
}

TEST(PrintQueries, ShortTimeTexts)
{
    const std::pair<const char *, const char *> cases[] = {
        { "1h 59m 45s", "2h0m" }, { "2d 23h 59m 30s", "3d0h0m" }, { "5m 7s", "5m7s" },
        { "0.4s", "<1s" },        { "0s", "0s" },                { "12s", "12s" },
        { "1d 2h 3m 4s", "1d2h3m" },
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(short_time_text(in), out) << in;
}

TEST(PrintQueries, GCodeFileStateAndIdentifiers)
{
    PrintFixture f;
    f.print.set_gcode_file_ready();
    EXPECT_TRUE(f.print.last_step_done());
    {
        std::lock_guard<std::mutex> lock(f.print.state_mutex());
        f.print.set_gcode_file_invalidated();
    }
    EXPECT_FALSE(f.print.last_step_done());
    EXPECT_EQ(wipe_tower_scene_object_id(), wipe_tower_scene_object_id());
    f.print.plate_origin = Vec3d(0.0000015, 0., 0.);
    const PrintObject *object = f.add_object();
    EXPECT_EQ(object->instances()[0].shift_without_plate_offset(), object->instances()[0].shift - Point(1, 0));
}

TEST(PrintQueries, WipeTowerEstimate)
{
    Print print;
    PrintConfig &config = print.config();
    config.prime_tower_width.value      = 35.;
    config.prime_volume.value           = 45.;
    config.prime_tower_brim_width.value = 3.;
    config.purge_in_prime_tower.value   = false;
    config.timelapse_type.value         = tlTraditional;
    EXPECT_EQ(print.wipe_tower_data(1).depth, 0.f);
    EXPECT_FLOAT_EQ(print.wipe_tower_data(3).depth, 2.f * 45.f / 7.f);
    EXPECT_EQ(print.wipe_tower_data(3).brim_width, 3.f);
    config.timelapse_type.value = tlSmooth;
    EXPECT_FLOAT_EQ(print.wipe_tower_data(1).depth, 45.f / 7.f);

    config.purge_in_prime_tower.value           = true;
    config.single_extruder_multi_material.value = true;
    config.flush_volumes_matrix.values.clear();
    EXPECT_EQ(print.wipe_tower_data(2).depth, 0.f);
    config.flush_volumes_matrix.values = { 0., 100., 200., 0. };
    config.flush_multiplier.value      = 1.;
    config.filament_minimal_purge_on_wipe_tower.values = { 15., 15. };
    EXPECT_EQ(purge_volume_matrix(config), (std::vector<std::vector<float>>{ { 15.f, 100.f }, { 200.f, 15.f } }));
    EXPECT_FLOAT_EQ(print.wipe_tower_data(2).depth, (2.f * 300.f / 2.f * 0.6f) / 7.f);
    config.prime_tower_width.value = 0.;
    EXPECT_EQ(print.wipe_tower_data(2).depth, 0.f);

    print.set_started(psTowerPlan);
    print.set_done(psTowerPlan);
    config.prime_tower_width.value = 35.;
    EXPECT_EQ(print.wipe_tower_data(2).depth, 0.f);
}

TEST(PrintQueries, ModelNameCalibrationAndMacroExpander)
{
    AppliedPrint print;
    EXPECT_EQ(print.get_model_name(), "");
    print.set_model_name("Benchy");
    EXPECT_EQ(print.get_model_name(), "Benchy");

    EXPECT_EQ(print.calib_params().mode, 0);
    print.set_calib_params({ 0.0, 0.1, 0.002, true, 1 });
    EXPECT_EQ(print.calib_params().mode, 1);
    EXPECT_DOUBLE_EQ(print.calib_params().step, 0.002);
    EXPECT_TRUE(print.calib_params().print_numbers);

    // The expander reads the configuration as it is now, not a copy taken at construction.
    print.full_config().set_key_value("layer_height", std::make_unique<ConfigOptionFloat>(0.16));
    EXPECT_EQ(print.placeholder_parser().external_config(), &print.full_print_config());
    EXPECT_EQ(print.placeholder_parser().process("{layer_height}"), "0.16");
}

TEST(PrintInstance, ConvexHullFollowsTheCopysPlacement)
{
    PrintFixture f;
    PrintObject *object = f.add_object(10., 20., 5.);
    f.model.objects.front()->instances.front()->set_offset(Vec3d(30., 40., 0.));
    const Polygon hull = object->instances()[0].get_convex_hull_2d();
    ASSERT_EQ(hull.points.size(), 4u);
    const BoundingBox box = hull.bounding_box();
    EXPECT_EQ(box.min, Point(scaled(30.), scaled(40.)));
    EXPECT_EQ(box.max, Point(scaled(40.), scaled(60.)));
}
