#include "PrintApplyTestScene.hpp"

#include "config/ConfigOptionSingle.hpp"
#include "print/InfillCombination.hpp"

#include <cmath>
#include <numbers>
#include <set>

using namespace Zintra;
using namespace Zintra::test;

namespace {

// Square millimetres of the region's fill surfaces of one type.
double fill_area(const Layer &layer, SurfaceType type, size_t region = 0)
{
    double area = 0.;
    for (const Surface &surface : layer.get_region(region)->fill_surfaces.surfaces)
        if (surface.surface_type == type)
            area += surface.expolygon.area();
    return area * mm_per_unit * mm_per_unit;
}

double fill_area_total(const Layer &layer, size_t region = 0)
{
    double area = 0.;
    for (const Surface &surface : layer.get_region(region)->fill_surfaces.surfaces)
        area += surface.expolygon.area();
    return area * mm_per_unit * mm_per_unit;
}

// The type covering most of the layer's fill area.
SurfaceType main_type(const Layer &layer)
{
    SurfaceType best      = SurfaceType::internal;
    double      best_area = -1.;
    for (int t = 0; t <= int(SurfaceType::perimeter); ++t)
        if (const double a = fill_area(layer, SurfaceType(t)); a > best_area) {
            best      = SurfaceType(t);
            best_area = a;
        }
    return best;
}

void set_text(DynamicPrintConfig &config, const std::string &key, const std::string &text)
{
    ASSERT_TRUE(config.option(key)->deserialize(text)) << key;
}

TriangleMesh box_at(double x0, double y0, double z0, double dx, double dy, double dz)
{
    TriangleMesh mesh = cube_mesh(dx, dy, dz);
    mesh.translate(float(x0), float(y0), float(z0));
    return mesh;
}

struct FillScene : ApplyScene
{
    FillScene()
    {
        config.set("layer_height", 0.2);
        config.set("initial_layer_print_height", 0.2);
        config.set("elefant_foot_compensation", 0.);
    }
    PrintObject &prepared()
    {
        apply();
        PrintObject &object = *print.get_object(0);
        object.make_perimeters();
        object.generate_infill_regions();
        return object;
    }
    void add_mesh(TriangleMesh &&mesh)
    {
        ModelObject *object = model.add_object("part", "part.stl", std::move(mesh));
        object->add_instance();
    }
};

// Two 5 mm towers 10 mm apart under a 2 mm slab.
TriangleMesh bridge_between_towers()
{
    TriangleMesh mesh = box_at(0., 0., 0., 5., 20., 10.);
    mesh.merge(box_at(15., 0., 0., 5., 20., 10.));
    mesh.merge(box_at(0., 0., 10., 20., 20., 2.));
    return mesh;
}

} // namespace

TEST(FillSurfaces, CubeGetsBottomTopShellsAndSparseInside)
{
    for (const char *ensure : { "ensure_all", "none" }) {
        SCOPED_TRACE(ensure);
        FillScene scene;
        set_text(scene.config, "ensure_vertical_shell_thickness", ensure);
        add_cube_object(scene.model, 20., 20., 10.);
        PrintObject     &object = scene.prepared();
        const LayerPtrs &layers = object.layers();
        ASSERT_EQ(layers.size(), 50u);
        EXPECT_TRUE(object.is_step_done(posInfillRegions));
        // Three bottom layers, four top layers (0.6 mm at 0.2 mm is reached by the count).
        EXPECT_EQ(main_type(*layers[0]), SurfaceType::bottom);
        EXPECT_EQ(main_type(*layers[1]), SurfaceType::internal_solid);
        EXPECT_EQ(main_type(*layers[2]), SurfaceType::internal_solid);
        EXPECT_EQ(main_type(*layers[3]), SurfaceType::internal);
        EXPECT_EQ(main_type(*layers[45]), SurfaceType::internal);
        EXPECT_EQ(main_type(*layers[46]), SurfaceType::internal_solid);
        EXPECT_EQ(main_type(*layers[48]), SurfaceType::internal_solid);
        EXPECT_EQ(main_type(*layers[49]), SurfaceType::top);
        // The middle layer is all sparse; the top layer has no sparse part left.
        EXPECT_NEAR(fill_area(*layers[25], SurfaceType::internal), fill_area_total(*layers[25]), 1e-6);
        EXPECT_NEAR(fill_area(*layers[49], SurfaceType::internal), 0., 1e-6);
        // The walls take their band out of the 400 mm^2 square.
        EXPECT_GT(fill_area_total(*layers[25]), 300.);
        EXPECT_LT(fill_area_total(*layers[25]), 400.);
    }
}

