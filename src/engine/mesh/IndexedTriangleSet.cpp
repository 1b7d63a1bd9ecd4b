#include "mesh/IndexedTriangleSet.hpp"

#include <algorithm>
#include <numeric>

namespace Zintra {

void its_transform(indexed_triangle_set &its, const Transform3d &t, bool fix_left_handed)
{
    for (Vec3f &v : its.vertices)
        v = (t * v.cast<double>()).cast<float>();
    if (fix_left_handed && t.linear().determinant() < 0.)
        for (Vec3i &face : its.indices)
            std::swap(face[0], face[1]);
}

void its_flip_triangles(indexed_triangle_set &its)
{
    for (Vec3i &face : its.indices)
        std::swap(face[1], face[2]);
}

void its_merge(indexed_triangle_set &A, const indexed_triangle_set &B)
{
    const int offset = int(A.vertices.size());
    A.vertices.insert(A.vertices.end(), B.vertices.begin(), B.vertices.end());
    A.indices.reserve(A.indices.size() + B.indices.size());
    for (const Vec3i &face : B.indices)
        A.indices.emplace_back(face + Vec3i(offset, offset, offset));
}

void its_merge(indexed_triangle_set &its, const std::vector<Vec3f> &triangles)
{
    const size_t old_count = its.vertices.size();
    its.vertices.insert(its.vertices.end(), triangles.begin(), triangles.end());
    for (size_t i = old_count; i < its.vertices.size(); i += 3)
        its.indices.emplace_back(int(i), int(i + 1), int(i + 2));
}

void its_merge(indexed_triangle_set &its, const std::vector<Vec3d> &triangles)
{
    std::vector<Vec3f> points;
    points.reserve(triangles.size());
    for (const Vec3d &p : triangles)
        points.emplace_back(p.cast<float>());
    its_merge(its, points);
}

// Applies a renumbering to every face and cuts the vertex list to its new length.
static void renumber_vertices(indexed_triangle_set &its, const std::vector<int> &new_index, size_t new_count, bool shrink_to_fit)
{
    its.vertices.resize(new_count);
    for (Vec3i &face : its.indices)
        for (int k = 0; k < 3; ++k)
            face[k] = new_index[size_t(face[k])];
    if (shrink_to_fit)
        its.vertices.shrink_to_fit();
}

int its_compactify_vertices(indexed_triangle_set &its, bool shrink_to_fit)
{
    const size_t n = its.vertices.size();
    std::vector<int> new_index(n, -1);
    for (const Vec3i &face : its.indices)
        for (int k = 0; k < 3; ++k)
            new_index[size_t(face[k])] = 0;
    size_t w = 0;
    for (size_t j = 0; j < n; ++j)
        if (new_index[j] == 0) {
            if (j > w)
                its.vertices[w] = its.vertices[j];
            new_index[j] = int(w++);
        }
    if (w != n)
        renumber_vertices(its, new_index, w, shrink_to_fit);
    return int(n - w);
}

int its_merge_vertices(indexed_triangle_set &its, bool shrink_to_fit)
{
    const size_t n = its.vertices.size();
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    const auto &v = its.vertices;
    std::sort(order.begin(), order.end(), [&v](int a, int b) {
        const Vec3f &pa = v[size_t(a)], &pb = v[size_t(b)];
        if (pa.x() != pb.x()) return pa.x() < pb.x();
        if (pa.y() != pb.y()) return pa.y() < pb.y();
        if (pa.z() != pb.z()) return pa.z() < pb.z();
        return a < b;
    });
    // mapped_to[j]: the lowest index of j's run of equal vertices, or -1 for that index itself.
    std::vector<int> mapped_to(n, -1);
    for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        while (j < n && v[size_t(order[j])] == v[size_t(order[i])]) {
            mapped_to[size_t(order[j])] = order[i];
            ++j;
        }
        i = j;
    }
    std::vector<int> new_index(n);
    size_t w = 0;
    for (size_t j = 0; j < n; ++j) {
        if (mapped_to[j] == -1) {
            if (j > w)
                its.vertices[w] = its.vertices[j];
            new_index[j] = int(w++);
        } else
            new_index[j] = new_index[size_t(mapped_to[j])];
    }
    if (w != n)
        renumber_vertices(its, new_index, w, shrink_to_fit);
    return int(n - w);
}

int its_remove_degenerate_faces(indexed_triangle_set &its, bool shrink_to_fit)
{
    const size_t old_count = its.indices.size();
    auto last = std::remove_if(its.indices.begin(), its.indices.end(), [](const Vec3i &f) {
        return f[0] == f[1] || f[1] == f[2] || f[0] == f[2];
    });
    its.indices.erase(last, its.indices.end());
    const size_t removed = old_count - its.indices.size();
    if (removed > 0 && shrink_to_fit)
        its.indices.shrink_to_fit();
    return int(removed);
}

float its_volume(const indexed_triangle_set &its)
{
    if (its.empty())
        return 0.f;
    const Vec3f r = its.vertices.front();
    float volume = 0.f;
    for (const Vec3i &face : its.indices) {
        const Vec3f &a = its.vertices[size_t(face[0])], &b = its.vertices[size_t(face[1])], &c = its.vertices[size_t(face[2])];
        Vec3f n = (b - a).cross(c - a);
        const float area = n.norm() * 0.5f;
        if (n.squaredNorm() > 0.f)
            n /= n.norm();
        volume += area * n.dot(a - r) / 3.f;
    }
    return volume;
}

float its_average_edge_length(const indexed_triangle_set &its)
{
    if (its.indices.empty())
        return 0.f;
    double sum = 0.;
    auto length = [](const Vec3f &d) { return std::sqrt(double(d.x()) * d.x() + double(d.y()) * d.y() + double(d.z()) * d.z()); };
    for (const Vec3i &face : its.indices) {
        const Vec3f &a = its.vertices[size_t(face[0])], &b = its.vertices[size_t(face[1])], &c = its.vertices[size_t(face[2])];
        sum += length(b - a) + length(c - a) + length(b - c);
    }
    return float(sum / (3. * double(its.indices.size())));
}

Vec3f triangle_normal(const Vec3f &a, const Vec3f &b, const Vec3f &c)
{
    Vec3f n = (b - a).cross(c - b);
    if (n.squaredNorm() > 0.f)
        n /= n.norm();
    return n;
}

std::vector<Vec3f> its_face_normals(const indexed_triangle_set &its)
{
    std::vector<Vec3f> normals;
    normals.reserve(its.indices.size());
    for (const Vec3i &face : its.indices)
        normals.emplace_back(triangle_normal(its.vertices[size_t(face[0])], its.vertices[size_t(face[1])], its.vertices[size_t(face[2])]));
    return normals;
}

} // namespace Zintra
