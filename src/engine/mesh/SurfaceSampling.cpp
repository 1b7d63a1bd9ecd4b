#include "mesh/SurfaceSampling.hpp"

#include <tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace Zintra {

namespace {

constexpr uint64_t random_seed = 27644437;

double unit_draw(std::mt19937_64 &engine) { return double(engine() >> 11) * 0x1.0p-53; }

// Cumulative area after each face of positive area; a face whose area does
// not move the running single-precision total owns no interval and is left out.
struct AreaTable
{
    std::vector<double> keys;
    std::vector<size_t> faces;
    float               total = 0.f;
};

AreaTable cumulative_areas(const indexed_triangle_set &its)
{
    std::vector<double> areas(its.indices.size());
    tbb::parallel_for(size_t(0), its.indices.size(), [&](size_t f) {
        const Vec3i &face = its.indices[f];
        const Vec3f &a = its.vertices[face[0]], &b = its.vertices[face[1]], &c = its.vertices[face[2]];
        areas[f] = double(0.5f * (b - a).cross(c - a).norm());
    });
    AreaTable table;
    for (size_t f = 0; f < areas.size(); ++f) {
        if (!(areas[f] > 0.))
            continue;
        const float total = float(double(table.total) + areas[f]);
        if (!(double(total) > (table.keys.empty() ? 0. : table.keys.back())))
            continue;
        table.total = total;
        table.keys.push_back(double(total));
        table.faces.push_back(f);
    }
    return table;
}

} // namespace

SurfaceSamples sample_surface_uniformly(size_t samples_count, const indexed_triangle_set &its)
{
    const AreaTable table = cumulative_areas(its);
    SurfaceSamples out;
    out.total_area = table.total;
    if (table.keys.empty())
        return out;

    std::vector<std::array<double, 3>> draws(samples_count);
    std::mt19937_64 engine(random_seed);
    for (auto &d : draws)
        for (double &r : d)
            r = unit_draw(engine);

    out.positions.resize(samples_count);
    out.normals.resize(samples_count);
    out.triangle_indices.resize(samples_count);
    tbb::parallel_for(size_t(0), samples_count, [&](size_t i) {
        const auto &[r0, r1, r2] = draws[i];
        const auto key = std::upper_bound(table.keys.begin(), table.keys.end(), double(table.total) * r0);
        const size_t entry = std::min(size_t(key - table.keys.begin()), table.keys.size() - 1);
        const size_t t = table.faces[entry];
        const Vec3i &face = its.indices[t];
        const Vec3f &a = its.vertices[face[0]], &b = its.vertices[face[1]], &c = its.vertices[face[2]];
        const double s = std::sqrt(r1);
        const float wa = float(1. - s), wb = float((1. - r2) * s), wc = float(r2 * s);
        out.positions[i] = wa * a + wb * b + wc * c;
        const Vec3f n = (b - a).cross(c - b);
        const float sq = n.squaredNorm();
        out.normals[i] = sq > 0.f ? Vec3f(n / std::sqrt(sq)) : n;
        out.triangle_indices[i] = t;
    });
    return out;
}

} // namespace Zintra
