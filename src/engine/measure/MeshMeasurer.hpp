// The measuring engine of one mesh: groups of coplanar connected facets
// (planes) found at construction with their borders traced in parallel, and
// the edges and circles of a plane extracted the first time it is asked for.
// One engine serves one thread at a time; the plane facet lists may be read
// concurrently.
#pragma once

#include "measure/MeshFeature.hpp"
#include "mesh/IndexedTriangleSet.hpp"

#include <optional>
#include <vector>

namespace Zintra::Measure {

struct MeshPlane
{
    std::vector<int>                facets; // ascending
    std::vector<std::vector<Vec3d>> borders; // closed loops, kept until extraction
    std::vector<MeshFeature>        features; // the Plane feature last once extracted
    Vec3d                           normal = Vec3d::Zero();
    bool                            features_extracted = false;
};

class MeshMeasurer
{
public:
    explicit MeshMeasurer(const indexed_triangle_set &its);
    MeshMeasurer(const MeshMeasurer &) = delete;
    MeshMeasurer &operator=(const MeshMeasurer &) = delete;

    // The feature of the facet's plane under the point (within 0.5 mm; edge
    // ends snap), else the plane; none for a facet outside the mesh.
    std::optional<MeshFeature> get_feature(size_t facet, const Vec3d &point) const;
    int                         get_num_of_planes() const { return int(m_planes.size()); }
    // Throw OutOfRange for a plane index outside the list.
    const std::vector<int>         &get_plane_triangle_indices(int plane) const;
    const std::vector<MeshFeature> &get_plane_features(int plane) const;
    const indexed_triangle_set     &get_mesh() const { return m_its; }

private:
    void detect_planes();
    void trace_borders();
    void extract_features(int plane) const;

    indexed_triangle_set           m_its;
    std::vector<size_t>            m_face_to_plane;
    std::vector<Vec3i>             m_neighbours;
    mutable std::vector<MeshPlane> m_planes;
};

} // namespace Zintra::Measure
