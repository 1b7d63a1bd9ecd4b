#include "mesh/AABBTree.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

namespace Zintra {

void AABBTree::Box::extend(const Box &other)
{
    min = min.cwiseMin(other.min);
    max = max.cwiseMax(other.max);
}

bool AABBTree::Box::contains(const Vec3d &p) const { return contains(Vec3f(p.cast<float>())); }

bool AABBTree::Box::contains(const Vec3f &p) const { return (p.array() >= min.array()).all() && (p.array() <= max.array()).all(); }

float AABBTree::Box::squared_exterior_distance(const Vec3d &p) const { return squared_exterior_distance(Vec3f(p.cast<float>())); }

float AABBTree::Box::squared_exterior_distance(const Vec3f &p) const
{
    const Vec3f outside = (min - p).cwiseMax(p - max).cwiseMax(0.f);
    return outside.squaredNorm();
}

bool face_has_valid_vertices(const std::vector<Vec3f> &vertices, const Vec3i &face)
{
    const auto n = int64_t(vertices.size());
    return face.minCoeff() >= 0 && int64_t(face.maxCoeff()) < n;
}

AABBTree build_aabb_tree_over_triangles(const std::vector<Vec3f> &vertices, const std::vector<Vec3i> &faces, float epsilon)
{
    std::vector<AABBTree::BuildInput> input;
    input.reserve(faces.size());
    const float third = 1.f / 3.f;
    for (size_t i = 0; i < faces.size(); ++i) {
        const Vec3i &f = faces[i];
        if (!face_has_valid_vertices(vertices, f))
            continue;
        const Vec3f &p0 = vertices[f[0]], &p1 = vertices[f[1]], &p2 = vertices[f[2]];
        AABBTree::BuildInput record{uint64_t(i), {}, (p0 + p1 + p2) * third};
        record.box.min = p0.cwiseMin(p1).cwiseMin(p2) - Vec3f::Constant(epsilon);
        record.box.max = p0.cwiseMax(p1).cwiseMax(p2) + Vec3f::Constant(epsilon);
        input.push_back(record);
    }
    AABBTree tree;
    tree.build(input);
    return tree;
}

void AABBTree::build(std::vector<BuildInput> &input)
{
    m_nodes.clear();
    if (!input.empty()) {
        const size_t leaves = std::bit_ceil(input.size());
        m_nodes.assign(2 * leaves - 1, Node{});
        build_node(input, 0, 0, input.size() - 1);
    }
    input.clear();
}

void AABBTree::build_node(std::vector<BuildInput> &input, size_t node, size_t left, size_t right)
{
    if (left == right) {
        m_nodes[node] = {input[left].idx, input[left].box};
        return;
    }
    Box box;
    for (size_t i = left; i <= right; ++i)
        box.extend(input[i].box);
    // Longest side; ties go to the lower axis.
    const Vec3f size = box.max - box.min;
    const int axis = (size.z() > size.x() && size.z() > size.y()) ? 2 : (size.y() > size.x() ? 1 : 0);
    const size_t centre = (left + right) / 2;
    partition_by_centroid(input, axis, left, right, centre);
    m_nodes[node] = {inner, box};
    build_node(input, 2 * node + 1, left, centre);
    build_node(input, 2 * node + 2, centre + 1, right);
}

void AABBTree::partition_by_centroid(std::vector<BuildInput> &input, int axis, size_t left, size_t right, size_t k)
{
    auto coord = [&](size_t i) { return input[i].centroid[axis]; };
    auto swap_records = [&](size_t i, size_t j) { std::swap(input[i], input[j]); };
    while (left < right) {
        const size_t centre = (left + right) / 2;
        if (coord(left) > coord(centre))
            swap_records(left, centre);
        if (coord(left) > coord(right))
            swap_records(left, right);
        if (coord(centre) > coord(right))
            swap_records(centre, right);
        if (right <= left + 2)
            return;
        swap_records(centre, right - 1);
        const float pivot = coord(right - 1);
        // Records left (not greater) and right - 1 (the pivot) stop both scans.
        size_t i = left, j = right - 1;
        for (;;) {
            while (coord(++i) < pivot) {}
            while (coord(--j) > pivot) {}
            if (i >= j)
                break;
            swap_records(i, j);
        }
        swap_records(i, right - 1);
        if (k < i)
            right = i - 1;
        else if (k > i)
            left = i + 1;
        else
            return;
    }
}

Vec3d closest_point_on_triangle(const Vec3d &p, const Vec3d &a, const Vec3d &b, const Vec3d &c)
{
    const Vec3d ab = b - a, ac = c - a, ap = p - a;
    const double d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0. && d2 <= 0.)
        return a;
    const Vec3d bp = p - b;
    const double d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0. && d4 <= d3)
        return b;
    const double vc = d1 * d4 - d3 * d2;
    // A degenerate edge ab has no region of its own.
    if (a != b && vc <= 0. && d1 >= 0. && d3 <= 0.)
        return a + ab * (d1 / (d1 - d3));
    const Vec3d cp = p - c;
    const double d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0. && d5 <= d6)
        return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0. && d2 >= 0. && d6 <= 0.)
        return a + ac * (d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0. && d4 - d3 >= 0. && d5 - d6 >= 0.)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const double s = 1. / (va + vb + vc);
    return a + ab * (vb * s) + ac * (vc * s);
}

