#include "print/Print.hpp"

#include "../helpers/TempFolder.hpp"
#include "LayerFixture.hpp"
#include "clipping/ClipperUtils.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zintra;
using namespace Zintra::test;

namespace {

PrintRegionConfig region_config(int bottom_shells, int top_shells, double density)
{
    PrintRegionConfig config;
    config.bottom_shell_layers.value   = bottom_shells;
    config.top_shell_layers.value      = top_shells;
    config.sparse_infill_density.value = density;
    config.bridge_flow.value           = 1.;
    config.inner_wall_line_width       = ConfigOptionFloatOrPercent(0., false);
    config.internal_solid_infill_line_width = ConfigOptionFloatOrPercent(0., false);
    config.wall_filament.value         = 5;
    return config;
}

} // namespace

TEST(LayerRegion, FlowsUseFirstLayerWidthsOnlyOnLayerZero)
{
    RegionFixture f(region_config(3, 3, 15.));
    EXPECT_FLOAT_EQ(f.first->flow(FlowRole::InnerWall).width, 0.5f);
    EXPECT_FLOAT_EQ(f.second->flow(FlowRole::InnerWall).width, 0.45f);
    EXPECT_FLOAT_EQ(f.second->flow(FlowRole::InnerWall, 0.3).height, 0.3f);
    EXPECT_THROW(f.second->flow(FlowRole::Support), InvalidArgument);

    const double spacing = double(coord_t(double(f.second->flow(FlowRole::SolidInfill).spacing) / mm_per_unit));
    EXPECT_DOUBLE_EQ(f.second->solid_spacing_squared(), spacing * spacing);
}

TEST(LayerRegion, BridgeFlowIsARoundBeadWhenThick)
{
    RegionFixture f(region_config(3, 3, 15.));
    // Filament 5 lies past the nozzle list: the first nozzle.
    const Flow thick = f.second->bridge_extrusion_flow(FlowRole::InnerWall, true);
    EXPECT_FLOAT_EQ(thick.width, 0.4f);
    EXPECT_FLOAT_EQ(thick.height, 0.4f);
    EXPECT_FLOAT_EQ(thick.spacing, 0.45f);
    EXPECT_TRUE(thick.bridge);

    PrintRegionConfig config = region_config(3, 3, 15.);
    config.bridge_flow.value   = 0.81;
    config.wall_filament.value = 2;
    RegionFixture g(config);
    EXPECT_FLOAT_EQ(g.second->bridge_extrusion_flow(FlowRole::InnerWall, true).width, 0.9f * 0.6f);
    const Flow line = g.second->flow(FlowRole::InnerWall);
    const Flow thin = g.second->bridge_extrusion_flow(FlowRole::InnerWall, false);
    EXPECT_FALSE(thin.bridge);
    EXPECT_NEAR(thin.mm3_per_mm(), line.mm3_per_mm() * 0.81, 1e-6);
}

TEST(LayerRegion, FillSurfaceRetyping)
{
    struct Case
    {
        bool   spiral;
        int    bottom_shells, top_shells;
        double density;
        std::array<SurfaceType, 3> expected; // of top, bottom_bridge, internal
    };
    using enum SurfaceType;
    const Case cases[] = {
        { false, 3, 3, 15., { top, bottom_bridge, internal } },
        { false, 3, 0, 15., { internal, bottom_bridge, internal } },
        { true, 3, 0, 15., { top, bottom_bridge, internal } },
        { true, 0, 3, 15., { top, internal, internal } },
        // A retyped top also turns solid in a solid region.
        { false, 0, 0, 99.99995, { internal_solid, internal_solid, internal_solid } },
        { true, 3, 3, 100., { top, bottom_bridge, internal } },
    };
    for (const Case &c : cases) {
        RegionFixture f(region_config(c.bottom_shells, c.top_shells, c.density));
        f.print.config().spiral_mode.value = c.spiral;
        for (SurfaceType type : { top, bottom_bridge, internal })
            f.second->fill_surfaces.append_expolygons({ rectangle(0, 0, 1, 1) }, type);
        f.second->adjust_fill_surface_types();
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(f.second->fill_surfaces.surfaces[i].surface_type, c.expected[i])
                << "case spiral " << c.spiral << " bottom " << c.bottom_shells << " top " << c.top_shells << " surface " << i;
    }
}