TEST(FillSurfaces, OneLayerObjectIsAllBottom)
{
    FillScene scene;
    add_cube_object(scene.model, 10., 10., 0.2);
    PrintObject &object = scene.prepared();
    ASSERT_EQ(object.layers().size(), 1u);
    const Layer &layer = *object.layers()[0];
    EXPECT_GT(fill_area(layer, SurfaceType::bottom), 50.);
    EXPECT_NEAR(fill_area(layer, SurfaceType::bottom), fill_area_total(layer), 1e-6);
    for (const Surface &surface : layer.get_region(0)->slices.surfaces)
        EXPECT_EQ(surface.surface_type, SurfaceType::bottom);
}

TEST(FillSurfaces, OverhangTypeFollowsSupportSettings)
{
    struct Case
    {
        const char *name;
        bool        support;
        const char *type;
        bool        bridge_no_support;
        SurfaceType expected;
    };
    const Case cases[] = {
        { "no support", false, "normal(auto)", false, SurfaceType::bottom_bridge },
        { "normal support, no gap", true, "normal(auto)", false, SurfaceType::bottom },
        { "normal support, bridges unsupported", true, "normal(auto)", true, SurfaceType::bottom_bridge },
        { "manual support", true, "normal(manual)", false, SurfaceType::bottom_bridge },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FillScene scene;
        set_text(scene.config, "enable_support", c.support ? "1" : "0");
        scene.config.set("support_top_z_distance", 0.);
        set_text(scene.config, "bridge_no_support", c.bridge_no_support ? "1" : "0");
        set_text(scene.config, "support_type", c.type);
        scene.add_mesh(bridge_between_towers());
        PrintObject &object = scene.prepared();
        // The first slab layer: its middle rests on nothing.
        const Layer &slab = *object.layers()[50];
        const SurfaceType other = c.expected == SurfaceType::bottom ? SurfaceType::bottom_bridge : SurfaceType::bottom;
        EXPECT_GT(fill_area(slab, c.expected), 100.);
        EXPECT_NEAR(fill_area(slab, other), 0., 1e-6);
    }
}

TEST(FillSurfaces, BridgeBetweenTowersRunsAcrossTheGap)
{
    FillScene scene;
    scene.add_mesh(bridge_between_towers());
    PrintObject &object = scene.prepared();
    const Layer &slab   = *object.layers()[50];
    BoundingBox  bridges;
    for (const Surface &surface : slab.get_region(0)->fill_surfaces.surfaces)
        if (surface.surface_type == SurfaceType::bottom_bridge) {
            bridges.merge(surface.expolygon.contour.bounding_box());
            // The gap runs along x: lines parallel to x, either way round.
            EXPECT_NEAR(std::abs(std::sin(surface.bridge_angle)), 0., 1e-3) << surface.bridge_angle;
        }
    ASSERT_TRUE(bridges.defined);
    // The gap spans -5..5 mm about the object's centre; the bridge reaches
    // into the sparse infill of the towers to anchor, but stays inside the walls.
    EXPECT_LT(double(bridges.min.x) * mm_per_unit, -5.3);
    EXPECT_GT(double(bridges.max.x) * mm_per_unit, 5.3);
    EXPECT_GT(double(bridges.min.x) * mm_per_unit, -9.);

    // A fixed angle overrides the detection.
    FillScene fixed;
    fixed.config.set("bridge_angle", 45.);
    fixed.add_mesh(bridge_between_towers());
    for (const Surface &surface : fixed.prepared().layers()[50]->get_region(0)->fill_surfaces.surfaces) {
        if (surface.surface_type == SurfaceType::bottom_bridge)
            EXPECT_NEAR(surface.bridge_angle, std::numbers::pi / 4., 1e-9);
    }
}

