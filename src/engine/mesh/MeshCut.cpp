#include "mesh/MeshCut.hpp"

#include "geometry/Tesselate.hpp"
#include "mesh/MeshConnectivity.hpp"
#include "mesh/SlicedLineChaining.hpp"

#include <boost/log/trivial.hpp>

#include <algorithm>
#include <cmath>

namespace Zintra {

namespace {

constexpr float ON_PLANE = 0.001f;

bool near(const Vec3f &a, const Vec3f &b)
{
    return std::abs(a.x() - b.x()) <= ON_PLANE && std::abs(a.y() - b.y()) <= ON_PLANE && std::abs(a.z() - b.z()) <= ON_PLANE;
}

// What one side collects while facets are placed.
struct CutSide
{
    indexed_triangle_set *mesh;
    FacetSliceLines       lines;
    std::vector<int>      cut_vertices;

    void add_whole_face(const Vec3i &face)
    {
        if (mesh)
            mesh->indices.push_back(face);
    }
    void add_face(int a, int b, int c)
    {
        if (mesh && a != b && b != c && a != c)
            mesh->indices.emplace_back(a, b, c);
    }
    // The index of point p on this side: an existing corner, or a new cut vertex.
    int add_point(const Vec3f &p, int existing)
    {
        if (existing >= 0 || !mesh)
            return existing;
        const int index = int(mesh->vertices.size());
        mesh->vertices.push_back(p);
        cut_vertices.push_back(index);
        return index;
    }
};

Vec3f to_mm(const Point &p, float z) { return Vec3f(float(double(p.x) * mm_per_unit), float(double(p.y) * mm_per_unit), z); }

// Splits a facet crossing the plane into triangles on both sides.
void split_facet(const FacetCorners &c, const Vec3i &face, const Vec3i &edge_ids, const FacetSliceLine &line, float z,
                 CutSide &upper, CutSide &lower)
{
    auto on_plane = [z](const Vec3f &v) { return std::abs(v.z() - z) <= ON_PLANE; };
    int first_choice, alternative = -1;
    if (on_plane(c[0])) {
        first_choice = z < c[1].z() ? 1 : 2;
        alternative = 3 - first_choice;
    } else if (on_plane(c[1])) {
        first_choice = z < c[2].z() ? 2 : 0;
        alternative = 2 - first_choice;
    } else if (on_plane(c[2])) {
        first_choice = c[0].z() > z ? 0 : 1;
        alternative = 1 - first_choice;
    } else {
        auto above = [z](const Vec3f &v) { return z < v.z(); };
        first_choice = above(c[0]) == above(c[1]) ? 2 : above(c[1]) != above(c[2]) ? 1 : 0;
    }
    int isolated = -1;
    Point p01, p20;
    for (int candidate : {first_choice, alternative}) {
        if (candidate < 0)
            continue;
        if (edge_ids[candidate] == line.a_edge) {
            p01 = line.a;
            p20 = line.b;
        } else if (edge_ids[candidate] == line.b_edge) {
            p01 = line.b;
            p20 = line.a;
        } else
            continue;
        isolated = candidate;
        break;
    }
    if (isolated < 0) {
        BOOST_LOG_TRIVIAL(trace) << "cut_mesh:error:could not find isolated_vertex";
        return;
    }
    const int k0 = isolated, k1 = (k0 + 1) % 3, k2 = (k0 + 2) % 3;
    const int iv0 = face[k0], iv1 = face[k1], iv2 = face[k2];
    const Vec3f &w0 = c[size_t(k0)], &w1 = c[size_t(k1)], &w2 = c[size_t(k2)];
    const Vec3f a = to_mm(p01, z), b = to_mm(p20, z);
    const int snap01 = near(a, w1) ? iv1 : near(a, w0) ? iv0 : near(a, w2) ? iv2 : -1;
    const int snap20 = near(b, w2) ? iv2 : near(b, w0) ? iv0 : near(b, w1) ? iv1 : -1;
    const bool new01 = snap01 < 0, new20 = snap20 < 0;
    const int u01 = upper.add_point(a, snap01), l01 = lower.add_point(a, snap01);
    const int u20 = upper.add_point(b, snap20), l20 = lower.add_point(b, snap20);
    // The isolated corner's side gets the tip of the facet, the other side the rest.
    const bool w0_above = w0.z() > z;
    CutSide &tip = w0_above ? upper : lower, &rest = w0_above ? lower : upper;
    const int t01 = w0_above ? u01 : l01, t20 = w0_above ? u20 : l20;
    const int r01 = w0_above ? l01 : u01, r20 = w0_above ? l20 : u20;
    if (new01 && new20) {
        tip.add_face(iv0, t01, t20);
        rest.add_face(iv1, iv2, r01);
        rest.add_face(iv2, r20, r01);
    } else if (new01) {
        tip.add_face(iv0, t01, iv2);
        rest.add_face(iv1, iv2, r01);
    } else if (new20) {
        tip.add_face(iv0, iv1, t20);
        rest.add_face(iv1, iv2, r20);
    }
}

struct CapRecord
{
    float x, y;
    int   index;
};

bool same(float a, float b) { return std::abs(double(a) - double(b)) <= 1e-8; }

bool record_less(const CapRecord &l, const CapRecord &r)
{
    if (!same(l.x, r.x))
        return l.x < r.x;
    if (!same(l.y, r.y))
        return l.y < r.y;
    return l.index < r.index;
}

bool near_xy(const CapRecord &r, float x, float y) { return std::abs(r.x - x) <= ON_PLANE && std::abs(r.y - y) <= ON_PLANE; }

// The vertex of a cap corner: an on-plane mesh vertex, a cut vertex, a cap
// vertex added before, or a new one.
int cap_vertex(indexed_triangle_set &side, const Vec3f &p, const OnPlaneVertices &on_plane,
               const std::vector<CapRecord> &records, size_t first_new)
{
    for (const auto &[index, position] : on_plane)
        if (near(position, p))
            return index;
    const auto from = std::lower_bound(records.begin(), records.end(), CapRecord{p.x(), p.y(), std::numeric_limits<int>::min()},
                                       [](const CapRecord &l, const CapRecord &r) {
                                           return !same(l.x, r.x) ? l.x < r.x : !same(l.y, r.y) && l.y < r.y;
                                       });
    for (auto it = from; it != records.end(); ++it)
        if (near_xy(*it, p.x(), p.y()))
            return it->index;
    for (auto it = from; it != records.begin();)
        if (--it; near_xy(*it, p.x(), p.y()))
            return it->index;
    for (size_t v = first_new; v < side.vertices.size(); ++v)
        if (side.vertices[v] == p)
            return int(v);
    side.vertices.push_back(p);
    return int(side.vertices.size()) - 1;
}

} // namespace

void close_cut_side(indexed_triangle_set &side, FacetSliceLines &lines, std::vector<int> &cut_vertices,
                    size_t input_vertex_count, float z, bool close_caps, bool downward_caps,
                    const OnPlaneVertices &on_plane)
{
    std::sort(cut_vertices.begin(), cut_vertices.end());
    cut_vertices.erase(std::unique(cut_vertices.begin(), cut_vertices.end()), cut_vertices.end());
    std::vector<CapRecord> sorted;
    sorted.reserve(cut_vertices.size());
    for (int v : cut_vertices)
        sorted.push_back({side.vertices[size_t(v)].x(), side.vertices[size_t(v)].y(), v});
    std::sort(sorted.begin(), sorted.end(), record_less);

    // Coincident cut vertices merge into the first of their group; the input's own never move.
    const size_t m = input_vertex_count;
    std::vector<int> remap(side.vertices.size() - std::min(m, side.vertices.size()), -1);
    std::vector<CapRecord> records;
    for (size_t r = 0; r < sorted.size();) {
        const CapRecord &start = sorted[r];
        records.push_back(start);
        size_t next = r;
        for (; next < sorted.size() && (next == r || near_xy(sorted[next], start.x, start.y)); ++next)
            if (size_t(sorted[next].index) >= m)
                remap[size_t(sorted[next].index) - m] = start.index;
        r = next;
    }
    for (size_t f = 0; f < side.indices.size();) {
        Vec3i &face = side.indices[f];
        for (int k = 0; k < 3; ++k)
            if (size_t(face[k]) >= m && remap[size_t(face[k]) - m] != -1)
                face[k] = remap[size_t(face[k]) - m];
        if (face[0] == face[1] || face[1] == face[2] || face[0] == face[2]) {
            face = side.indices.back();
            side.indices.pop_back();
        } else
            ++f;
    }

    if (close_caps) {
        const size_t first_new = side.vertices.size();
        const ExPolygons islands = loops_to_expolygons_by_nesting(lines);
        const std::vector<Vec3d> triangles = tessellate_expolygons_at_height(islands, z, downward_caps);
        for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
            int corner[3];
            for (int k = 0; k < 3; ++k)
                corner[k] = cap_vertex(side, triangles[t + size_t(k)].cast<float>(), on_plane, records, first_new);
            if (corner[0] != corner[1] && corner[1] != corner[2] && corner[0] != corner[2])
                side.indices.emplace_back(corner[0], corner[1], corner[2]);
        }
    }
    its_compactify_vertices(side, true);
}

