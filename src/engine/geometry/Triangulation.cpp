#include "geometry/Triangulation.hpp"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <limits>

namespace Zintra {

namespace {

// Vertex info with a defined value for the vertices the triangulation itself
// inserts where constraints cross.
struct VertexIndex
{
    static constexpr uint32_t none = std::numeric_limits<uint32_t>::max();
    uint32_t value = none;
};

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb     = CGAL::Triangulation_vertex_base_with_info_2<VertexIndex, Kernel>;
using Fb     = CGAL::Constrained_triangulation_face_base_2<Kernel>;
using Tds    = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using CDT    = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds, CGAL::Exact_predicates_tag>;
using Face   = CDT::Face_handle;

bool any_flag(const Face &f) { return f->is_constrained(0) || f->is_constrained(1) || f->is_constrained(2); }

uint32_t index_of(const Face &f, int corner) { return f->vertex(corner)->info().value; }

// Edges of each ring with the running offset: every point paired with its predecessor.
template<typename Index> void append_ring_edges(IndexEdges &edges, size_t offset, size_t n, Index index)
{
    for (size_t i = 0; i < n; ++i) {
        const uint32_t from = index(offset + (i == 0 ? n - 1 : i - 1)), to = index(offset + i);
        if (from != to)
            edges.push_back({ from, to });
    }
}

template<typename Index> IndexEdges expolygon_edges(const ExPolygons &expolygons, Index index)
{
    IndexEdges edges;
    size_t offset = 0;
    auto ring = [&](const Polygon &polygon) {
        append_ring_edges(edges, offset, polygon.size(), index);
        offset += polygon.size();
    };
    for (const ExPolygon &expolygon : expolygons) {
        ring(expolygon.contour);
        for (const Polygon &hole : expolygon.holes)
            ring(hole);
    }
    std::sort(edges.begin(), edges.end());
    return edges;
}

uint32_t identity(size_t i) { return uint32_t(i); }

} // namespace

std::vector<Vec3i> triangulate_constrained(const Points &points, const IndexEdges &edges)
{
    std::vector<std::pair<Kernel::Point_2, VertexIndex>> input;
    input.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        input.emplace_back(Kernel::Point_2(double(points[i].x), double(points[i].y)), VertexIndex{ uint32_t(i) });
    CDT cdt;
    cdt.insert(input.begin(), input.end());

    std::vector<CDT::Vertex_handle> vertex_of(points.size());
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v)
        vertex_of[v->info().value] = v;
    // A repeated point kept the vertex of one of its copies; the others find it by location.
    for (size_t i = 0; i < points.size(); ++i)
        if (vertex_of[i] == CDT::Vertex_handle())
            vertex_of[i] = cdt.insert(input[i].first);

    for (const IndexEdge &e : edges)
        if (vertex_of[e.first] != vertex_of[e.second])
            cdt.insert_constraint(vertex_of[e.first], vertex_of[e.second]);

    // A face right of an outline edge lies outside: clear its marks.
    for (Face f : cdt.finite_face_handles())
        for (int i = 0; i < 3; ++i)
            if (f->is_constrained(i) &&
                std::binary_search(edges.begin(), edges.end(), IndexEdge{ index_of(f, (i + 2) % 3), index_of(f, (i + 1) % 3) })) {
                for (int k = 0; k < 3; ++k)
                    f->set_constraint(k, false);
                break;
            }

    // Fill inward from the faces still marked; marked edges stop the fill.
    std::vector<Face> stack;
    for (Face start : cdt.finite_face_handles()) {
        if (!any_flag(start))
            continue;
        stack.push_back(start);
        while (!stack.empty()) {
            const Face g = stack.back();
            stack.pop_back();
            for (int k = 0; k < 3; ++k) {
                if (g->is_constrained(k))
                    continue;
                g->set_constraint(k, true);
                const Face t   = g->neighbor(k);
                const bool had = any_flag(t);
                t->set_constraint(t->index(g), true);
                if (!had)
                    stack.push_back(t);
            }
        }
    }

    std::vector<Vec3i> out;
    for (Face f : cdt.finite_face_handles()) {
        if (!any_flag(f))
            continue;
        const uint32_t a = index_of(f, 0), b = index_of(f, 1), c = index_of(f, 2);
        if (a == VertexIndex::none || b == VertexIndex::none || c == VertexIndex::none)
            continue;
        out.emplace_back(int32_t(a), int32_t(b), int32_t(c));
    }
    return out;
}

std::vector<Vec3i> triangulate_outline(const Polygon &polygon) { return triangulate_outline(Polygons{ polygon }); }

std::vector<Vec3i> triangulate_outline(const Polygons &polygons)
{
    Points     points;
    IndexEdges edges;
    for (const Polygon &polygon : polygons) {
        append_ring_edges(edges, points.size(), polygon.size(), identity);
        points.insert(points.end(), polygon.points.begin(), polygon.points.end());
    }
    std::sort(edges.begin(), edges.end());
    return triangulate_constrained(points, edges);
}

std::vector<Vec3i> triangulate_outline(const ExPolygon &expolygon) { return triangulate_outline(ExPolygons{ expolygon }); }

std::vector<Vec3i> triangulate_outline(const ExPolygons &expolygons)
{
    const Points points     = collect_points(expolygons);
    const Points duplicates = collect_duplicate_points(points);
    if (duplicates.empty())
        return triangulate_outline(expolygons, points);
    const std::vector<uint32_t> map = merge_duplicate_indices(points, duplicates);
    std::vector<Vec3i> out = triangulate_outline(expolygons, points, map);
    std::vector<uint32_t> inverse(map.empty() ? 0 : *std::max_element(map.begin(), map.end()) + 1);
    for (size_t i = 0; i < map.size(); ++i)
        inverse[map[i]] = uint32_t(i);
    for (Vec3i &t : out)
        for (int k = 0; k < 3; ++k)
            t[k] = int32_t(inverse[size_t(t[k])]);
    return out;
}

std::vector<Vec3i> triangulate_outline(const ExPolygons &expolygons, const Points &points)
{
    return triangulate_constrained(points, expolygon_edges(expolygons, identity));
}

std::vector<Vec3i> triangulate_outline(const ExPolygons &expolygons, const Points &points, const std::vector<uint32_t> &index_map)
{
    if (index_map.empty())
        return {};
    Points distinct(size_t(*std::max_element(index_map.begin(), index_map.end())) + 1);
    for (size_t i = 0; i < index_map.size() && i < points.size(); ++i)
        distinct[index_map[i]] = points[i];
    return triangulate_constrained(distinct, expolygon_edges(expolygons, [&index_map](size_t i) { return index_map[i]; }));
}

std::vector<uint32_t> merge_duplicate_indices(const Points &points, const Points &duplicates)
{
    constexpr uint32_t unset = std::numeric_limits<uint32_t>::max();
    std::vector<uint32_t> slot(duplicates.size(), unset);
    std::vector<uint32_t> map;
    map.reserve(points.size());
    uint32_t counter = 0;
    for (const Point &p : points) {
        const auto it = std::lower_bound(duplicates.begin(), duplicates.end(), p);
        if (it != duplicates.end() && *it == p) {
            uint32_t &s = slot[size_t(it - duplicates.begin())];
            if (s == unset)
                s = counter++;
            map.push_back(s);
        } else {
            map.push_back(counter++);
        }
    }
    return map;
}

} // namespace Zintra
