// Speed of the triangle selector on a sphere of about 200,000 facets: brush
// painting of 300 dabs that split facets around the brush border, then
// writing the paint to its bit stream and rebuilding a selector from it.
#include "mesh/MeshPrimitives.hpp"
#include "model/TriangleSelector.hpp"
#include "model/TriangleSelectorCursors.hpp"

#include <benchmark/benchmark.h>

#include <numbers>
#include <random>

using namespace Zintra;

namespace {

constexpr int   strokes = 300;
constexpr float brush_radius = 2.f;

// 2 * 448 * 223 = 199,808 facets of about 0.7 mm.
const TriangleMesh &sphere()
{
    static const TriangleMesh mesh(its_make_sphere(50., 2. * std::numbers::pi / 448.));
    return mesh;
}

// Dabs at random facets, alternating enforcer and blocker; the eye looks at
// each hit point from outside the sphere.
void paint(TriangleSelector &selector)
{
    const TriangleMesh &mesh = sphere();
    std::mt19937        rng(42);
    for (int i = 0; i < strokes; ++i) {
        const int    facet = int(rng() % mesh.its.indices.size());
        const Vec3i &f = mesh.its.indices[facet];
        const Vec3f  hit = (mesh.its.vertices[f[0]] + mesh.its.vertices[f[1]] + mesh.its.vertices[f[2]]) / 3.f;
        selector.paint_with_cursor(facet,
                                   std::make_unique<TriangleSelector::Sphere>(hit, hit * 2.f, brush_radius,
                                                                              Transform3d::Identity(),
                                                                              TriangleSelector::ClippingPlane{}),
                                   FacetState(1 + i % 2), Transform3d::Identity(), true, 0.f);
    }
}

const TriangleSelector::SerializedData &painted_data()
{
    static const TriangleSelector::SerializedData data = [] {
        TriangleSelector selector(sphere());
        paint(selector);
        return selector.serialize();
    }();
    return data;
}

void BM_ConstructSelector(benchmark::State &state)
{
    for (auto _ : state) {
        TriangleSelector selector(sphere());
        benchmark::DoNotOptimize(selector.triangles().data());
    }
    state.counters["facets"] = double(sphere().its.indices.size());
}

void BM_BrushPaint(benchmark::State &state)
{
    size_t triangles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TriangleSelector selector(sphere());
        state.ResumeTiming();
        paint(selector);
        triangles = selector.triangles().size();
    }
    state.counters["strokes"] = strokes;
    state.counters["triangles"] = double(triangles);
    state.counters["strokes/s"] = benchmark::Counter(double(strokes), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Serialize(benchmark::State &state)
{
    TriangleSelector selector(sphere());
    selector.deserialize(painted_data(), false, FacetState(max_facet_state));
    for (auto _ : state)
        benchmark::DoNotOptimize(selector.serialize());
    state.counters["entries"] = double(painted_data().facet_entries.size());
    state.counters["bits"] = double(painted_data().bits.size());
}

void BM_Deserialize(benchmark::State &state)
{
    const TriangleSelector::SerializedData &data = painted_data();
    for (auto _ : state) {
        state.PauseTiming();
        TriangleSelector selector(sphere());
        state.ResumeTiming();
        benchmark::DoNotOptimize(selector.deserialize(data, false, FacetState(max_facet_state)));
    }
    state.counters["bits"] = double(data.bits.size());
}

} // namespace

BENCHMARK(BM_ConstructSelector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrushPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Serialize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Deserialize)->Unit(benchmark::kMillisecond);