void cut_mesh(const indexed_triangle_set &mesh, float z, indexed_triangle_set *upper, indexed_triangle_set *lower,
              bool close_caps)
{
    if (!upper && !lower)
        return;
    BOOST_LOG_TRIVIAL(trace) << "cut_mesh - slicing object";
    for (indexed_triangle_set *out : {upper, lower})
        if (out) {
            out->clear();
            out->vertices = mesh.vertices;
            out->indices.reserve(mesh.indices.size());
        }
    const std::vector<Vec3i> edge_ids = its_face_edge_ids(mesh);
    CutSide up{upper, {}, {}}, down{lower, {}, {}};
    OnPlaneVertices on_plane;

    for (size_t f = 0; f < mesh.indices.size(); ++f) {
        const Vec3i &face = mesh.indices[f];
        const FacetCorners c{mesh.vertices[size_t(face[0])], mesh.vertices[size_t(face[1])], mesh.vertices[size_t(face[2])]};
        const float min_z = std::min({c[0].z(), c[1].z(), c[2].z()});
        const float max_z = std::max({c[0].z(), c[1].z(), c[2].z()});
        for (int k = 0; k < 3; ++k)
            if (std::abs(c[size_t(k)].z() - z) <= ON_PLANE)
                on_plane.emplace(face[k], c[size_t(k)]);
        const int lowest = std::abs(c[1].z() - min_z) <= ON_PLANE ? 1 : std::abs(c[2].z() - min_z) <= ON_PLANE ? 2 : 0;

        FacetSliceLine line;
        if (double(z) > double(min_z) - 1e-4 && double(z) < double(max_z) + 1e-4) {
            FacetCorners scaled;
            for (size_t k = 0; k < 3; ++k)
                scaled[k] = Vec3f(float(double(c[k].x()) / mm_per_unit), float(double(c[k].y()) / mm_per_unit), c[k].z());
            const bool flat = std::abs(min_z - max_z) <= ON_PLANE;
            if (intersect_facet_with_plane_tolerant(z, scaled, face, edge_ids[f], lowest, flat, line) != FacetHit::Miss) {
                auto record_edge = [&line](CutSide &side) {
                    side.lines.push_back(line);
                    side.cut_vertices.push_back(line.a_vertex);
                    side.cut_vertices.push_back(line.b_vertex);
                };
                if (line.kind == FacetLineKind::UpperEdge)
                    record_edge(down);
                else if (line.kind == FacetLineKind::LowerEdge)
                    record_edge(up);
                else if (line.kind == FacetLineKind::Crossing) {
                    up.lines.push_back(line);
                    down.lines.push_back(line);
                }
            }
        }
        if (z < min_z || (std::abs(min_z - z) <= ON_PLANE && z < max_z))
            up.add_whole_face(face);
        else if (max_z < z || (std::abs(max_z - z) <= ON_PLANE && min_z < z))
            down.add_whole_face(face);
        else if (min_z < z && z < max_z)
            split_facet(c, face, edge_ids[f], line, z, up, down);
    }
    if (upper)
        close_cut_side(*upper, up.lines, up.cut_vertices, mesh.vertices.size(), z, close_caps, true, on_plane);
    if (lower)
        close_cut_side(*lower, down.lines, down.cut_vertices, mesh.vertices.size(), z, close_caps, false, on_plane);
}

} // namespace Zintra
