#include "mesh/MeshSlabs.hpp"

#include "clipping/ClipperUtils.hpp"
#include "mesh/MeshConnectivity.hpp"
#include "mesh/SlicedLineChaining.hpp"

#include <boost/log/trivial.hpp>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <cmath>
#include <memory>

namespace Zintra {

namespace {

constexpr size_t CANCEL_MASK = 0xFFFF;

// Facing from the projected winding; 128-bit so that coordinates of any
// size in integer units cannot overflow the cross product.
FacetFacing facet_facing(const FacetCorners &c, bool mirrored)
{
    if (!is_convertible_for_slicing(c[0]) || !is_convertible_for_slicing(c[1]) || !is_convertible_for_slicing(c[2]))
        return FacetFacing::Sideways;
    const __int128 ax = int64_t(c[0].x()), ay = int64_t(c[0].y());
    const __int128 bx = int64_t(c[1].x()), by = int64_t(c[1].y());
    const __int128 cx = int64_t(c[2].x()), cy = int64_t(c[2].y());
    const __int128 d = (bx - ax) * (cy - by) - (cx - bx) * (by - ay);
    if (d != 0)
        return (d > 0) != mirrored ? FacetFacing::Upward : FacetFacing::Downward;
    return c[0] == c[1] || c[1] == c[2] || c[0] == c[2] ? FacetFacing::Degenerate : FacetFacing::Sideways;
}

bool projected(FacetFacing facing, SlabDirection direction)
{
    return facing == FacetFacing::Degenerate ||
           facing == (direction == SlabDirection::Top ? FacetFacing::Upward : FacetFacing::Downward);
}

FacetSliceLine slab_side(const Point &a, int32_t a_vertex, int32_t a_edge, const Point &b, int32_t b_vertex, int32_t b_edge)
{
    FacetSliceLine line;
    line.a = a;
    line.b = b;
    line.a_vertex = a_vertex;
    line.b_vertex = b_vertex;
    line.a_edge = a_edge;
    line.b_edge = b_edge;
    line.kind = FacetLineKind::SlabSide;
    return line;
}

// The end of line that lies on edge e, if any.
const Point *point_on_edge(const FacetSliceLine &line, int32_t e)
{
    return line.a_edge == e ? &line.a : line.b_edge == e ? &line.b : nullptr;
}

} // namespace

void SlabLineSet::add_on_plane(size_t i, const FacetSliceLine &line)
{
    std::lock_guard<std::mutex> lock(mutexes[i % 64]);
    on_plane[i].push_back(line);
}

void SlabLineSet::add_in_slab(size_t s, const FacetSliceLine &line)
{
    std::lock_guard<std::mutex> lock(mutexes[(s + 32) % 64]);
    in_slab[s].push_back(line);
}

void collect_facet_slab_lines(const SlabMesh &input, size_t facet, const Vec3i &neighbors, SlabDirection direction,
                              SlabLineSet &lines)
{
    const bool top = direction == SlabDirection::Top;
    const std::vector<float> &heights = input.heights;
    const size_t n = heights.size();
    const Vec3i &face = input.mesh.indices[facet];
    const Vec3i &edge_ids = input.edge_ids[facet];
    // Only facets with a facing other than Sideways come here: their corners convert.
    const FacetCorners c{input.vertices[size_t(face[0])], input.vertices[size_t(face[1])], input.vertices[size_t(face[2])]};
    const float min_z = fminf(c[0].z(), fminf(c[1].z(), c[2].z()));
    const float max_z = fmaxf(c[0].z(), fmaxf(c[1].z(), c[2].z()));
    const size_t first = size_t(std::lower_bound(heights.begin(), heights.end(), min_z) - heights.begin());
    const size_t last = size_t(std::upper_bound(heights.begin() + long(first), heights.end(), max_z) - heights.begin());
    const bool flat = min_z == max_z;

    struct BoundaryEdge { int k; const Vec3f *P, *Q; int32_t p, q, e; bool upward_edge; };
    std::array<BoundaryEdge, 3> boundary;
    size_t num_boundary = 0;
    for (int k = 0; k < 3; ++k)
        if (neighbors[k] == -1) {
            const int l = (k + 1) % 3;
            boundary[num_boundary++] = {k, &c[size_t(k)], &c[size_t(l)], face[k], face[l], edge_ids[k],
                                        c[size_t(l)].z() > c[size_t(k)].z()};
        }
    // Lower and upper end of a boundary edge.
    auto lower = [](const BoundaryEdge &b) { return b.upward_edge ? std::pair(b.P, b.p) : std::pair(b.Q, b.q); };
    auto upper = [](const BoundaryEdge &b) { return b.upward_edge ? std::pair(b.Q, b.q) : std::pair(b.P, b.p); };
    auto add_piece = [&](size_t slab, FacetSliceLine piece, bool reverse) {
        if (reverse)
            piece.reverse();
        lines.add_in_slab(slab, piece);
    };
    auto crossed_reversal = [&](const BoundaryEdge &b) { return top ? !b.upward_edge : b.upward_edge; };
    auto add_whole_edge = [&](size_t slab, const BoundaryEdge &b) {
        add_piece(slab, slab_side(truncated_point(*b.P), b.p, -1, truncated_point(*b.Q), b.q, -1), !top);
    };
    const int32_t shift = input.num_edges;

    if (first != last && !flat) {
        const int lowest = c[1].z() == min_z ? 1 : c[2].z() == min_z ? 2 : 0;
        FacetSliceLine prev;
        for (size_t i = first; i < last; ++i) {
            FacetSliceLine line;
            const FacetHit hit = intersect_facet_with_plane(heights[i], c, face, edge_ids, lowest, false, line);
            if (hit != FacetHit::Miss) {
                bool store = true;
                if (line.kind == FacetLineKind::UpperEdge || line.kind == FacetLineKind::LowerEdge) {
                    const int32_t vertex = hit == FacetHit::CutOnly ? line.a_vertex : line.b_vertex;
                    const int pos = face[0] == vertex ? 0 : face[1] == vertex ? 1 : 2;
                    if (neighbors[pos] != -1) {
                        if (line.kind == FacetLineKind::UpperEdge)
                            line.kind = FacetLineKind::SharedEdge;
                        store = hit == FacetHit::Slice;
                    }
                }
                if (store) {
                    FacetSliceLine stored = line;
                    if (!top)
                        stored.reverse();
                    lines.add_on_plane(i, stored);
                }
            }
            if (!top || i > 0) {
                const size_t s = top ? i - 1 : i;
                for (size_t j = 0; j < num_boundary; ++j) {
                    const BoundaryEdge &b = boundary[j];
                    const Point *cur = point_on_edge(line, b.e), *pre = point_on_edge(prev, b.e);
                    if (cur && pre)
                        add_piece(s, slab_side(*pre, -1, b.e, *cur, -1, b.e + shift), crossed_reversal(b));
                    else if (cur) {
                        const auto [L, l] = lower(b);
                        add_piece(s, slab_side(truncated_point(*L), l, -1, *cur, -1, b.e + shift), crossed_reversal(b));
                    } else if (pre) {
                        const auto [U, u] = upper(b);
                        add_piece(s, slab_side(*pre, -1, b.e, truncated_point(*U), u, -1), crossed_reversal(b));
                    } else if ((b.P->z() < heights[i] || b.Q->z() < heights[i]) &&
                               (i == first || b.P->z() > heights[i - 1] || b.Q->z() > heights[i - 1]))
                        add_whole_edge(s, b);
                }
            }
            prev = hit != FacetHit::Miss ? line : FacetSliceLine{};
        }
        if (top || last < n) {
            const size_t s = top ? last - 1 : last;
            for (size_t j = 0; j < num_boundary; ++j) {
                const BoundaryEdge &b = boundary[j];
                if (const Point *pre = point_on_edge(prev, b.e)) {
                    const auto [U, u] = upper(b);
                    add_piece(s, slab_side(*pre, -1, b.e, truncated_point(*U), u, -1), crossed_reversal(b));
                } else if (b.P->z() > heights[last - 1] || b.Q->z() > heights[last - 1])
                    add_whole_edge(s, b);
            }
        }
    } else if (flat && first < n && heights[first] == min_z) {
        const size_t target = top ? first : first + 1;
        if (target < n)
            for (size_t j = 0; j < num_boundary; ++j) {
                const BoundaryEdge &b = boundary[j];
                FacetSliceLine line = slab_side(truncated_point(*b.P), b.p, -1, truncated_point(*b.Q), b.q, -1);
                line.kind = top ? FacetLineKind::LowerEdge : FacetLineKind::UpperEdge;
                lines.add_on_plane(target, line);
            }
    } else if (top ? last > 0 : first < n) {
        const size_t s = top ? last - 1 : first;
        for (size_t j = 0; j < num_boundary; ++j)
            add_whole_edge(s, boundary[j]);
    }
}

void make_slab_lines(const SlabMesh &input, const std::vector<FacetFacing> &facing, const std::vector<Vec3i> &neighbors,
                     SlabLineSet *top, SlabLineSet *bottom, const ThrowOnCancel &cancel)
{
    auto region_neighbors = [&](size_t f, SlabDirection direction) {
        Vec3i out = neighbors[f];
        for (int k = 0; k < 3; ++k)
            if (out[k] != -1 && !projected(facing[size_t(out[k])], direction))
                out[k] = -1;
        return out;
    };
    tbb::parallel_for(tbb::blocked_range<size_t>(0, input.mesh.indices.size()), [&](const tbb::blocked_range<size_t> &range) {
        for (size_t f = range.begin(); f != range.end(); ++f) {
            if ((f & CANCEL_MASK) == 0)
                cancel();
            if (top && projected(facing[f], SlabDirection::Top))
                collect_facet_slab_lines(input, f, region_neighbors(f, SlabDirection::Top), SlabDirection::Top, *top);
            if (bottom && projected(facing[f], SlabDirection::Bottom))
                collect_facet_slab_lines(input, f, region_neighbors(f, SlabDirection::Bottom), SlabDirection::Bottom, *bottom);
        }
    });
}

Polygons make_slab_loops(const SlabLineSet &lines, size_t slab, SlabDirection direction, int num_edges)
{
    const bool top = direction == SlabDirection::Top;
    const size_t n = lines.on_plane.size();
    FacetSliceLines input;
    auto append_lower_plane = [&](size_t i) {
        for (const FacetSliceLine &line : lines.on_plane[i])
            if (line.kind != FacetLineKind::UpperEdge)
                input.push_back(line);
    };
    // Lines of the slab's upper plane run the other way and carry shifted edge ids.
    auto append_upper_plane = [&](size_t i) {
        for (FacetSliceLine line : lines.on_plane[i])
            if (line.kind != FacetLineKind::LowerEdge) {
                line.reverse();
                if (line.a_edge >= 0)
                    line.a_edge += num_edges;
                if (line.b_edge >= 0)
                    line.b_edge += num_edges;
                input.push_back(line);
            }
    };
    if (top)
        append_lower_plane(slab);
    else if (slab > 0)
        append_lower_plane(slab - 1);
    input.insert(input.end(), lines.in_slab[slab].begin(), lines.in_slab[slab].end());
    if (top && slab + 1 < n)
        append_upper_plane(slab + 1);
    else if (!top)
        append_upper_plane(slab);

    Polygons loops;
    if (input.empty())
        return loops;
    OpenChains chains;
    chain_lines_by_mesh_topology(input, loops, chains);
    if (!chains.empty())
        BOOST_LOG_TRIVIAL(trace) << "make_slab_loops - chaining failed. #" << chains.size() << " open polylines";
    return loops;
}

void slice_mesh_slabs(const indexed_triangle_set &mesh, const std::vector<float> &heights, const Transform3d &transform,
                      std::vector<Polygons> *top, std::vector<Polygons> *bottom, const ThrowOnCancel &cancel)
{
    BOOST_LOG_TRIVIAL(debug) << "slice_mesh_slabs to polygons";
    const std::vector<Vec3f> vertices = vertices_for_slicing(mesh, transform);
    const bool mirrored = transform.linear().determinant() < 0.;
    std::vector<FacetFacing> facing(mesh.indices.size());
    tbb::parallel_for(tbb::blocked_range<size_t>(0, mesh.indices.size()), [&](const tbb::blocked_range<size_t> &range) {
        for (size_t f = range.begin(); f != range.end(); ++f) {
            const Vec3i &face = mesh.indices[f];
            facing[f] = facet_facing({vertices[size_t(face[0])], vertices[size_t(face[1])], vertices[size_t(face[2])]}, mirrored);
        }
    });
    const std::vector<Vec3i> neighbors = its_face_neighbors_parallel(mesh);
    int num_edges = 0;
    const std::vector<Vec3i> edge_ids = its_face_edge_ids(mesh, neighbors, true, &num_edges);
    const SlabMesh input{mesh, vertices, edge_ids, num_edges, heights};

    std::unique_ptr<SlabLineSet> top_lines, bottom_lines;
    if (top)
        top_lines = std::make_unique<SlabLineSet>(heights.size());
    if (bottom)
        bottom_lines = std::make_unique<SlabLineSet>(heights.size());
    make_slab_lines(input, facing, neighbors, top_lines.get(), bottom_lines.get(), cancel);
    cancel();

    auto loops_of = [&](const SlabLineSet &lines, SlabDirection direction) {
        std::vector<Polygons> out(heights.size());
        tbb::parallel_for(tbb::blocked_range<size_t>(0, heights.size()), [&](const tbb::blocked_range<size_t> &range) {
            for (size_t s = range.begin(); s != range.end(); ++s) {
                if ((s & CANCEL_MASK) == 0)
                    cancel();
                out[s] = make_slab_loops(lines, s, direction, num_edges);
            }
        });
        return out;
    };
    std::vector<Polygons> top_out, bottom_out;
    if (top)
        top_out = loops_of(*top_lines, SlabDirection::Top);
    if (bottom)
        bottom_out = loops_of(*bottom_lines, SlabDirection::Bottom);
    if (top)
        *top = std::move(top_out);
    if (bottom)
        *bottom = std::move(bottom_out);
}

Polygons project_mesh_footprint(const indexed_triangle_set &mesh, const Transform3d &transform, const ThrowOnCancel &cancel)
{
    std::vector<Polygons> top, bottom;
    slice_mesh_slabs(mesh, {-1e10f, 1e10f}, transform, &top, &bottom, cancel);
    return union_polygons(top[0], bottom[1]);
}

} // namespace Zintra
