#include "gcode/SeamPlacement.hpp"

#include "gcode/SeamRanking.hpp"

#include <cmath>

namespace Zintra {

namespace {

constexpr double vertex_snap = 1500.; // units: 1.5 microns
constexpr double split_snap = 1000.;

// A position along the loop: path and point index within the path.
struct LoopCursor
{
    size_t path = 0;
    size_t point = 0;

    void advance(const ExtrusionLoop &loop)
    {
        if (++point < loop.paths[path].polyline.points.size())
            return;
        point = 0;
        path = path + 1 < loop.paths.size() ? path + 1 : 0;
    }
    const Point &at(const ExtrusionLoop &loop) const { return loop.paths[path].polyline.points[point]; }
};

Vec3f to_mm(const Point &p, float z) { return {float(unscaled(double(p.x))), float(unscaled(double(p.y))), z}; }

Point to_units(float x, float y) { return Point(coord_t(double(x) / mm_per_unit), coord_t(double(y) / mm_per_unit)); }

// The loop's record: the candidate nearest to consecutive loop points, until
// two in a row agree.
const SeamLoop &find_loop_record(const LayerSeamData &layer, const ExtrusionLoop &loop, float z)
{
    size_t n = 0;
    for (const ExtrusionPath &path : loop.paths)
        n += path.polyline.points.size();
    const SeamLoop *current = layer.candidates.front().loop;
    if (n == 0)
        return *current;
    current = nullptr;
    LoopCursor cursor;
    while (cursor.path < loop.paths.size() && loop.paths[cursor.path].polyline.points.empty())
        ++cursor.path;
    for (size_t k = 0; k < n; ++k) {
        const uint64_t nearest = layer.candidate_tree->nearest_point(to_mm(cursor.at(loop), z));
        const SeamLoop *record = layer.candidates[nearest].loop;
        if (record == current)
            break;
        current = record;
        cursor.advance(loop);
    }
    return *current;
}

// Walks forward along the loop from the foot point by `distance` mm.
Point walk_along(const ExtrusionLoop &loop, const ExtrusionLoop::ClosestPathPoint &from, float distance)
{
    LoopCursor cursor{from.path_idx, size_t(std::max(0, from.segment_idx))};
    Point current = from.foot_pt;
    const size_t total = [&] {
        size_t n = 0;
        for (const ExtrusionPath &p : loop.paths)
            n += p.polyline.points.size();
        return n;
    }();
    for (size_t guard = 0; distance > 0.f && guard <= total; ++guard) {
        cursor.advance(loop);
        const Point &next = cursor.at(loop);
        const float step = float(unscaled(std::sqrt(distance_squared(current, next))));
        if (step > distance) {
            const Vec2d d = (next.to_vec2d() - current.to_vec2d()) * double(distance / step);
            return Point(current.x + coord_t(d.x()), current.y + coord_t(d.y()));
        }
        current = next;
        distance -= step;
    }
    return current;
}

Vec2f unit_or_zero(const Vec2f &v)
{
    const float length = v.norm();
    return length > 0.f ? Vec2f(v / length) : Vec2f::Zero();
}

} // namespace

float place_seam_on_loop(const LayerSeamData &layer, float z, const SeamPlacementSettings &settings,
                         ExtrusionLoop &loop, const Point &last_position)
{
    const SeamLoop &record = find_loop_record(layer, loop, z);
    size_t seam_index = record.seam_index;
    Vec3f seam_position;
    if (record.finalized) {
        seam_position = record.final_position;
    } else {
        if (settings.position == spNearest)
            seam_index = nearest_seam_index(layer.candidates, record.first_index,
                                            to_mm(last_position, 0.f).head<2>());
        seam_position = layer.candidates[seam_index].position;
    }
    const SeamCandidate &c = layer.candidates[seam_index];
    Point seam = to_units(seam_position.x(), seam_position.y());

    if (loop.role() == ExtrusionRole::InnerWall) {
        ExtrusionLoop::ClosestPathPoint foot = loop.get_closest_path_and_point(seam, false);
        const float depth = float(unscaled(std::sqrt(distance_squared(seam, foot.foot_pt))));
        const float k = std::cos(c.turn_angle / 2.f);
        float shift;
        if (depth > (seam_position - c.position).squaredNorm() && c.turn_angle < -0.0001f) {
            const size_t prev = seam_index == record.first_index ? record.end_index - 1 : seam_index - 1;
            const size_t next = seam_index + 1 == record.end_index ? record.first_index : seam_index + 1;
            const Vec2f u1 = unit_or_zero(c.position.head<2>() - layer.candidates[prev].position.head<2>());
            const Vec2f u2 = unit_or_zero(c.position.head<2>() - layer.candidates[next].position.head<2>());
            const Vec2f direction = (u1 + u2) * 0.5f;
            shift = float(double(depth) * 1.4142 / double(k));
            const Vec2f target = c.position.head<2>() + direction * shift;
            foot = loop.get_closest_path_and_point(to_units(target.x(), target.y()), false);
        } else {
            shift = k * depth / 1.4142f;
        }
        seam = foot.foot_pt;
        if (settings.staggered_inner_seams && loop.length() > 0.) {
            shift = std::max(shift, loop.paths[foot.path_idx].width);
            if (shift > 0.f)
                seam = walk_along(loop, foot, shift);
        }
    }
    if (!loop.split_at_vertex(seam, vertex_snap))
        loop.split_at(seam, true, split_snap);
    return c.unsupported_distance;
}

} // namespace Zintra
