#include "model/MarkOuterFacets.hpp"

#include "platform/Exception.hpp"
#include "geometry/BoundingBox.hpp"
#include "mesh/AABBMesh.hpp"

#include <cmath>
#include <utility>

namespace Zintra {

namespace {

// Grid positions from low to high, both ends included.
std::vector<double> grid_positions(double low, double high, double spacing)
{
    std::vector<double> positions;
    const auto steps = size_t(std::ceil((high - low) / spacing));
    positions.reserve(steps + 1);
    for (size_t i = 0; i <= steps; ++i)
        positions.push_back(std::min(low + double(i) * spacing, high));
    return positions;
}

} // namespace

void mark_outer_facets(const std::vector<indexed_triangle_set *> &meshes, const std::vector<Transform3d> &transformations,
                       double grid_spacing)
{
    if (meshes.size() != transformations.size())
        throw InvalidArgument("mark_outer_facets: one transformation per mesh is needed");

    // The merged mesh remembers for each of its facets the source mesh and facet.
    indexed_triangle_set                 merged;
    std::vector<std::pair<size_t, int>>  origin;
    for (size_t m = 0; m < meshes.size(); ++m) {
        indexed_triangle_set &its = *meshes[m];
        its.properties.resize(its.indices.size());
        indexed_triangle_set placed = its;
        its_transform(placed, transformations[m]);
        its_merge(merged, placed);
        for (size_t f = 0; f < its.indices.size(); ++f)
            origin.emplace_back(m, int(f));
    }
    if (!(grid_spacing > 0.) || merged.indices.empty())
        return;

    BoundingBoxf3 box;
    for (const Vec3f &v : merged.vertices)
        box.merge(v.cast<double>());
    const AABBMesh index(merged);
    const double   margin = 1.;

    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3;
        const int w = (axis + 2) % 3;
        const std::vector<double> us = grid_positions(box.min(u), box.max(u), grid_spacing);
        const std::vector<double> ws = grid_positions(box.min(w), box.max(w), grid_spacing);
        for (const double side : {-1., 1.}) {
            Vec3d direction = Vec3d::Zero();
            direction(axis) = -side;
            Vec3d source = Vec3d::Zero();
            source(axis) = side < 0. ? box.min(axis) - margin : box.max(axis) + margin;
            for (const double a : us)
                for (const double b : ws) {
                    source(u) = a;
                    source(w) = b;
                    const AABBMesh::HitResult hit = index.query_ray_hit(source, direction);
                    if (hit.is_hit()) {
                        const auto [m, f] = origin[size_t(hit.face)];
                        meshes[m]->properties[size_t(f)].type = FACET_TYPE_OUTER;
                    }
                }
        }
    }
}

} // namespace Zintra