bool intersect_ray_triangle(const Vec3d &origin, const Vec3d &direction, const Vec3f &a, const Vec3f &b, const Vec3f &c,
                            double &t, double &u, double &v, double epsilon)
{
    const Vec3d ad = a.cast<double>();
    const Vec3d e1 = b.cast<double>() - ad, e2 = c.cast<double>() - ad;
    const Vec3d p = direction.cross(e2);
    const double det = e1.dot(p);
    const Vec3d s = origin - ad;
    const Vec3d q = s.cross(e1);
    double uu, vv;
    if (det > epsilon) {
        uu = s.dot(p);
        if (uu < 0. || uu > det)
            return false;
        vv = direction.dot(q);
        if (vv < 0. || uu + vv > det)
            return false;
    } else if (det < -epsilon) {
        uu = s.dot(p);
        if (uu > 0. || uu < det)
            return false;
        vv = direction.dot(q);
        if (vv > 0. || uu + vv < det)
            return false;
    } else
        return false;
    const double r = 1. / det;
    t = e2.dot(q) * r;
    u = uu * r;
    v = vv * r;
    return true;
}

bool intersect_ray_box(const Vec3d &origin, const Vec3d &inv_direction, Vec3d box_min, Vec3d box_max, double t0, double t1)
{
    for (int axis = 0; axis < 2; ++axis)
        if (inv_direction[axis] < 0.)
            std::swap(box_min[axis], box_max[axis]);
    double tmin = (box_min.x() - origin.x()) * inv_direction.x();
    const double tymax = (box_max.y() - origin.y()) * inv_direction.y();
    if (tmin > tymax)
        return false;
    const double tymin = (box_min.y() - origin.y()) * inv_direction.y();
    double tmax = (box_max.x() - origin.x()) * inv_direction.x();
    if (tymin > tmax)
        return false;
    tmin = std::max(tmin, tymin);
    tmax = std::min(tmax, tymax);
    if (inv_direction.z() < 0.)
        std::swap(box_min.z(), box_max.z());
    const double tzmin = (box_min.z() - origin.z()) * inv_direction.z();
    if (tzmin > tmax)
        return false;
    const double tzmax = (box_max.z() - origin.z()) * inv_direction.z();
    if (tmin > tzmax)
        return false;
    return std::max(tmin, tzmin) < t1 && std::min(tmax, tzmax) > t0;
}

namespace {

bool ray_crosses_node(const RayQuery &query, const AABBTree::Node &node, double t1)
{
    return intersect_ray_box(query.origin, query.inv_direction, node.box.min.cast<double>(), node.box.max.cast<double>(), 0., t1);
}

// The leaf's face hit at some t > 0, if any.
bool hit_leaf(const RayQuery &query, const AABBTree::Node &node, RayHit &hit)
{
    const Vec3i &f = query.faces[node.idx];
    double t, u, v;
    if (!intersect_ray_triangle(query.origin, query.direction, query.vertices[f[0]], query.vertices[f[1]],
                                query.vertices[f[2]], t, u, v, query.epsilon) || !(t > 0.))
        return false;
    hit = {int32_t(node.idx), -1, float(u), float(v), float(t)};
    return true;
}

} // namespace

