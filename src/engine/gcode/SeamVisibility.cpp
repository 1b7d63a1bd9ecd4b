#include "gcode/SeamVisibility.hpp"

#include "gcode/SeamDirections.hpp"
#include "mesh/ShortEdgeCollapse.hpp"
#include "mesh/TriangleMesh.hpp"
#include "model/Model.hpp"
#include "print/PrintObject.hpp"

#include <boost/log/trivial.hpp>
#include <tbb/parallel_for.h>

#include <array>
#include <cmath>
#include <numbers>

namespace Zintra {

namespace {

constexpr size_t occlusion_face_budget = 16000;
constexpr size_t visibility_sample_count = 30000;
constexpr float  blocked_ray_penalty = 0.04f;
constexpr double ray_epsilon = 1e-6;

// A 5 x 5 grid over the hemisphere; v and 1 - v give the same direction, so
// ten directions are cast twice, as the penalty per ray expects.
std::array<Vec3f, 25> ray_directions()
{
    std::array<Vec3f, 25> out;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            const float u = float(double(0.2f * float(i)) + double(0.1f));
            const float v = float(double(0.2f * float(j)) + double(0.1f));
            out[i * 5 + j] = uniform_hemisphere_direction(u, v);
        }
    return out;
}

Vec3f face_normal(const indexed_triangle_set &mesh, int face)
{
    const Vec3i &f = mesh.indices[face];
    return triangle_normal(mesh.vertices[f[0]], mesh.vertices[f[1]], mesh.vertices[f[2]]);
}

// With negative volumes, a ray is blocked when its crossings of part and
// negative surfaces cancel out: it ends inside solid material.
bool blocked_with_negatives(const AABBTree &tree, const indexed_triangle_set &mesh, size_t negative_start,
                            const Vec3d &origin, const Vec3d &direction, std::vector<RayHit> &hits)
{
    if (!AABBTree::all_ray_hits(mesh.vertices, mesh.indices, tree, origin, direction, hits, ray_epsilon))
        return false;
    int sum = 0;
    for (const RayHit &hit : hits) {
        const float d = face_normal(mesh, hit.face).dot(direction.cast<float>());
        const int sign = d > 0.f ? 1 : d < 0.f ? -1 : 0;
        sum += size_t(hit.face) < negative_start ? sign : -sign;
    }
    return sum == 0;
}

float sample_visibility(const AABBTree &tree, const indexed_triangle_set &mesh, size_t negative_start,
                        const std::array<Vec3f, 25> &directions, const Vec3f &position, const Vec3f &normal, size_t face)
{
    float visibility = 1.f;
    if (normal.isZero())
        return visibility;
    const bool negative_mode = negative_start < mesh.indices.size();
    const bool on_negative = negative_mode && face >= negative_start;
    const Matrix3f frame = local_frame_from_normal(normal);
    std::vector<RayHit> hits;
    for (const Vec3f &local : directions) {
        Vec3f w = frame * local;
        Vec3f origin = position + 0.01f * normal;
        if (on_negative) {
            origin = position - 0.01f * normal;
            w = -w;
        }
        bool blocked = false;
        if (negative_mode) {
            blocked = blocked_with_negatives(tree, mesh, negative_start, origin.cast<double>(), w.cast<double>(), hits);
        } else {
            RayHit hit;
            blocked = AABBTree::first_ray_hit(mesh.vertices, mesh.indices, tree, origin.cast<double>(), w.cast<double>(),
                                              hit, ray_epsilon) &&
                      face_normal(mesh, hit.face).dot(w) <= 0.f;
        }
        if (blocked)
            visibility -= blocked_ray_penalty;
    }
    return visibility;
}

} // namespace

float visibility_sample_radius(size_t sample_count, float total_area)
{
    if (!(total_area > 0.f))
        return 0.f;
    const float density = float(sample_count) / total_area;
    const float t = -std::log(0.9f) * density;
    const float q = 4.f / t;
    return float(std::sqrt(double(q) / std::numbers::pi));
}

