// Plane detection, border tracing and the feature under the cursor.
#include "measure/MeshMeasurer.hpp"

#include "platform/Exception.hpp"
#include "measure/Measurement.hpp"
#include "mesh/MeshConnectivity.hpp"

#include <boost/container/small_vector.hpp>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <limits>

namespace Zintra::Measure {

namespace {

constexpr size_t no_plane = std::numeric_limits<size_t>::max();

struct HalfEdge
{
    int facet = -1;
    int side  = 0; // runs from the facet's vertex side to vertex side + 1

    bool operator==(const HalfEdge &) const = default;
};

class BorderTracer
{
public:
    BorderTracer(const indexed_triangle_set &its, const std::vector<Vec3i> &neighbours,
                 const std::vector<size_t> &face_to_plane)
        : m_its(its), m_neighbours(neighbours), m_face_to_plane(face_to_plane)
    {}

    // False when the plane's borders cannot be traced.
    bool trace(size_t plane_index, MeshPlane &plane) const
    {
        const std::vector<int>          &facets = plane.facets;
        std::vector<std::array<bool, 3>> visited(facets.size(), {false, false, false});
        for (size_t i = 0; i < facets.size(); ++i)
            for (int k = 0; k < 3; ++k) {
                const int neighbour = m_neighbours[facets[i]][k];
                if (neighbour < 0)
                    return false;
                if (visited[i][k] || m_face_to_plane[neighbour] == plane_index) {
                    visited[i][k] = true;
                    continue;
                }
                const HalfEdge start{facets[i], k};
                visited[i][k] = true;
                std::vector<Vec3d> border{source(start)};
                if (!walk(plane_index, plane, start, visited, border))
                    return false;
                if (border.size() > 1) {
                    border.pop_back();
                    plane.borders.push_back(std::move(border));
                }
            }
        return true;
    }

private:
    Vec3d source(const HalfEdge &h) const { return m_its.vertices[m_its.indices[h.facet][h.side]].cast<double>(); }
    int   source_vertex(const HalfEdge &h) const { return m_its.indices[h.facet][h.side]; }
    int   target_vertex(const HalfEdge &h) const { return m_its.indices[h.facet][(h.side + 1) % 3]; }

    std::optional<HalfEdge> opposite(const HalfEdge &h) const
    {
        const int neighbour = m_neighbours[h.facet][h.side];
        if (neighbour < 0)
            return std::nullopt;
        for (int s = 0; s < 3; ++s)
            if (m_its.indices[neighbour][s] == target_vertex(h))
                return HalfEdge{neighbour, s};
        return std::nullopt;
    }

    // Across the next side of the facet: the next half-edge ending at the same vertex.
    std::optional<HalfEdge> rotate(const HalfEdge &h) const { return opposite(HalfEdge{h.facet, (h.side + 1) % 3}); }

    bool walk(size_t plane_index, const MeshPlane &plane, const HalfEdge &start,
              std::vector<std::array<bool, 3>> &visited, std::vector<Vec3d> &border) const
    {
        const size_t limit = 3 * plane.facets.size() + 1;
        HalfEdge     he    = start;
        do {
            const HalfEdge          h       = he;
            std::optional<HalfEdge> rotated = rotate(h);
            if (!rotated)
                return false;
            boost::container::small_vector<HalfEdge, 10> seen;
            while (m_face_to_plane[rotated->facet] == plane_index && !(*rotated == h)) {
                if (std::find(seen.begin(), seen.end(), *rotated) != seen.end())
                    return false;
                seen.push_back(*rotated);
                rotated = rotate(*rotated);
                if (!rotated)
                    return false;
            }
            const std::optional<HalfEdge> next = opposite(*rotated);
            if (!next)
                return false;
            const auto it = std::lower_bound(plane.facets.begin(), plane.facets.end(), next->facet);
            if (it == plane.facets.end() || *it != next->facet)
                return false;
            const size_t index = size_t(it - plane.facets.begin());
            if (visited[index][next->side] && !(*next == start)) {
                border.resize(1);
                return true;
            }
            visited[index][next->side] = true;
            border.push_back(source(*next));
            if (border.size() > limit)
                return false;
            he = *next;
        } while (!(he == start));
        return true;
    }

