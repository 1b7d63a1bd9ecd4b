#include "print/ExtrusionPath.hpp"
#include "print/Layer.hpp"
#include "print/LayerLoops.hpp"
#include "print/PrintExceptions.hpp"

#include <gtest/gtest.h>

#include <atomic>

using namespace Zintra;

namespace {

ExPolygon rect(coord_t x0, coord_t y0, coord_t x1, coord_t y1)
{
    return ExPolygon(Polygon{ { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } });
}

PrintRegionConfig empty_region_config()
{
    PrintRegionConfig config;
    config.bottom_shell_layers.value   = 0;
    config.top_shell_layers.value      = 0;
    config.sparse_infill_density.value = 0.;
    config.wall_loops.value            = 0;
    return config;
}

} // namespace

TEST(Layer, MakeSlicesUnitesTouchingRegions)
{
    const PrintRegion region;
    Layer layer(3, nullptr, 0.2, 0.6, 0.5);
    EXPECT_TRUE(layer.empty());
    LayerRegion *a = layer.add_region(&region);
    a->slices.append_expolygons({ rect(5000, 0, 6000, 1000), rect(0, 0, 1000, 1000) }, SurfaceType::internal);
    EXPECT_FALSE(layer.empty());
    layer.make_slices();
    ASSERT_EQ(layer.lslices.size(), 2u);
    // One region: the islands are its slices exactly, in travel order.
    const bool first_is_left = layer.lslices[0].contour.points.front() == Point(0, 0);
    EXPECT_EQ(layer.lslices[first_is_left ? 0 : 1].contour.points, rect(0, 0, 1000, 1000).contour.points);
    EXPECT_EQ(layer.lslices[first_is_left ? 1 : 0].contour.points, rect(5000, 0, 6000, 1000).contour.points);

    LayerRegion *b = layer.add_region(&region);
    b->slices.append_expolygons({ rect(1000, 0, 2000, 1000) }, SurfaceType::internal);
    layer.make_slices();
    EXPECT_EQ(layer.lslices.size(), 2u);
    // Grown by 10 units: the touching pair became one 2020 x 1020 island.
    EXPECT_DOUBLE_EQ(layer.lslices[0].area() + layer.lslices[1].area(), 2020. * 1020. + 1020. * 1020.);
}

TEST(Layer, MergedSkipsRegionsThatPrintNothing)
{
    const PrintRegion printing;
    const PrintRegion idle(empty_region_config());
    Layer layer(0, nullptr, 0.2, 0.2, 0.1);
    layer.add_region(&printing)->slices.append_expolygons({ rect(0, 0, 1000, 1000) }, SurfaceType::internal);
    layer.add_region(&printing)->slices.append_expolygons({ rect(1000, 0, 2000, 1000) }, SurfaceType::top);
    layer.add_region(&idle)->slices.append_expolygons({ rect(5000, 0, 6000, 1000) }, SurfaceType::internal);
    const ExPolygons merged = layer.merged(0.f);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_NEAR(merged[0].area(), 2e6, 10.);
    EXPECT_EQ(layer.merged(100.f).size(), 1u);
}

TEST(Layer, UntypedSlicesRoundTrip)
{
    const PrintRegion region;
    Layer layer(0, nullptr, 0.2, 0.2, 0.1);
    LayerRegion *r = layer.add_region(&region);
    r->slices.append_expolygons({ rect(0, 0, 10, 10) }, SurfaceType::top);
    r->slices.surfaces.front().extra_perimeters = 2;
    layer.backup_untyped_slices();
    r->slices.surfaces.front().surface_type = SurfaceType::bottom;
    layer.restore_untyped_slices_for_fill();
    ASSERT_EQ(r->slices.size(), 1u);
    const Surface &s = r->slices.surfaces.front();
    EXPECT_EQ(s.surface_type, SurfaceType::internal);
    EXPECT_EQ(s.extra_perimeters, 0);
    EXPECT_EQ(s.thickness, -1.);
    EXPECT_EQ(s.bridge_angle, -1.);
}

TEST(Layer, ExtrusionsAndSupportLayers)
{
    const PrintRegion region;
    Layer layer(0, nullptr, 0.2, 0.2, 0.1);
    LayerRegion *r = layer.add_region(&region);
    EXPECT_FALSE(layer.has_extrusions());
    r->fills.entities.push_back(new ExtrusionPath(ExtrusionRole::SparseInfill));
    EXPECT_TRUE(layer.has_extrusions());

    SupportLayer support(4, 1, nullptr, 0.2, 1.0, -1.);
    EXPECT_EQ(support.interface_id(), 1u);
    EXPECT_EQ(support.support_type, 0);
    const Layer &as_layer = support;
    EXPECT_FALSE(as_layer.has_extrusions());
    support.support_fills.entities.push_back(new ExtrusionPath(ExtrusionRole::Support));
    EXPECT_TRUE(as_layer.has_extrusions());
}

TEST(Layer, SurfaceHelpers)
{
    Surface templ(SurfaceType::bottom_bridge, rect(0, 0, 1, 1));
    templ.thickness    = 0.4;
    templ.bridge_angle = 1.;
    Surfaces dst;
    ExPolygons src{ rect(0, 0, 10, 10), rect(20, 0, 30, 10) };
    surfaces_append(dst, std::move(src), templ);
    EXPECT_TRUE(src.empty());
    ASSERT_EQ(dst.size(), 2u);
    EXPECT_EQ(dst[1].thickness, 0.4);
    EXPECT_EQ(to_expolygons(dst)[1].contour.points.front(), Point(20, 0));

    SurfaceCollection collection(dst);
    collection.append_expolygons({ rect(0, 0, 5, 5) }, SurfaceType::top);
    EXPECT_EQ(collection.filter_by_type(SurfaceType::top).size(), 1u);
    EXPECT_EQ(collection.filter_by_types({ SurfaceType::top, SurfaceType::bottom_bridge }).size(), 3u);
    collection.remove_types({ SurfaceType::top });
    EXPECT_EQ(collection.size(), 2u);
    collection.retain_types({ SurfaceType::internal });
    EXPECT_TRUE(collection.empty());

    const PrintRegion region;
    Layer layer(0, nullptr, 0.2, 0.2, 0.1);
    EXPECT_FALSE(get_bounding_box(layer.regions()).defined);
    layer.add_region(&region)->slices.append_expolygons({ rect(0, 0, 10, 10) }, SurfaceType::top);
    layer.add_region(&region)->slices.append_expolygons({ rect(20, -5, 30, 10) }, SurfaceType::top);
    const BoundingBox box = get_bounding_box(layer.regions());
    EXPECT_EQ(box.min, Point(0, -5));
    EXPECT_EQ(box.max, Point(30, 10));
}

TEST(LayerLoops, CancellationStopsBeforeTheNextItem)
{
    std::atomic<bool>   canceled{ false };
    std::atomic<size_t> done{ 0 };
    const auto check = [&] {
        if (canceled)
            throw CanceledException();
    };
    EXPECT_THROW(for_each_layer_in_parallel(10000, check,
                                            [&](size_t i) {
                                                if (i == 10)
                                                    canceled = true;
                                                ++done;
                                            }),
                 CanceledException);
    EXPECT_LT(done.load(), 10000u);
    done = 0;
    canceled = false;
    for_each_layer_in_parallel(100, check, [&](size_t) { ++done; });
    EXPECT_EQ(done.load(), 100u);
}
