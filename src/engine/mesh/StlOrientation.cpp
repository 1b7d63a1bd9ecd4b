#include "mesh/StlOrientation.hpp"

#include <cmath>

namespace {

bool agree(const stl_vertex &a, const stl_vertex &b)
{
    return std::abs(a.x() - b.x()) < 0.001f && std::abs(a.y() - b.y()) < 0.001f && std::abs(a.z() - b.z()) < 0.001f;
}

} // namespace

stl_vertex stl_unit_or_zero(const stl_vertex &v)
{
    const double length = std::sqrt(double(v.x()) * v.x() + double(v.y()) * v.y() + double(v.z()) * v.z());
    if (length < 1e-12)
        return stl_vertex::Zero();
    return v * float(1. / length);
}

stl_vertex stl_computed_normal(const stl_triangle &facet)
{
    return stl_unit_or_zero((facet.corners[1] - facet.corners[0]).cross(facet.corners[2] - facet.corners[0]));
}

bool stl_classify_normal(stl_mesh &mesh, int facet, bool fix)
{
    stl_triangle &f = mesh.facets[size_t(facet)];
    const stl_vertex n = stl_computed_normal(f);
    if (agree(n, f.normal)) {
        f.normal = n;
        return false;
    }
    const stl_vertex t = stl_unit_or_zero(f.normal);
    const bool backwards = !agree(n, t) && agree(n, -t);
    if (fix) {
        f.normal = n;
        ++mesh.stats.fixed_normals;
    }
    return backwards;
}

void stl_flip_facet(stl_mesh &mesh, int facet)
{
    ++mesh.stats.facets_reversed;
    stl_adjacency &own = mesh.links[size_t(facet)];
    const std::array<int32_t, 3> neighbour = own.neighbour;
    const std::array<int8_t, 3> far_corner = own.far_corner;
    std::swap(mesh.facets[size_t(facet)].corners[0], mesh.facets[size_t(facet)].corners[1]);

    static constexpr int shift[3] = {3, 4, 2};
    for (int k = 0; k < 3; ++k) {
        const int m = neighbour[size_t(k)];
        if (m < 0 || size_t(m) >= mesh.links.size() || far_corner[size_t(k)] < 0)
            continue;
        int8_t &back = mesh.links[size_t(m)].far_corner[size_t((far_corner[size_t(k)] + 1) % 3)];
        back = int8_t((back + shift[k]) % 6);
    }
    own.neighbour  = {neighbour[0], neighbour[2], neighbour[1]};
    own.far_corner = {far_corner[0], far_corner[2], far_corner[1]};
    for (int8_t &f : own.far_corner)
        f = int8_t((f + 3) % 6);
}

void stl_flip_all_facets(stl_mesh &mesh)
{
    for (int i = 0; i < int(mesh.stats.number_of_facets); ++i) {
        stl_flip_facet(mesh, i);
        mesh.facets[size_t(i)].normal = stl_computed_normal(mesh.facets[size_t(i)]);
    }
}

void stl_orient_facets(stl_mesh &mesh)
{
    const int n = int(mesh.stats.number_of_facets);
    if (n == 0)
        return;
    std::vector<char> reached(size_t(n), 0);
    std::vector<int> to_visit;
    std::vector<int> reversed;
    int reached_count = 0;
    int current = 0;
    int lowest_unreached = 0;

    auto start_part = [&](int facet) {
        if (stl_classify_normal(mesh, facet, false)) {
            stl_flip_facet(mesh, facet);
            reversed.push_back(facet);
        }
        reached[size_t(facet)] = 1;
        ++reached_count;
        current = facet;
    };
    // Each facet pushes neighbours only while they are unreached, and a facet
    // is reached when first popped, so the walk is bounded by 3 pushes per facet.
    start_part(0);
    for (;;) {
        for (int j = 0; j < 3; ++j) {
            const int m = mesh.links[size_t(current)].neighbour[size_t(j)];
            if (m < 0 || m >= n)
                continue;
            if (mesh.links[size_t(current)].far_corner[size_t(j)] > 2) {
                if (reached[size_t(m)]) {
                    for (auto it = reversed.rbegin(); it != reversed.rend(); ++it)
                        stl_flip_facet(mesh, *it);
                    return;
                }
                stl_flip_facet(mesh, m);
                reversed.push_back(m);
            }
            if (!reached[size_t(m)])
                to_visit.push_back(m);
        }
        if (!to_visit.empty()) {
            current = to_visit.back();
            to_visit.pop_back();
            if (!reached[size_t(current)]) {
                reached[size_t(current)] = 1;
                ++reached_count;
            }
            continue;
        }
        ++mesh.stats.number_of_parts;
        if (reached_count >= n)
            return;
        while (reached[size_t(lowest_unreached)])
            ++lowest_unreached;
        start_part(lowest_unreached);
    }
}

void stl_refresh_normals(stl_mesh &mesh)
{
    for (int i = 0; i < int(mesh.stats.number_of_facets); ++i)
        stl_classify_normal(mesh, i, true);
}

float stl_facet_area(const stl_triangle &facet)
{
    Zintra::Vec3d sum = Zintra::Vec3d::Zero();
    for (int i = 0; i < 3; ++i)
        sum += facet.corners[size_t(i)].cast<double>().cross(facet.corners[size_t((i + 1) % 3)].cast<double>());
    return 0.5f * stl_computed_normal(facet).dot(sum.cast<float>());
}

void stl_compute_volume(stl_mesh &mesh)
{
    float volume = 0.f;
    if (mesh.stats.number_of_facets > 0) {
        const stl_vertex p0 = mesh.facets[0].corners[0];
        for (uint32_t i = 0; i < mesh.stats.number_of_facets; ++i) {
            const stl_triangle &f = mesh.facets[i];
            const float height = f.normal.dot(f.corners[0] - p0);
            volume += stl_facet_area(f) * height / 3.f;
        }
    }
    mesh.stats.volume = volume;
    if (volume < 0.f) {
        stl_flip_all_facets(mesh);
        mesh.stats.volume = -volume;
    }
}
