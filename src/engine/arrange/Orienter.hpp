// Chooses the up direction of one mesh: facet tables of the mesh and of its
// convex hull built once, then every candidate direction projected, measured
// (footing, overhang, low-angle facets) and priced, and the cheapest taken.
#pragma once

#include "arrange/OrientMesh.hpp"
#include "arrange/OrientParams.hpp"
#include "mesh/TriangleMesh.hpp"

#include <Eigen/Core>

#include <vector>

namespace Zintra::orientation {

class Orienter
{
public:
    using FacetMatrix = Eigen::Matrix<float, Eigen::Dynamic, 3>;

    // Measures the target's mesh; its overhang limit decides the overhang cosine.
    Orienter(OrientMesh *target, const OrientParams &params);
    // Default parameters, overhangs steeper than 60 degrees from straight down.
    explicit Orienter(const TriangleMesh *mesh);

    // The chosen up direction; the present one, (0, 0, 1), for a mesh without facets.
    Vec3d process();

    // Fills the per-direction tables for the up direction (not normalised).
    void        project_vertices(const Vec3f &up);
    // The features of the direction projected last.
    OrientCosts get_features(const Vec3f &up, bool min_volume) const;
    float       compute_unprintability(const OrientCosts &costs, bool min_volume) const;

    // Steps of the candidate search.
    void cluster_directions(const std::vector<Vec3f> &normal_list, const FacetMatrix &quantized,
                            const Eigen::VectorXf &area_list, size_t count);
    void add_fixed_directions();
    void remove_duplicates(double tolerance);

    const OrientParams        &parameters() const { return params; }
    const std::vector<Vec3f>  &candidates() const { return orientations; }

private:
    void build_tables();

    OrientMesh         *orient_mesh = nullptr;
    const TriangleMesh *mesh        = nullptr;
    TriangleMesh        hull;

    std::vector<Vec3f> facet_normals;
    FacetMatrix        normals;
    FacetMatrix        normals_quantized;
    Eigen::VectorXf    areas;
    Eigen::VectorXf    appearance;

    std::vector<Vec3f> hull_facet_normals;
    FacetMatrix        hull_normals_quantized;
    Eigen::VectorXf    hull_areas;

    FacetMatrix     z_projected;
    Eigen::VectorXf z_max;
    Eigen::VectorXf z_mean;
    Eigen::VectorXf z_max_hull;

    OrientParams       params;
    std::vector<Vec3f> orientations;
};

} // namespace Zintra::orientation
