#include "mesh/TriangleMeshSlicer.hpp"

#include "mesh/MeshConnectivity.hpp"
#include "mesh/SlicedLineChaining.hpp"

#include <boost/log/trivial.hpp>
#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace Zintra {

namespace {

constexpr size_t CANCEL_MASK = 0xFFFF;
// Facets per task of the facet pass.
constexpr size_t FACET_RUN = 4096;

// Facets with a corner that cannot be converted to integer units are skipped.
bool convertible(const FacetCorners &corners)
{
    return is_convertible_for_slicing(corners[0]) && is_convertible_for_slicing(corners[1]) &&
           is_convertible_for_slicing(corners[2]);
}

template<bool Tolerant>
FacetHit intersect_facet(float z, const FacetCorners &c, const Vec3i &vertex_ids, const Vec3i &edge_ids, int lowest,
                         bool flat, FacetSliceLine &line)
{
    if (!convertible(c))
        return FacetHit::Miss;
    auto on_plane = [z](float vz) {
        if constexpr (Tolerant)
            return std::abs(vz - z) <= 0.001f;
        else
            return vz == z;
    };
    struct Candidate { Point p; int32_t vertex = -1; int32_t edge = -1; };
    std::array<Candidate, 3> points; // each edge adds at most one
    int num_points = 0;
    int last_vertex_point = -1;
    auto add_vertex = [&](const Vec3f &v, int32_t index) {
        if (last_vertex_point >= 0 && points[size_t(last_vertex_point)].vertex == index)
            return;
        last_vertex_point = num_points;
        points[size_t(num_points++)] = {truncated_point(v), index, -1};
    };
    for (int j = 0; j < 3; ++j) {
        const int k = (lowest + j) % 3, l = (k + 1) % 3;
        const Vec3f *A = &c[size_t(k)], *B = &c[size_t(l)];
        int32_t a = vertex_ids[k], b = vertex_ids[l];
        const int32_t e = edge_ids[k];
        if (on_plane(A->z()) && on_plane(B->z())) {
            FacetHit hit;
            if (flat) {
                line.kind = FacetLineKind::Flat;
                hit = FacetHit::CutOnly;
                const float d = (c[2].y() - c[1].y()) * (c[1].x() - c[0].x()) - (c[1].y() - c[0].y()) * (c[2].x() - c[1].x());
                if (d < 0.f) {
                    std::swap(A, B);
                    std::swap(a, b);
                }
            } else {
                bool below;
                if constexpr (Tolerant)
                    below = c[size_t((k + 2) % 3)].z() < z;
                else
                    below = c[0].z() < z || c[1].z() < z || c[2].z() < z;
                if (below) {
                    line.kind = FacetLineKind::UpperEdge;
                    hit = FacetHit::Slice;
                    std::swap(A, B);
                    std::swap(a, b);
                } else {
                    line.kind = FacetLineKind::LowerEdge;
                    hit = FacetHit::CutOnly;
                }
            }
            line.a = truncated_point(*A);
            line.b = truncated_point(*B);
            line.a_vertex = a;
            line.b_vertex = b;
            line.a_edge = line.b_edge = -1;
            return hit;
        }
        if (on_plane(A->z()))
            add_vertex(*A, a);
        else if (on_plane(B->z()))
            add_vertex(*B, b);
        else if ((A->z() < z && z < B->z()) || (B->z() < z && z < A->z())) {
            if (a > b) {
                std::swap(A, B);
                std::swap(a, b);
            }
            const double t = (double(z) - double(B->z())) / (double(A->z()) - double(B->z()));
            const double x = std::floor((double(A->x()) - double(B->x())) * t + double(B->x()) + 0.5);
            const double y = std::floor((double(A->y()) - double(B->y())) * t + double(B->y()) + 0.5);
            points[size_t(num_points++)] = {Point(coord_t(x), coord_t(y)), -1, e};
        }
    }
    if (num_points != 2)
        return FacetHit::Miss;
    line.kind = FacetLineKind::Crossing;
    line.a = points[1].p;
    line.a_vertex = points[1].vertex;
    line.a_edge = points[1].edge;
    line.b = points[0].p;
    line.b_vertex = points[0].vertex;
    line.b_edge = points[0].edge;
    return FacetHit::Slice;
}

std::pair<float, float> z_range(const FacetCorners &c)
{
    return {fminf(c[0].z(), fminf(c[1].z(), c[2].z())), fmaxf(c[0].z(), fmaxf(c[1].z(), c[2].z()))};
}

// The heights from the first at or above min_z to the last at or below max_z.
std::pair<std::vector<float>::const_iterator, std::vector<float>::const_iterator>
spanned_heights(const std::vector<float> &heights, float min_z, float max_z)
{
    const auto first = std::lower_bound(heights.begin(), heights.end(), min_z);
    return {first, std::upper_bound(first, heights.end(), max_z)};
}

int lowest_corner(const FacetCorners &c, float min_z) { return c[1].z() == min_z ? 1 : c[2].z() == min_z ? 2 : 0; }

FacetCorners facet_corners(const std::vector<Vec3f> &vertices, const SlicingMapping &mapping, const Vec3i &face)
{
    FacetCorners c;
    const float inv = float(mm_per_unit);
    for (int k = 0; k < 3; ++k) {
        const Vec3f &v = vertices[size_t(face[k])];
        switch (mapping.kind) {
        case SlicingMapping::Kind::Converted: c[size_t(k)] = v; break;
        case SlicingMapping::Kind::Divide: c[size_t(k)] = Vec3f(v.x() / inv, v.y() / inv, v.z()); break;
        case SlicingMapping::Kind::Matrix: c[size_t(k)] = mapping.matrix * v; break;
        }
    }
    return c;
}

// Slices one facet at every height it spans; hit receives (height index, line).
template<typename Sink>
void collect_facet_lines(const FacetCorners &c, const Vec3i &face, const Vec3i &edge_ids, const std::vector<float> &heights,
                         Sink &&sink)
{
    const auto [min_z, max_z] = z_range(c);
    if (min_z == max_z)
        return;
    const auto [first, last] = spanned_heights(heights, min_z, max_z);
    const int lowest = lowest_corner(c, min_z);
    for (auto it = first; it != last; ++it) {
        FacetSliceLine line;
        if (intersect_facet_with_plane(*it, c, face, edge_ids, lowest, false, line) == FacetHit::Slice)
            sink(size_t(it - heights.begin()), line);
    }
}

// Slice lines a run of facets gives each height from first_height on. The
// facet pass counts them first, then turns the counts into the run's start
// in every height's list and writes there: no locks, and each list holds its
// lines in facet order whatever the scheduling.
struct FacetRunLines
{
    size_t                first_height = 0;
    std::vector<uint32_t> per_height;