TEST(FillSurfaces, PyramidGetsShellsEitherWay)
{
    // A stepped pyramid: 1 mm steps of 2 mm inset, so tops appear on every step.
    for (const char *ensure : { "ensure_all", "none" }) {
        SCOPED_TRACE(ensure);
        FillScene scene;
        set_text(scene.config, "ensure_vertical_shell_thickness", ensure);
        TriangleMesh mesh = box_at(0., 0., 0., 30., 30., 1.);
        for (int step = 1; step < 5; ++step)
            mesh.merge(box_at(2. * step, 2. * step, double(step), 30. - 4. * step, 30. - 4. * step, 1.));
        scene.add_mesh(std::move(mesh));
        PrintObject &object = scene.prepared();
        ASSERT_EQ(object.layers().size(), 25u);
        // Layer 4 is the last of the base step: its rim is top, and the layers
        // below the rim get solid infill there.
        EXPECT_GT(fill_area(*object.layers()[4], SurfaceType::top), 20.);
        EXPECT_GT(fill_area(*object.layers()[3], SurfaceType::internal_solid), 20.);
        EXPECT_GT(fill_area(*object.layers()[3], SurfaceType::internal), 100.);
    }
}

TEST(FillSurfaces, FullDensityAndSmallSparseAreasBecomeSolid)
{
    {
        FillScene scene;
        set_text(scene.config, "sparse_infill_density", "100%");
        add_cube_object(scene.model, 20., 20., 5.);
        const Layer &middle = *scene.prepared().layers()[12];
        EXPECT_NEAR(fill_area(middle, SurfaceType::internal), 0., 1e-6);
        EXPECT_GT(fill_area(middle, SurfaceType::internal_solid), 300.);
    }
    for (const double minimum : { 0., 500. }) {
        FillScene scene;
        scene.config.set("minimum_sparse_infill_area", minimum);
        add_cube_object(scene.model, 20., 20., 5.);
        const Layer &middle = *scene.prepared().layers()[12];
        const SurfaceType expected = minimum > 0. ? SurfaceType::internal_solid : SurfaceType::internal;
        EXPECT_EQ(main_type(middle), expected) << minimum;
    }
}

TEST(FillSurfaces, InfillCombinationVoidsLowerLayersOfEachGroup)
{
    FillScene scene;
    set_text(scene.config, "infill_combination", "1");
    // Limited by the 0.4 mm nozzle: groups of two layers.
    set_text(scene.config, "infill_combination_max_layer_height", "0.6");
    scene.config.set("minimum_sparse_infill_area", 0.);
    add_cube_object(scene.model, 20., 20., 4.);
    PrintObject &object = scene.prepared();
    const LayerPtrs &layers = object.layers();
    // Groups run from layer 1 on and end at layers 2, 4, 6, 8...
    double combined = 0.;
    for (const Surface &surface : layers[8]->get_region(0)->fill_surfaces.surfaces)
        if (surface.surface_type == SurfaceType::internal && surface.thickness_layers == 2) {
            EXPECT_NEAR(surface.thickness, 0.4, 1e-9);
            combined += surface.expolygon.area() * mm_per_unit * mm_per_unit;
        }
    EXPECT_GT(combined, 200.);
    EXPECT_GT(fill_area(*layers[7], SurfaceType::internal_void), 200.);
    EXPECT_NEAR(fill_area(*layers[8], SurfaceType::internal_void), 0., 1e-6);
    EXPECT_NEAR(fill_area(*layers[7], SurfaceType::internal), 0., 1e-6);
}