double AABBTree::nearest_face_recursive(const MeshQuery &query, size_t node_idx, double lower_bound, double upper_bound,
                                        size_t &face, Vec3d &closest) const
{
    if (upper_bound < lower_bound)
        return lower_bound;
    // Nodes still to look at, each with its box distance from when it was
    // pushed; a depth-first walk keeps at most one pending sibling per level.
    struct Pending
    {
        size_t node;
        float  distance;
    };
    std::array<Pending, 2 * 64 + 1> stack;
    size_t size = 0;
    stack[size++] = {node_idx, 0.f};
    const Vec3f origin = query.origin.cast<float>();
    while (size > 0 && !(upper_bound < lower_bound)) {
        const Pending pending = stack[--size];
        // A box no nearer than the best face cannot hold a better one.
        if (!(pending.distance < upper_bound))
            continue;
        const Node &node = m_nodes[pending.node];
        if (node.is_leaf()) {
            const Vec3i &f = query.faces[node.idx];
            const Vec3d c = closest_point_on_triangle(query.origin, query.vertices[f[0]].cast<double>(),
                                                      query.vertices[f[1]].cast<double>(), query.vertices[f[2]].cast<double>());
            const double d = (c - query.origin).squaredNorm();
            if (d < upper_bound) {
                face        = size_t(node.idx);
                closest     = c;
                upper_bound = d;
            }
            continue;
        }
        if (node.idx == npos)
            continue;
        const size_t left = 2 * pending.node + 1, right = left + 1;
        const Box &left_box = m_nodes[left].box, &right_box = m_nodes[right].box;
        const float dl = left_box.squared_exterior_distance(origin), dr = right_box.squared_exterior_distance(origin);
        const bool in_left = left_box.contains(origin), in_right = right_box.contains(origin);
        const bool left_first = in_left || (!in_right && dl < dr);
        const Pending first = left_first ? Pending{left, dl} : Pending{right, dr};
        const Pending second = left_first ? Pending{right, dr} : Pending{left, dl};
        if (second.distance < upper_bound)
            stack[size++] = second;
        if (first.distance < upper_bound)
            stack[size++] = first;
    }
    return upper_bound;
}

bool AABBTree::first_ray_hit_recursive(const RayQuery &query, size_t node_idx, double limit, RayHit &hit) const
{
    const Node &node = m_nodes[node_idx];
    if (!ray_crosses_node(query, node, limit))
        return false;
    if (node.is_leaf())
        return hit_leaf(query, node, hit);
    bool found = false;
    RayHit child_hit;
    if (first_ray_hit_recursive(query, 2 * node_idx + 1, limit, child_hit) && child_hit.t < limit) {
        hit   = child_hit;
        limit = child_hit.t;
        found = true;
    }
    if (first_ray_hit_recursive(query, 2 * node_idx + 2, limit, child_hit) && child_hit.t < limit) {
        hit   = child_hit;
        found = true;
    }
    return found;
}

bool AABBTree::first_ray_hit(const std::vector<Vec3f> &vertices, const std::vector<Vec3i> &faces, const AABBTree &tree,
                             const Vec3d &origin, const Vec3d &direction, RayHit &hit, double epsilon)
{
    if (tree.empty())
        return false;
    const RayQuery query{{vertices, faces, origin}, direction, direction.cwiseInverse(), epsilon};
    return tree.first_ray_hit_recursive(query, 0, std::numeric_limits<double>::infinity(), hit);
}

bool AABBTree::has_triangle_within(const std::vector<Vec3f> &vertices, const std::vector<Vec3i> &faces,
                                   const AABBTree &tree, const Vec3d &point, double max_squared_distance)
{
    if (tree.empty())
        return false;
    size_t face = 0;
    Vec3d closest = Vec3d::Constant(std::numeric_limits<double>::quiet_NaN());
    tree.nearest_face_recursive(MeshQuery{vertices, faces, point}, 0, 0., max_squared_distance, face, closest);
    return closest.allFinite();
}

bool AABBTree::all_ray_hits(const std::vector<Vec3f> &vertices, const std::vector<Vec3i> &faces, const AABBTree &tree,
                            const Vec3d &origin, const Vec3d &direction, std::vector<RayHit> &hits, double epsilon)
{
    hits.clear();
    hits.reserve(8);
    if (tree.empty())
        return false;
    const RayQuery query{{vertices, faces, origin}, direction, direction.cwiseInverse(), epsilon, &hits};
    tree.all_ray_hits_recursive(query, 0);
    std::sort(hits.begin(), hits.end(), [](const RayHit &a, const RayHit &b) { return a.t < b.t; });
    return !hits.empty();
}

void AABBTree::all_ray_hits_recursive(const RayQuery &query, size_t node_idx) const
{
    const Node &node = m_nodes[node_idx];
    if (!ray_crosses_node(query, node, std::numeric_limits<double>::infinity()))
        return;
    if (node.is_leaf()) {
        RayHit hit;
        if (hit_leaf(query, node, hit))
            query.hits->push_back(hit);
        return;
    }
    all_ray_hits_recursive(query, 2 * node_idx + 1);
    all_ray_hits_recursive(query, 2 * node_idx + 2);
}

} // namespace Zintra