    uint32_t *at(size_t height)
    {
        return height >= first_height && height - first_height < per_height.size() ? &per_height[height - first_height]
                                                                                      : nullptr;
    }
};

SlicingMapping mapping_for(const Transform3d &transform)
{
    SlicingMapping mapping;
    if (is_identity_transform(transform))
        mapping.kind = SlicingMapping::Kind::Divide;
    else {
        mapping.kind = SlicingMapping::Kind::Matrix;
        mapping.matrix = slicing_transform_float(transform);
    }
    return mapping;
}

ContourMode mode_of_layer(const MeshSliceSettings &settings, size_t layer)
{
    return layer < settings.alt_mode_layers ? settings.alt_contour_mode : settings.contour_mode;
}

void apply_contour_mode(Polygons &loops, ContourMode mode)
{
    if (loops.empty())
        return;
    if (mode == ContourMode::AllCcw) {
        for (Polygon &loop : loops)
            loop.make_counter_clockwise();
    } else if (mode == ContourMode::LargestCcw) {
        double best_area = 0.;
        Polygon *best = nullptr;
        for (Polygon &loop : loops) {
            const double area = std::abs(loop.area());
            if (area > best_area) {
                best_area = area;
                best = &loop;
            }
        }
        if (best == nullptr) {
            loops.clear();
            return;
        }
        Polygon largest = std::move(*best);
        if (largest.area() < 0.)
            largest.reverse();
        loops.clear();
        loops.push_back(std::move(largest));
    }
}

// The height pass shared by both slice_mesh forms.
std::vector<Polygons> assemble_layers(std::vector<FacetSliceLines> &lines, const MeshSliceSettings &settings,
                                      const ThrowOnCancel *cancel)
{
    std::vector<Polygons> layers(lines.size());
    tbb::parallel_for(tbb::blocked_range<size_t>(0, lines.size()), [&](const tbb::blocked_range<size_t> &range) {
        for (size_t i = range.begin(); i != range.end(); ++i) {
            if (cancel != nullptr && (i & CANCEL_MASK) == 0)
                (*cancel)();
            layers[i] = lines_to_loops(lines[i]);
            apply_contour_mode(layers[i], mode_of_layer(settings, i));
        }
    });
    return layers;
}

} // namespace

