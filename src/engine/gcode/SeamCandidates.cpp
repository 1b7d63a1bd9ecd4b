#include "gcode/SeamCandidates.hpp"

#include <algorithm>
#include <cmath>
#include <deque>

namespace Zintra {

namespace {

constexpr float sharp_corner = 0.9599311f; // 55 degrees
constexpr float enforced_insert_step = 0.2f;

Vec3f to_mm(const Point &p, float z) { return {float(unscaled(double(p.x))), float(unscaled(double(p.y))), z}; }

bool mesh_within(const indexed_triangle_set &mesh, const AABBTree &tree, const Vec3f &point, float distance)
{
    return !mesh.indices.empty() &&
           AABBTree::has_triangle_within(mesh.vertices, mesh.indices, tree, point.cast<double>(), double(distance * distance));
}

// The polygon rotated to start at its lowest (x, then y) vertex.
Points canonical_start(Points points)
{
    const auto lowest = std::min_element(points.begin(), points.end(), [](const Point &a, const Point &b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    std::rotate(points.begin(), lowest, points.end());
    return points;
}

std::vector<float> edge_lengths(const Points &points)
{
    const size_t n = points.size();
    std::vector<float> lengths(n);
    for (size_t i = 0; i + 1 < n; ++i)
        lengths[i] = float(unscaled(std::sqrt(distance_squared(points[i + 1], points[i]))));
    lengths[n - 1] = std::max(0.1f, float(unscaled(std::sqrt(distance_squared(points[n - 1], points[0])))));
    return lengths;
}

} // namespace

bool SeamModelInfo::enforcer_within(const Vec3f &point, float distance) const
{
    return mesh_within(enforcer_mesh, enforcer_tree, point, distance);
}

bool SeamModelInfo::blocker_within(const Vec3f &point, float distance) const
{
    return mesh_within(blocker_mesh, blocker_tree, point, distance);
}

std::vector<float> vertex_turn_angles(const Points &points, const std::vector<float> &lengths, float min_arm_length)
{
    const size_t n = points.size();
    std::vector<float> angles(n, 0.f);
    if (n < 2)
        return angles;
    // Arms that never reach the minimum (a loop shorter than two arms) stop
    // after one turn around the loop.
    float loop_length = 0.f;
    for (float l : lengths)
        loop_length += l;
    const float arm = std::min(min_arm_length, loop_length / 2.f);
    const auto next_of = [n](size_t i) { return i + 1 == n ? 0 : i + 1; };
    const auto prev_of = [n](size_t i) { return i == 0 ? n - 1 : i - 1; };
    size_t prev = 0, next = 0;
    float arm_prev = 0.f, arm_next = 0.f;
    for (size_t guard = 0; arm_prev < arm && guard < n; ++guard) {
        prev = prev_of(prev);
        arm_prev += lengths[prev];
    }
    for (size_t c = 0; c < n; ++c) {
        while (arm_prev - lengths[prev] > arm && prev != c) {
            arm_prev -= lengths[prev];
            prev = next_of(prev);
        }
        for (size_t guard = 0; arm_next < arm && guard < n; ++guard) {
            arm_next += lengths[next];
            next = next_of(next);
        }
        const Vec2d in = points[c].to_vec2d() - points[prev].to_vec2d(), out = points[next].to_vec2d() - points[c].to_vec2d();
        angles[c] = float(std::atan2(in.x() * out.y() - in.y() * out.x(), in.dot(out)));
        arm_prev += lengths[c];
        arm_next -= lengths[c];
    }
    return angles;
}

void add_loop_candidates(const Polygon &polygon, float z, const LoopFlow &flow, const SeamModelInfo &info,
                         LayerSeamData &layer)
{
    if (polygon.points.empty())
        return;
    Polygon copy = polygon;
    const bool was_clockwise = copy.make_counter_clockwise();
    const Points points = canonical_start(std::move(copy.points));
    const std::vector<float> lengths = edge_lengths(points);
    const std::vector<float> angles = vertex_turn_angles(points, lengths, flow.nozzle_diameter);

    SeamLoop &loop = layer.loops.emplace_back();
    loop.first_index = layer.candidates.size();
    loop.flow_width = flow.width;

    bool any_enforced = false;
    const auto append = [&](const Vec3f &position, float angle) {
        SeamPointType type = SeamPointType::Neutral;
        if (info.enforcer_within(position, flow.width))
            type = SeamPointType::Enforced;
        if (info.blocker_within(position, flow.width))
            type = SeamPointType::Blocked;
        any_enforced |= type == SeamPointType::Enforced;
        SeamCandidate c;
        c.position = position;
        c.loop = &loop;
        c.turn_angle = angle;
        c.type = type;
        layer.candidates.push_back(c);
    };
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec3f p = to_mm(points[i], z), next = to_mm(points[i + 1 == n ? 0 : i + 1], z);
        append(p, was_clockwise ? -angles[i] : angles[i]);
        // Extra points along painted edges let the seam land inside the paint.
        const Vec3f edge = next - p;
        const float d = edge.norm();
        if (d > enforced_insert_step && info.enforcer_within(p, d))
            for (int k = 1; float(k) * enforced_insert_step < d; ++k)
                append(p + edge * (float(k) * enforced_insert_step / d), 0.f);
    }
    loop.end_index = layer.candidates.size();
    if (any_enforced)
        mark_enforcer_centre(layer.candidates, loop);
}

void mark_enforcer_centre(std::vector<SeamCandidate> &candidates, const SeamLoop &loop)
{
    const size_t first = loop.first_index, end = loop.end_index, m = end - first;
    if (m == 0)
        return;
    const auto next_of = [&](size_t i) { return i + 1 == end ? first : i + 1; };
    const auto enforced = [&](size_t i) { return candidates[i].type == SeamPointType::Enforced; };
    std::vector<size_t> boundaries;
    for (size_t i = first; i < end; ++i)
        if (enforced(i) != enforced(next_of(i)))
            boundaries.push_back(next_of(i));
    if (boundaries.empty())
        return;
    size_t from = 0;
    if (!enforced(boundaries.front())) {
        boundaries.push_back(boundaries.front());
        from = 1;
    }
    size_t best_start = 0, best_end = 0, best_length = 0;
    for (size_t k = from; k + 1 < boundaries.size(); k += 2) {
        const size_t start = boundaries[k], stop = boundaries[k + 1];
        const size_t length = stop >= start ? stop - start : stop + m - start;
        if (length > best_length) {
            best_length = length;
            best_start = start;
            best_end = stop;
        }
    }
    if (best_length == 0)
        return;
    std::vector<size_t> all, sharp;
    for (size_t i = best_start; i != best_end; i = next_of(i)) {
        all.push_back(i);
        if (std::abs(candidates[i].turn_angle) > sharp_corner)
            sharp.push_back(i);
    }
    const std::vector<size_t> &pick = sharp.empty() ? all : sharp;
    candidates[pick[pick.size() / 2]].enforcer_centre = true;
}

void LayerSeamData::build_candidate_tree()
{
    candidate_tree = std::make_unique<PointKDTree>([this](uint64_t i) { return candidates[i].position; });
    candidate_tree->build(candidates.size());
}

} // namespace Zintra