TEST(LayerRegion, ClipFillSurfacesListsTypesInOrderInsideTheFillArea)
{
    RegionFixture f;
    LayerRegion &r = *f.second;
    r.slices.append_expolygons({ rectangle(0, 0, 10, 5) }, SurfaceType::internal);
    r.slices.append_expolygons({ rectangle(0, 5, 10, 10) }, SurfaceType::top);
    r.slices.append_expolygons({ rectangle(20, 0, 30, 10) }, SurfaceType::bottom);
    r.clip_fill_surfaces();
    EXPECT_TRUE(r.fill_surfaces.empty());

    r.fill_expolygons = { rectangle(1, 1, 9, 9) };
    r.clip_fill_surfaces();
    ASSERT_EQ(r.fill_surfaces.size(), 2u);
    EXPECT_EQ(r.fill_surfaces.surfaces[0].surface_type, SurfaceType::top);
    EXPECT_EQ(r.fill_surfaces.surfaces[1].surface_type, SurfaceType::internal);
    EXPECT_NEAR(area_mm2({ r.fill_surfaces.surfaces[0].expolygon }), 32., 1e-6);
    EXPECT_EQ(r.fill_surfaces.surfaces[0].thickness, -1.);
    EXPECT_EQ(r.fill_surfaces.surfaces[0].bridge_angle, -1.);
}

TEST(LayerRegion, TrimAndFootCompensationKeepThinPartsOutsideTheTrim)
{
    RegionFixture f;
    LayerRegion &r = *f.second;
    // A 10 mm block with a 0.2 mm wide rib on its right.
    r.slices.append_expolygons(union_to_expolygons(ExPolygons{ rectangle(0, 0, 10, 10), rectangle(10, 4.9, 15, 5.1) }),
                               SurfaceType::top);
    const Polygons left_half{ rectangle(-1, -1, 5, 11).contour };
    r.foot_compensation_step(float(scaled(0.3)), left_half);
    const ExPolygons out = r.slices_to_expolygons();
    const auto inside = [&](double x, double y) {
        return std::any_of(out.begin(), out.end(), [&](const ExPolygon &e) { return e.contains(mm(x, y), false); });
    };
    EXPECT_TRUE(inside(2, 5));
    EXPECT_TRUE(inside(12, 5));
    EXPECT_FALSE(inside(8, 5));
    EXPECT_TRUE(std::all_of(r.slices.surfaces.begin(), r.slices.surfaces.end(),
                            [](const Surface &s) { return s.surface_type == SurfaceType::internal; }));

    r.slices.set({ rectangle(0, 0, 10, 10) }, SurfaceType::bottom);
    r.trim_slices(left_half);
    ASSERT_EQ(r.slices.size(), 1u);
    EXPECT_EQ(r.slices.surfaces[0].surface_type, SurfaceType::internal);
    EXPECT_NEAR(area_mm2(r.slices_to_expolygons()), 50., 1e-6);
}

TEST(LayerRegion, NumberedSvgExportsCountPerNameAndKind)
{
    RegionFixture f;
    f.second->slices.append_expolygons({ rectangle(0, 0, 10, 10) }, SurfaceType::internal);
    f.second->fill_surfaces.append_expolygons({ rectangle(1, 1, 9, 9) }, SurfaceType::top);
    TempFolder folder;
    const boost::filesystem::path previous = boost::filesystem::current_path();
    boost::filesystem::current_path(folder.path());
    f.second->export_slices_to_svg_numbered("a");
    f.second->export_slices_to_svg_numbered("a");
    f.second->export_fill_surfaces_to_svg_numbered("a");
    f.second->export_slices_to_svg_numbered("b");
    boost::filesystem::current_path(previous);
    for (const char *name : { "LayerRegion-slices-a-0.svg", "LayerRegion-slices-a-1.svg", "LayerRegion-fill_surfaces-a-0.svg",
                              "LayerRegion-slices-b-0.svg" })
        EXPECT_TRUE(boost::filesystem::exists(folder.path() / name)) << name;
}
