// The candidate search of the Orienter: directions from the largest flat
// regions of the mesh and of its hull plus fixed ones, each priced, and a tie
// rule that keeps the present up direction when it is as good as the best.
#include "arrange/Orienter.hpp"

#include <boost/log/trivial.hpp>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <unordered_map>

namespace Zintra::orientation {

namespace {

struct Cluster
{
    float max_area   = 0.f;
    float total_area = 0.f;
    Vec3f representative{ 0.f, 0.f, 0.f };
};

// Quantized normals are multiples of 0.001: pack the three integers exactly.
uint64_t cluster_key(const Orienter::FacetMatrix &quantized, Eigen::Index i)
{
    uint64_t key = 0;
    for (int k = 0; k < 3; ++k)
        key = (key << 21) | uint64_t(std::lround(quantized(i, k) * 1000.f) + 2000);
    return key;
}

struct KeyHash
{
    size_t operator()(uint64_t k) const
    {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdULL;
        k ^= k >> 33;
        return size_t(k);
    }
};

template<class Vector> std::string row_text(const Vector &v, int decimals)
{
    std::ostringstream out;
    out << std::fixed << std::setprecision(decimals) << v.transpose();
    return out.str();
}

// One log record and the same line on the standard output.
void report(const std::string &line)
{
    BOOST_LOG_TRIVIAL(info) << line;
    std::cout << line << std::endl;
}

struct Result
{
    Vec3f       up;
    OrientCosts costs;
};

} // namespace

void Orienter::cluster_directions(const std::vector<Vec3f> &normal_list, const FacetMatrix &quantized,
                                  const Eigen::VectorXf &area_list, size_t count)
{
    std::unordered_map<uint64_t, Cluster, KeyHash> clusters;
    clusters.reserve(size_t(area_list.size()) / 4 + 16);
    for (Eigen::Index i = 0; i < area_list.size(); ++i) {
        Cluster &cluster = clusters[cluster_key(quantized, i)];
        cluster.total_area += area_list(i);
        if (area_list(i) > cluster.max_area) {
            cluster.representative = normal_list[size_t(i)];
            cluster.max_area       = area_list(i);
        }
    }
    std::vector<const Cluster *> ranked;
    ranked.reserve(clusters.size());
    for (const auto &entry : clusters)
        ranked.push_back(&entry.second);
    const size_t taken = std::min(count, ranked.size());
    std::partial_sort(ranked.begin(), ranked.begin() + std::ptrdiff_t(taken), ranked.end(),
                      [](const Cluster *a, const Cluster *b) { return a->total_area > b->total_area; });
    for (size_t k = 0; k < taken; ++k) {
        orientations.push_back(ranked[k]->representative);
        BOOST_LOG_TRIVIAL(debug) << ranked[k]->representative.transpose() << ", area: " << ranked[k]->total_area;
    }
}

void Orienter::add_fixed_directions()
{
    const float s = 0.70710677f;
    const Vec3f fixed[] = { { 0, 0, -1 }, { s, 0, -s }, { 0, s, -s }, { -s, 0, -s }, { 0, -s, -s }, { 1, 0, 0 },
                            { s, s, 0 },  { 0, 1, 0 },  { -s, s, 0 }, { -1, 0, 0 },  { -s, -s, 0 }, { 0, -1, 0 },
                            { s, -s, 0 }, { s, 0, s },  { 0, s, s },  { -s, 0, s },  { 0, -s, s },  { 0, 0, 1 } };
    orientations.insert(orientations.end(), std::begin(fixed), std::end(fixed));
}

void Orienter::remove_duplicates(double tolerance)
{
    const float        t = float(tolerance);
    std::vector<Vec3f> kept;
    for (size_t i = 0; i < orientations.size(); ++i) {
        const Vec3f &c = orientations[i];
        if (i > 0) {
            if (c.squaredNorm() <= 0.f)
                continue;
            const bool duplicate = std::any_of(kept.begin(), kept.end(), [&](const Vec3f &e) {
                return (e - c).squaredNorm() <= t * t * std::min(e.squaredNorm(), c.squaredNorm());
            });
            if (duplicate)
                continue;
        }
        kept.push_back(c);
    }
    orientations = std::move(kept);
}

Vec3d Orienter::process()
{
    // Nothing to stand on: keep the present up direction.
    if (areas.size() == 0)
        return Vec3d(0., 0., 1.);

    orientations = { Vec3f(0.f, 0.f, -1.f) };
    cluster_directions(facet_normals, normals_quantized, areas, 10);
    cluster_directions(hull_facet_normals, hull_normals_quantized, hull_areas, 14);
    add_fixed_directions();
    remove_duplicates(1e-7);

    report(OrientCosts::field_names());
    std::vector<Result> results;
    results.reserve(orientations.size());
    for (const Vec3f &candidate : orientations) {
        const Vec3f up = -candidate;
        project_vertices(up);
        OrientCosts costs    = get_features(up, params.min_volume);
        costs.unprintability = compute_unprintability(costs, params.min_volume);
        results.push_back({ up, costs });
        report("orientation:" + row_text(up, 4) + ", cost:" + costs.field_values());
    }
    std::stable_sort(results.begin(), results.end(), [](const Result &a, const Result &b) {
        return a.costs.unprintability < b.costs.unprintability;
    });

    Vec3f best = results.front().up;
    for (size_t j = 1; results.size() >= 3 && j + 1 < results.size(); ++j) {
        if (std::abs(double(best.z()) - 1.) < 0.0001)
            break;
        if (std::abs(double(results[j].costs.unprintability) - double(results.front().costs.unprintability)) >= 0.0001)
            break;
        if (std::abs(double(results[j].up.z()) - 1.) < 1e-8) {
            best = Vec3f(0.f, 0.f, 1.f);
            break;
        }
    }
    report("best:" + row_text(best, 6) + ", costs:" + results.front().costs.field_values());
    return best.cast<double>();
}

} // namespace Zintra::orientation