TEST(FillSurfaces, CombinationCountsStartAfterTheFirstLayer)
{
    struct Case
    {
        const char         *name;
        std::vector<double> heights;
        double              limit;
        std::vector<size_t> expected;
    };
    const Case cases[] = {
        { "groups of three", { 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2 }, 0.6, { 0, 0, 0, 3, 0, 0, 3 } },
        { "tall first counted layer", { 0.2, 0.8, 0.2, 0.2 }, 0.6, { 0, 1, 0, 2 } },
        { "single layer object", { 0.2 }, 0.6, { 0 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Print    print;
        LayerPtrs layers;
        double    z = 0.;
        for (size_t i = 0; i < c.heights.size(); ++i) {
            z += c.heights[i];
            layers.push_back(new Layer(i, nullptr, c.heights[i], z, z - c.heights[i] / 2.));
        }
        EXPECT_EQ(infill_combination_counts(layers, c.limit, print), c.expected);
        for (Layer *layer : layers)
            delete layer;
    }
}

TEST(FillSurfaces, CancelledPreparationRerunsFromUntypedSlices)
{
    FillScene scene;
    add_cube_object(scene.model, 20., 20., 4.);
    PrintObject &object = scene.prepared();
    const std::vector<double> before = [&] {
        std::vector<double> areas;
        for (const Layer *layer : object.layers())
            areas.push_back(fill_area(*layer, SurfaceType::internal_solid));
        return areas;
    }();
    {
        std::lock_guard<std::mutex> lock(scene.print.state_mutex());
        object.invalidate_step(posInfillRegions);
    }
    // Typed slices are left behind by the first run; a cancelled run leaves the step undone.
    scene.print.cancel_internal();
    EXPECT_THROW(object.generate_infill_regions(), CanceledException);
    EXPECT_FALSE(object.is_step_done(posInfillRegions));
    scene.print.restart();
    object.generate_infill_regions();
    ASSERT_TRUE(object.is_step_done(posInfillRegions));
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(fill_area(*object.layers()[i], SurfaceType::internal_solid), before[i], 1e-6) << i;
}

TEST(FillSurfaces, InfillAndIroningStepsComplete)
{
    FillScene scene;
    // Patterns the infill generator has.
    for (const char *key : { "sparse_infill_pattern", "internal_solid_infill_pattern", "top_surface_pattern", "bottom_surface_pattern" })
        set_text(scene.config, key, "zig-zag");
    set_text(scene.config, "detect_narrow_internal_solid_infill", "0");
    add_cube_object(scene.model, 20., 20., 2.);
    scene.apply();
    PrintObject &object = *scene.print.get_object(0);
    object.make_perimeters();
    object.generate_infill_toolpaths();
    EXPECT_TRUE(object.is_step_done(posInfillRegions));
    EXPECT_TRUE(object.is_step_done(posInfillPaths));
    EXPECT_FALSE(object.layers()[5]->get_region(0)->fills.empty());
    object.ironing();
    EXPECT_TRUE(object.is_step_done(posIroningPaths));
}

TEST(FillSurfaces, SpiralModeClassifiesOnlyTheBase)
{
    FillScene scene;
    set_text(scene.config, "spiral_mode", "1");
    add_cube_object(scene.model, 20., 20., 4.);
    PrintObject &object = scene.prepared();
    const auto   types  = [&](size_t i) {
        std::set<SurfaceType> out;
        for (const Surface &surface : object.layers()[i]->get_region(0)->slices.surfaces)
            out.insert(surface.surface_type);
        return out;
    };
    // Three bottom layers: 0 and 1 are classified, 2 closes the base as a top, the rest is internal.
    EXPECT_EQ(types(0), std::set<SurfaceType>{ SurfaceType::bottom });
    EXPECT_EQ(types(1), std::set<SurfaceType>{ SurfaceType::internal });
    EXPECT_EQ(types(2), std::set<SurfaceType>{ SurfaceType::top });
    EXPECT_EQ(types(10), std::set<SurfaceType>{ SurfaceType::internal });
    EXPECT_EQ(types(19), std::set<SurfaceType>{ SurfaceType::internal });
}

TEST(FillSurfaces, InterfaceShellsMakeBottomsOnAnotherRegion)
{
    for (const bool interface_shells : { false, true }) {
        SCOPED_TRACE(interface_shells);
        FillScene    scene;
        ModelObject *object   = add_cube_object(scene.model, 20., 20., 10.);
        ModelVolume *modifier = object->add_volume(cube_mesh(30., 30., 5.), ModelVolumeType::MODIFIER_PART);
        // Centred on its offset: the upper half of the cube.
        modifier->set_offset(Vec3d(10., 10., 7.5));
        modifier->config.set("wall_loops", 3);
        set_text(scene.config, "interface_shells", interface_shells ? "1" : "0");
        PrintObject &sliced = scene.prepared();
        const Layer &first_upper = *sliced.layers()[25];
        ASSERT_EQ(first_upper.region_count(), 2u);
        double bottom = 0.;
        for (const Surface &surface : first_upper.get_region(1)->slices.surfaces)
            if (surface.surface_type == SurfaceType::bottom)
                bottom += surface.expolygon.area() * mm_per_unit * mm_per_unit;
        if (interface_shells)
            EXPECT_NEAR(bottom, 400., 1.);
        else
            EXPECT_NEAR(bottom, 0., 1e-9);
    }
}
