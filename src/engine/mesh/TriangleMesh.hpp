// The shared mesh of model volumes: an indexed triangle set with statistics
// (bounds, volume, parts, open edges, repair counts) that the mesh's own
// operations keep up to date.
#pragma once

#include "geometry/BoundingBox.hpp"
#include "geometry/ExPolygon.hpp"
#include "mesh/IndexedTriangleSet.hpp"
#include "mesh/StlMesh.hpp"
#include "mesh/StlReader.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace Zintra {

// What a repair fixed; the project file stores these per volume under these names.
struct MeshRepairCounts
{
    int32_t edges_fixed       = 0;
    int32_t degenerate_facets = 0;
    int32_t facets_removed    = 0;
    int32_t facets_reversed   = 0;
    int32_t backwards_edges   = 0;

    MeshRepairCounts &operator+=(const MeshRepairCounts &rhs);
    bool operator==(const MeshRepairCounts &) const = default;
};

struct MeshStats
{
    uint32_t         number_of_facets = 0;
    Vec3f            max              = Vec3f::Zero();
    Vec3f            min              = Vec3f::Zero();
    Vec3f            size             = Vec3f::Zero();
    float            volume           = -1.f; // -1: not computed yet
    int32_t          number_of_parts  = 0;
    int32_t          open_edges       = 0;
    MeshRepairCounts repair_counts;

    bool manifold() const { return open_edges == 0; }
};

class TriangleMesh
{
public:
    indexed_triangle_set its;

private:
    MeshStats m_stats;

public:
    // Shift by which the model moved this mesh to centre it; carried along only.
    Vec3d origin_shift = Vec3d::Zero();

    TriangleMesh() = default;
    explicit TriangleMesh(indexed_triangle_set &&its, const MeshRepairCounts &counts = {});
    explicit TriangleMesh(const indexed_triangle_set &its);
    TriangleMesh(std::vector<Vec3f> &&vertices, std::vector<Vec3i> &&faces);
    TriangleMesh(const std::vector<Vec3f> &vertices, const std::vector<Vec3i> &faces);

    const MeshStats &stats() const { return m_stats; }
    // The stored volume, computed on first use.
    float volume();
    // Always defined; an empty mesh gives the box at the origin.
    BoundingBoxf3 bounding_box() const;
    // Box of t * v over all vertices; undefined without vertices.
    BoundingBoxf3 transformed_bounding_box(const Transform3d &t) const;
    // Box of the part of the transformed mesh at or above floor_z.
    BoundingBoxf3 transformed_bounding_box(const Transform3d &t, double floor_z) const;
    bool is_splittable() const;
    uint64_t memsize() const;

    void transform(const Transform3d &t, bool fix_left_handed = false);
    void transform(const Matrix3d &m, bool fix_left_handed = false);
    void translate(const Vec3f &displacement);
    void translate(float x, float y, float z) { translate(Vec3f(x, y, z)); }
    void scale(const Vec3f &factors);
    void flip_triangles();
    void merge(const TriangleMesh &other);

    TriangleMesh convex_hull_3d() const;
    // The footprint of the whole mesh seen from above.
    ExPolygons horizontal_projection() const;
    // One mesh per connected part, each turned outward.
    std::vector<TriangleMesh> split() const;

    // Loads an STL file (with the repair sequence when asked); false leaves the mesh unchanged.
    bool read_stl_file(const std::string &path, bool repair = true, const stl_progress_callback &progress = {}, int header_length = 80);
    // Takes over a facet list that another reader filled. Always true.
    bool assign_from_stl(stl_mesh &stl, bool repair);
    bool write_stl_ascii(const std::string &path) const;
    bool write_stl_binary(const std::string &path) const;
    bool write_obj(const std::string &path) const;

    // Links edges, closes gaps, drops loose facets, orients and fixes normals
    // and volume of a facet list with at least one facet. Holes stay open.
    static void repair(stl_mesh &stl);

private:
    void compute_stats();
    void update_bounds();
    // Winding fix, volume scaling and bounds after the vertices were mapped.
    void after_linear_map(double determinant, bool fix_left_handed);
};

} // namespace Zintra