FacetHit intersect_facet_with_plane(float z, const FacetCorners &corners, const Vec3i &vertex_ids, const Vec3i &edge_ids,
                                    int lowest, bool flat, FacetSliceLine &line)
{
    return intersect_facet<false>(z, corners, vertex_ids, edge_ids, lowest, flat, line);
}

FacetHit intersect_facet_with_plane_tolerant(float z, const FacetCorners &corners, const Vec3i &vertex_ids,
                                             const Vec3i &edge_ids, int lowest, bool flat, FacetSliceLine &line)
{
    return intersect_facet<true>(z, corners, vertex_ids, edge_ids, lowest, flat, line);
}

bool is_identity_transform(const Transform3d &transform)
{
    return transform.matrix() == Eigen::Matrix4d::Identity();
}

Transform3f slicing_transform_float(const Transform3d &transform)
{
    Eigen::Matrix4d m = transform.matrix();
    m.row(0) /= mm_per_unit;
    m.row(1) /= mm_per_unit;
    Transform3f out;
    out.matrix() = m.cast<float>();
    return out;
}

std::vector<Vec3f> vertices_for_slicing(const indexed_triangle_set &mesh, const Transform3d &transform)
{
    std::vector<Vec3f> out;
    out.reserve(mesh.vertices.size());
    if (is_identity_transform(transform)) {
        const float scale = float(1. / mm_per_unit);
        for (const Vec3f &v : mesh.vertices)
            out.emplace_back(v.x() * scale, v.y() * scale, v.z());
    } else {
        const Transform3f t = slicing_transform_float(transform);
        for (const Vec3f &v : mesh.vertices)
            out.emplace_back(t * v);
    }
    return out;
}