std::vector<float> raycast_visibility(const AABBTree &tree, const indexed_triangle_set &mesh,
                                      const SurfaceSamples &samples, size_t negative_start)
{
    const std::array<Vec3f, 25> directions = ray_directions();
    std::vector<float> result(samples.positions.size(), 1.f);
    if (!tree.empty())
        tbb::parallel_for(size_t(0), result.size(), [&](size_t s) {
            result[s] = sample_visibility(tree, mesh, negative_start, directions, samples.positions[s], samples.normals[s],
                                          size_t(samples.triangle_indices[s]));
        });
    BOOST_LOG_TRIVIAL(debug) << "SeamPlacer: raycast visibility of " << result.size() << " samples over "
                             << mesh.indices.size() << " triangles: end";
    return result;
}

void build_visibility_model(SeamVisibilityModel &model, indexed_triangle_set parts, indexed_triangle_set negatives,
                            const Transform3d &transformation, const std::function<void()> &cancel_check)
{
    BOOST_LOG_TRIVIAL(debug) << "SeamPlacer: decimate: start";
    collapse_short_edges(parts, occlusion_face_budget);
    collapse_short_edges(negatives, occlusion_face_budget);
    const size_t negative_start = parts.indices.size();
    its_merge(parts, negatives);
    its_transform(parts, transformation, false);
    BOOST_LOG_TRIVIAL(debug) << "SeamPlacer: decimate: end";

    BOOST_LOG_TRIVIAL(debug) << "SeamPlacer: Compute visibility sample points: start";
    model.samples = sample_surface_uniformly(visibility_sample_count, parts);
    model.sample_tree.build(model.samples.positions.size());
    model.sample_radius = visibility_sample_radius(visibility_sample_count, model.samples.total_area);
    BOOST_LOG_TRIVIAL(debug) << "SeamPlacer: Compute visiblity sample points: end";
    cancel_check();
    BOOST_LOG_TRIVIAL(debug) << "SeamPlacer: Mesh sample raidus: " << model.sample_radius;

    BOOST_LOG_TRIVIAL(debug) << "SeamPlacer: build AABB tree: start";
    const AABBTree tree = build_aabb_tree_over_triangles(parts.vertices, parts.indices, 0.f);
    cancel_check();
    BOOST_LOG_TRIVIAL(debug) << "SeamPlacer: build AABB tree: end";

    model.sample_visibility = raycast_visibility(tree, parts, model.samples, negative_start);
    cancel_check();
}

void build_occlusion_model(SeamVisibilityModel &model, const PrintObject &object, const std::function<void()> &cancel_check)
{
    BOOST_LOG_TRIVIAL(debug) << "SeamPlacer: gather occlusion meshes: start";
    indexed_triangle_set parts, negatives;
    for (const ModelVolume *volume : object.model_object()->volumes) {
        const bool is_part = volume->type() == ModelVolumeType::NORMAL_PART;
        if (!is_part && volume->type() != ModelVolumeType::NEGATIVE_PART)
            continue;
        indexed_triangle_set copy = volume->mesh().its;
        its_transform(copy, volume->get_matrix(), false);
        its_merge(is_part ? parts : negatives, copy);
    }
    cancel_check();
    BOOST_LOG_TRIVIAL(debug) << "SeamPlacer: gather occlusion meshes: end";
    build_visibility_model(model, std::move(parts), std::move(negatives), object.centred_transformation(), cancel_check);
}

float candidate_visibility(const SeamVisibilityModel &model, const Vec3f &position)
{
    const float r = model.sample_radius;
    const std::vector<uint64_t> near = model.sample_tree.points_within(position, r);
    if (near.empty())
        return 1.f;
    float weighted = 0.f, total = 0.f;
    for (uint64_t k : near) {
        const Vec3f d = position - model.samples.positions[k];
        const float w = (r - std::abs(model.samples.normals[k].dot(d))) + (r - d.norm());
        weighted += w * model.sample_visibility[k];
        total += w;
    }
    return total > 0.f ? weighted / total : 1.f;
}

} // namespace Zintra
