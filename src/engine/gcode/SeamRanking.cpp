#include "gcode/SeamRanking.hpp"

#include <cmath>
#include <numbers>
#include <optional>

namespace Zintra {

namespace {

constexpr float hidden_depth = -0.5f;

// Rule shared by both comparisons: a point hidden more than 0.5 mm inside the
// print beats one that is not. Empty when the rule does not decide.
std::optional<bool> embedding_decides(const SeamCandidate &a, const SeamCandidate &b)
{
    if (a.embedded_distance < hidden_depth && b.embedded_distance > hidden_depth)
        return true;
    if (b.embedded_distance < hidden_depth && a.embedded_distance > hidden_depth)
        return false;
    return std::nullopt;
}

float distance_term(const SeamCandidate &c, const Vec2f &preferred)
{
    const float d = (c.position.head<2>() - preferred).norm();
    return 1.f - bell_weight(d, 0.f, 1.f, 0.005f);
}

size_t best_in_loop(const std::vector<SeamCandidate> &candidates, size_t start, const SeamRanking &ranking,
                    const Vec2f &preferred)
{
    size_t s = start;
    for (size_t i = start; i < candidates[start].loop->end_index; ++i)
        if (ranking.better_than(candidates[i], candidates[s], preferred))
            s = i;
    return s;
}

} // namespace

float bell_weight(float v, float centre, float peak, float falloff)
{
    const float d = v - centre;
    return peak * (std::exp(1.f / (falloff * d * d + 1.f)) - 1.f) / (std::numbers::e_v<float> - 1.f);
}

float corner_penalty(float turn_angle)
{
    return bell_weight(turn_angle, 0.f, 1.f, 3.f) + 1.f / (2.f + std::exp(-turn_angle));
}

float SeamRanking::penalty(const SeamCandidate &c) const
{
    return c.overhang + c.visibility + angle_importance * corner_penalty(c.turn_angle);
}

bool SeamRanking::better_than(const SeamCandidate &a, const SeamCandidate &b, const Vec2f &preferred) const
{
    if (setup == spAligned && a.enforcer_centre != b.enforcer_centre)
        return a.enforcer_centre;
    if (a.type != b.type)
        return a.type > b.type;
    if (a.overhang > 0.f || b.overhang > 0.f)
        return a.overhang < b.overhang;
    if (const std::optional<bool> hidden = embedding_decides(a, b))
        return *hidden;
    if (setup == spRear && a.position.y() != b.position.y())
        return a.position.y() > b.position.y();
    float pa = penalty(a), pb = penalty(b);
    if (setup == spNearest) {
        pa += distance_term(a, preferred);
        pb += distance_term(b, preferred);
    }
    return pa < pb;
}

bool SeamRanking::not_much_worse_than(const SeamCandidate &a, const SeamCandidate &b) const
{
    if (setup == spAligned && a.enforcer_centre != b.enforcer_centre)
        return a.enforcer_centre;
    if (a.type == SeamPointType::Enforced)
        return true;
    if (a.type == SeamPointType::Blocked)
        return false;
    if (a.type != b.type)
        return a.type > b.type;
    if ((a.overhang > 0.f || b.overhang > 0.f) && std::abs(a.overhang - b.overhang) > 0.1f * a.loop->flow_width)
        return a.overhang < b.overhang;
    if (const std::optional<bool> hidden = embedding_decides(a, b))
        return *hidden;
    if (setup == spRandom)
        return true;
    if (setup == spRear)
        return a.position.y() + 1.5f > b.position.y();
    const float pa = penalty(a), pb = penalty(b);
    return pa <= pb || pa - pb < 0.3f;
}

void pick_seam_point(std::vector<SeamCandidate> &candidates, size_t start, const SeamRanking &ranking)
{
    candidates[start].loop->seam_index = best_in_loop(candidates, start, ranking, Vec2f::Zero());
}

size_t nearest_seam_index(const std::vector<SeamCandidate> &candidates, size_t start, const Vec2f &preferred)
{
    return best_in_loop(candidates, start, SeamRanking::for_setup(spNearest), preferred);
}

void pick_random_seam(std::vector<SeamCandidate> &candidates, size_t start)
{
    SeamLoop &loop = *candidates[start].loop;
    const SeamRanking ranking = SeamRanking::for_setup(spRandom);
    const auto next_of = [&](size_t i) { return i + 1 == loop.end_index ? loop.first_index : i + 1; };

    // Seeded by the loop's start point, so the same print gives the same seams.
    const Vec3f &p = candidates[start].position;
    const float t = std::sin(p.x() * 12.9898f + p.y() * 78.233f + p.z() * 133.3333f);
    const float u = std::abs(t * 43758.547f);
    const float r = u - std::trunc(u);

    struct Viable
    {
        size_t index;
        float  length;
        Vec3f  edge;
    };
    std::vector<Viable> viable;
    size_t example = start;
    for (size_t i = start; i < loop.end_index; ++i) {
        const Vec3f edge = candidates[next_of(i)].position - candidates[i].position;
        if (ranking.similar_to(candidates[i], candidates[example])) {
            viable.push_back({i, edge.norm(), edge});
        } else if (!ranking.not_much_worse_than(candidates[example], candidates[i])) {
            example = i;
            viable.assign(1, {i, edge.norm(), edge});
        }
    }
    float total = 0.f;
    for (const Viable &v : viable)
        total += v.length;
    float pick = total * r;
    size_t k = 0;
    while (pick - viable[k].length > 0.f && k + 1 < viable.size()) {
        pick -= viable[k].length;
        ++k;
    }
    const Viable &chosen = viable[k];
    const Vec3f direction = chosen.length > 0.f ? Vec3f(chosen.edge / chosen.length) : chosen.edge;
    loop.seam_index = chosen.index;
    loop.final_position = candidates[chosen.index].position + direction * pick;
    loop.finalized = true;
}

} // namespace Zintra