std::vector<FacetSliceLines> make_slice_lines(const std::vector<Vec3f> &vertices, const SlicingMapping &mapping,
                                              const indexed_triangle_set &mesh, const std::vector<Vec3i> &edge_ids,
                                              const std::vector<float> &heights, const ThrowOnCancel &cancel)
{
    const size_t facet_count = mesh.indices.size();
    std::vector<FacetRunLines> runs((facet_count + FACET_RUN - 1) / FACET_RUN);
    auto slice_run = [&](size_t run, auto &&sink) {
        for (size_t f = run * FACET_RUN; f < std::min(facet_count, (run + 1) * FACET_RUN); ++f) {
            if ((f & CANCEL_MASK) == 0)
                cancel();
            const Vec3i &face = mesh.indices[f];
            collect_facet_lines(facet_corners(vertices, mapping, face), face, edge_ids[f], heights, sink);
        }
    };
    tbb::enumerable_thread_specific<std::vector<uint32_t>> local_counts([&] { return std::vector<uint32_t>(heights.size(), 0); });
    tbb::parallel_for(tbb::blocked_range<size_t>(0, runs.size(), 1), [&](const tbb::blocked_range<size_t> &range) {
        std::vector<uint32_t> &counts = local_counts.local();
        for (size_t run = range.begin(); run != range.end(); ++run) {
            size_t low = heights.size(), high = 0;
            slice_run(run, [&](size_t i, const FacetSliceLine &) {
                ++counts[i];
                low  = std::min(low, i);
                high = std::max(high, i + 1);
            });
            if (low < high) {
                runs[run].first_height = low;
                runs[run].per_height.assign(counts.begin() + ptrdiff_t(low), counts.begin() + ptrdiff_t(high));
                std::fill(counts.begin() + ptrdiff_t(low), counts.begin() + ptrdiff_t(high), 0);
            }
        }
    });
    std::vector<FacetSliceLines> lines(heights.size());
    tbb::parallel_for(tbb::blocked_range<size_t>(0, heights.size()), [&](const tbb::blocked_range<size_t> &range) {
        for (size_t i = range.begin(); i != range.end(); ++i) {
            uint32_t total = 0;
            for (FacetRunLines &run : runs)
                if (uint32_t *count = run.at(i))
                    total += std::exchange(*count, total);
            lines[i].resize(total);
        }
    });
    tbb::parallel_for(tbb::blocked_range<size_t>(0, runs.size(), 1), [&](const tbb::blocked_range<size_t> &range) {
        for (size_t run = range.begin(); run != range.end(); ++run)
            slice_run(run, [&](size_t i, const FacetSliceLine &line) { lines[i][(*runs[run].at(i))++] = line; });
    });
    return lines;
}

FacetSliceLines make_slice_lines_masked(const std::vector<Vec3f> &vertices, const SlicingMapping &mapping,
                                        const indexed_triangle_set &mesh, const std::vector<Vec3i> &edge_ids,
                                        float height, const std::vector<bool> &facet_mask)
{
    FacetSliceLines lines;
    for (size_t f = 0; f < mesh.indices.size(); ++f) {
        if (!facet_mask[f])
            continue;
        const Vec3i &face = mesh.indices[f];
        const FacetCorners c = facet_corners(vertices, mapping, face);
        const auto [min_z, max_z] = z_range(c);
        if (min_z == max_z)
            continue;
        FacetSliceLine line;
        if (intersect_facet_with_plane(height, c, face, edge_ids[f], lowest_corner(c, min_z), false, line) ==
            FacetHit::Slice)
            lines.push_back(line);
    }
    return lines;
}

std::vector<Polygons> slice_mesh(const indexed_triangle_set &mesh, const std::vector<float> &heights,
                                 const MeshSliceSettings &settings, const ThrowOnCancel &cancel)
{
    BOOST_LOG_TRIVIAL(debug) << "slice_mesh to polygons";
    const std::vector<Vec3i> edge_ids = its_face_edge_ids(mesh);
    std::vector<FacetSliceLines> lines;
    if (heights.size() > 1)
        lines = make_slice_lines(vertices_for_slicing(mesh, settings.transform), SlicingMapping{}, mesh, edge_ids,
                                 heights, cancel);
    else
        lines = make_slice_lines(mesh.vertices, mapping_for(settings.transform), mesh, edge_ids, heights, cancel);
    cancel();
    return assemble_layers(lines, settings, &cancel);
}

