#include "gcode/SeamAlignment.hpp"

#include "gcode/FittedCurve.hpp"

#include <algorithm>
#include <cmath>

namespace Zintra {

namespace {

constexpr size_t shortest_aligned_chain = 6;
constexpr float  sharp_corner = 0.9599311f; // 55 degrees

const SeamCandidate &candidate_of(const ObjectSeamData &object, SeamReference r)
{
    return object.layers[r.first].candidates[r.second];
}

Vec3f normalized_or_zero(const Vec3f &v)
{
    const float length = v.norm();
    return length > 0.f ? Vec3f(v / length) : Vec3f::Zero();
}

std::vector<SeamReference> gather_seams(const ObjectSeamData &object)
{
    std::vector<SeamReference> seams;
    for (size_t l = 0; l < object.layers.size(); ++l) {
        const std::vector<SeamCandidate> &candidates = object.layers[l].candidates;
        for (size_t i = 0; i < candidates.size(); i = candidates[i].loop->end_index)
            seams.emplace_back(l, candidates[i].loop->seam_index);
    }
    return seams;
}

void fit_and_apply(ObjectSeamData &object, std::vector<SeamReference> chain, const SeamRanking &ranking)
{
    std::sort(chain.begin(), chain.end());
    std::vector<Vec2f> points;
    std::vector<float> heights, weights;
    Vec3f last = candidate_of(object, chain.front()).position;
    float total = 0.f;
    for (size_t i = 0; i < chain.size(); ++i) {
        const SeamCandidate &c = candidate_of(object, chain[i]);
        float layer_angle = 0.f;
        if (i > 0 && i + 1 < chain.size()) {
            const Vec3f u = normalized_or_zero(c.position - candidate_of(object, chain[i - 1]).position);
            const Vec3f v = normalized_or_zero(candidate_of(object, chain[i + 1]).position - c.position);
            layer_angle = std::abs(std::acos(std::clamp(u.dot(v), -1.f, 1.f)));
        }
        points.emplace_back(c.position.x(), c.position.y());
        heights.push_back(c.position.z());
        float weight = 1.f / (corner_penalty(c.turn_angle) + 0.1f);
        float sign = double(layer_angle) > 2. * std::abs(double(c.turn_angle)) ? -0.8f : 1.f;
        if (c.type == SeamPointType::Enforced) {
            sign = 1.f;
            weight += 3.f;
        }
        weights.push_back(weight);
        total += sign * (last - c.position).norm();
        last = c.position;
    }
    if (ranking.setup == spRear)
        total *= 0.3f;
    // A chain of one height cannot be fitted over its height.
    if (!(heights.back() > heights.front()))
        return;
    const size_t segments = std::max<size_t>(1, size_t(std::max(0.f, total) * 0.25f));
    const FittedCurve curve = fit_bspline_curve(points, heights, weights, segments, 0);

    for (const SeamReference &r : chain) {
        const SeamCandidate &c = candidate_of(object, r);
        float t = std::min(1.f, std::pow(std::abs(c.turn_angle) / sharp_corner, 3.f));
        if (c.type == SeamPointType::Enforced)
            t = std::max(t, 0.4f);
        const Vec2f f = curve.value_at(c.position.z());
        SeamLoop &loop = *c.loop;
        loop.seam_index = r.second;
        loop.final_position = Vec3f(t * c.position.x() + (1.f - t) * f.x(), t * c.position.y() + (1.f - t) * f.y(),
                                    c.position.z());
        loop.finalized = true;
    }
}

} // namespace

std::optional<SeamReference> next_chain_seam(const std::vector<LayerSeamData> &layers, const Vec3f &projected,
                                             size_t layer, float max_distance, const SeamRanking &ranking)
{
    const LayerSeamData &data = layers[layer];
    const std::vector<uint64_t> near = data.candidate_tree->points_within(projected, max_distance);
    if (near.empty())
        return std::nullopt;
    const std::vector<SeamCandidate> &c = data.candidates;
    size_t best = near.front(), nearest = near.front();
    const Vec2f projected_xy = projected.head<2>();
    for (uint64_t i : near) {
        if (c[i].loop->finalized)
            continue;
        if (ranking.better_than(c[i], c[best], projected_xy) || c[best].loop->finalized)
            best = i;
        if ((c[i].position - projected).squaredNorm() < (c[nearest].position - projected).squaredNorm() ||
            c[nearest].loop->finalized)
            nearest = i;
    }
    if (c[nearest].loop->finalized)
        return std::nullopt;
    const size_t q = c[nearest].loop->seam_index;
    if (c[q].enforcer_centre && (c[q].position - projected).squaredNorm() < (3.f * max_distance) * (3.f * max_distance))
        return SeamReference{layer, q};
    if (ranking.not_much_worse_than(c[nearest], c[q]))
        return SeamReference{layer, nearest};
    if (ranking.not_much_worse_than(c[best], c[q]))
        return SeamReference{layer, best};
    return std::nullopt;
}

std::vector<SeamReference> trace_seam_chain(const ObjectSeamData &object, SeamReference start, const SeamRanking &ranking)
{
    const std::vector<LayerSeamData> &layers = object.layers;
    std::vector<SeamReference> chain{start};
    const float max_distance = 4.f * candidate_of(object, start).loop->flow_width;
    int direction = 1;
    SeamReference previous = start;
    int64_t next = int64_t(start.first) + 1;
    const auto turn_down = [&] {
        direction = -1;
        previous = start;
        next = int64_t(start.first) - 1;
    };
    while (next >= 0) {
        if (next >= int64_t(layers.size())) {
            turn_down();
            if (next < 0)
                break;
        }
        const Vec3f &p = candidate_of(object, previous).position;
        const Vec3f projected(p.x(), p.y(), layers[size_t(next)].candidates.front().position.z());
        if (const std::optional<SeamReference> r = next_chain_seam(layers, projected, size_t(next), max_distance, ranking)) {
            chain.push_back(*r);
            previous = *r;
            next += direction;
        } else if (direction > 0) {
            turn_down();
        } else {
            break;
        }
    }
    return chain;
}

void align_seam_points(ObjectSeamData &object, const SeamRanking &ranking)
{
    std::vector<SeamReference> seams = gather_seams(object);
    std::stable_sort(seams.begin(), seams.end(), [&](const SeamReference &a, const SeamReference &b) {
        return ranking.better_than(candidate_of(object, a), candidate_of(object, b));
    });
    for (const SeamReference &seam : seams) {
        if (candidate_of(object, seam).loop->finalized)
            continue;
        std::vector<SeamReference> chain = trace_seam_chain(object, seam, ranking);
        // Other starts along the chain may reach further.
        const size_t step = 1 + chain.size() / 20;
        for (size_t k = 0; k < chain.size(); k += step) {
            const SeamReference alternative{chain[k].first, candidate_of(object, chain[k]).loop->seam_index};
            std::vector<SeamReference> longer = trace_seam_chain(object, alternative, ranking);
            if (longer.size() > chain.size())
                chain = std::move(longer);
        }
        if (chain.size() < shortest_aligned_chain)
            continue;
        fit_and_apply(object, std::move(chain), ranking);
    }
}

} // namespace Zintra