    const indexed_triangle_set &m_its;
    const std::vector<Vec3i>   &m_neighbours;
    const std::vector<size_t>  &m_face_to_plane;
};

} // namespace

MeshMeasurer::MeshMeasurer(const indexed_triangle_set &its) : m_its(its)
{
    detect_planes();
    trace_borders();
    m_planes.shrink_to_fit();
}

void MeshMeasurer::detect_planes()
{
    const size_t n = m_its.indices.size();
    m_face_to_plane.assign(n, no_plane);
    const std::vector<Vec3f> normals = its_face_normals(m_its);
    m_neighbours                     = its_face_neighbors_parallel(m_its);
    m_planes.reserve(n / 5);
    std::vector<int> stack;
    for (size_t seed = 0; seed < n; ++seed) {
        if (m_face_to_plane[seed] != no_plane)
            continue;
        const size_t plane_index = m_planes.size();
        MeshPlane   &plane       = m_planes.emplace_back();
        const Vec3f  seed_normal = normals[seed];
        // The seed is accepted without comparison, so detection always moves on
        // (a facet with a non-finite normal matches nothing, not even itself).
        stack.assign(1, int(seed));
        bool first = true;
        while (!stack.empty()) {
            const int facet = stack.back();
            stack.pop_back();
            if (m_face_to_plane[facet] == plane_index)
                continue;
            const Vec3f d = (normals[facet] - seed_normal).cwiseAbs();
            if (!first && !(d.x() < 0.001f && d.y() < 0.001f && d.z() < 0.001f))
                continue;
            first                 = false;
            m_face_to_plane[facet] = plane_index;
            plane.facets.push_back(facet);
            for (int k = 0; k < 3; ++k) {
                const int neighbour = m_neighbours[facet][k];
                if (neighbour >= 0 && m_face_to_plane[neighbour] == no_plane)
                    stack.push_back(neighbour);
            }
        }
        plane.normal = seed_normal.cast<double>();
        std::sort(plane.facets.begin(), plane.facets.end());
    }
}

void MeshMeasurer::trace_borders()
{
    const BorderTracer tracer(m_its, m_neighbours, m_face_to_plane);
    tbb::parallel_for(tbb::blocked_range<size_t>(0, m_planes.size()), [&](const tbb::blocked_range<size_t> &range) {
        for (size_t i = range.begin(); i < range.end(); ++i)
            if (!tracer.trace(i, m_planes[i]))
                m_planes[i].borders.clear();
    });
}

const std::vector<int> &MeshMeasurer::get_plane_triangle_indices(int plane) const
{
    if (plane < 0 || plane >= get_num_of_planes())
        throw OutOfRange("plane index " + std::to_string(plane) + " out of range");
    return m_planes[plane].facets;
}

const std::vector<MeshFeature> &MeshMeasurer::get_plane_features(int plane) const
{
    if (plane < 0 || plane >= get_num_of_planes())
        throw OutOfRange("plane index " + std::to_string(plane) + " out of range");
    if (!m_planes[plane].features_extracted)
        extract_features(plane);
    return m_planes[plane].features;
}

std::optional<MeshFeature> MeshMeasurer::get_feature(size_t facet, const Vec3d &point) const
{
    if (facet >= m_face_to_plane.size())
        return std::nullopt;
    const std::vector<MeshFeature> &features = get_plane_features(int(m_face_to_plane[facet]));
    const MeshFeature               cursor   = MeshFeature::point(point);
    std::optional<size_t>           closest;
    double                          best = 0.5;
    for (size_t i = 0; i + 1 < features.size(); ++i) {
        const FeatureMeasurement m = get_measurement(features[i], cursor);
        if (m.distance_bounded && m.distance_bounded->dist < best) {
            best    = m.distance_bounded->dist;
            closest = i;
        }
    }
    if (!closest)
        return features.back();
    const MeshFeature &chosen = features[*closest];
    if (chosen.get_kind() != FeatureKind::Edge)
        return chosen;
    const auto [start, end] = chosen.get_edge();
    const double limit      = std::max(std::min(0.01 * (end - start).squaredNorm(), 0.25), 0.000625);
    if ((point - start).squaredNorm() < limit)
        return MeshFeature::point(start);
    if ((point - end).squaredNorm() < limit)
        return MeshFeature::point(end);
    return chosen;
}

} // namespace Zintra::Measure