Polygons slice_mesh(const indexed_triangle_set &mesh, float height, const MeshSliceSettings &settings)
{
    const SlicingMapping mapping = mapping_for(settings.transform);
    std::vector<int8_t> side(mesh.vertices.size());
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
        const float z = mapping.kind == SlicingMapping::Kind::Matrix ? (mapping.matrix * mesh.vertices[v]).z()
                                                                      : mesh.vertices[v].z();
        side[v] = z < height ? -1 : z == height ? 0 : 1;
    }
    std::vector<bool> mask(mesh.indices.size());
    for (size_t f = 0; f < mesh.indices.size(); ++f) {
        const Vec3i &face = mesh.indices[f];
        const int s0 = side[size_t(face[0])], s1 = side[size_t(face[1])], s2 = side[size_t(face[2])];
        mask[f] = !(s0 * s1 > 0 && s2 * s1 > 0 && s0 * s2 > 0);
    }
    const std::vector<Vec3i> edge_ids = its_face_edge_ids(mesh, mask);
    std::vector<FacetSliceLines> lines(1);
    lines.front() = make_slice_lines_masked(mesh.vertices, mapping, mesh, edge_ids, height, mask);
    return std::move(assemble_layers(lines, settings, nullptr).front());
}

std::vector<ExPolygons> slice_mesh_ex(const indexed_triangle_set &mesh, const std::vector<float> &heights,
                                      const MeshSliceSettingsEx &settings, const ThrowOnCancel &cancel)
{
    MeshSliceSettings plain = settings;
    if (plain.contour_mode == ContourMode::LargestCcw)
        plain.contour_mode = ContourMode::AllCcw;
    if (plain.alt_contour_mode == ContourMode::LargestCcw)
        plain.alt_contour_mode = ContourMode::AllCcw;
    const std::vector<Polygons> layers = slice_mesh(mesh, heights, plain, cancel);

    std::vector<ExPolygons> out(layers.size());
    const float tolerance = float(settings.simplify_tolerance / mm_per_unit);
    tbb::parallel_for(tbb::blocked_range<size_t>(0, layers.size()), [&](const tbb::blocked_range<size_t> &range) {
        for (size_t i = range.begin(); i != range.end(); ++i) {
            cancel();
            const ContourMode mode = mode_of_layer(settings, i);
            const ClipperLib::WindingRule rule = mode == ContourMode::EvenOdd    ? ClipperLib::winding_even_odd
                                               : mode == ContourMode::LargestCcw ? ClipperLib::winding_positive
                                                                                 : ClipperLib::winding_non_zero;
            loops_to_expolygons(layers[i], settings.closing_radius, settings.outward_offset, rule, out[i]);
            if (mode == ContourMode::LargestCcw)
                keep_largest_contour_only(out[i]);
            if (tolerance != 0.f) {
                ExPolygons simplified;
                for (const ExPolygon &expolygon : out[i])
                    expolygon.simplify(tolerance, simplified);
                out[i] = std::move(simplified);
            }
        }
    });
    return out;
}

void loops_to_expolygons(const Polygons &loops, float closing_radius, float outward_offset,
                         ClipperLib::WindingRule fill_rule, ExPolygons &out)
{
    double grow, shrink;
    if (closing_radius >= outward_offset) {
        grow = closing_radius;
        shrink = -(double(closing_radius) - double(outward_offset)) / mm_per_unit;
    } else {
        grow = outward_offset;
        shrink = 0.;
    }
    grow /= mm_per_unit;
    const float grow_f = float(grow), shrink_f = float(shrink);
    ExPolygons result = union_to_expolygons(loops, fill_rule);
    if (grow_f > 0.f && shrink_f < 0.f)
        result = offset_twice_to_expolygons(result, grow_f, shrink_f, ClipperLib::join_miter, 3.);
    else if (grow_f > 0.f)
        result = offset_to_expolygons(result, grow_f, ClipperLib::join_miter, 3.);
    else if (shrink_f < 0.f)
        result = offset_to_expolygons(result, shrink_f, ClipperLib::join_miter, 3.);
    if (out.empty())
        out = std::move(result);
    else
        out.insert(out.end(), std::make_move_iterator(result.begin()), std::make_move_iterator(result.end()));
}

} // namespace Zintra
