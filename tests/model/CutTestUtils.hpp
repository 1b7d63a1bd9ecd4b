// Scenes and measures for the cut tests: cube objects, connector volumes made
// by hand, and the world meshes, boxes and volumes of the results.
#pragma once

#include "geometry/TransformBuilders.hpp"
#include "mesh/MeshPrimitives.hpp"
#include "model/Cut.hpp"
#include "model/ModelTestUtils.hpp"

#include <numbers>
#include <string>

namespace Zintra::test {

constexpr CutAttributes keep_both = CutAttribute::keep_upper | CutAttribute::keep_lower;

// The model parts that are not connectors, placed by the instance.
inline TriangleMesh world_solid_mesh(const ModelObject &object, size_t instance = 0)
{
    TriangleMesh out;
    for (const ModelVolume *v : object.volumes)
        if (v->is_model_part() && !v->is_cut_connector()) {
            TriangleMesh part = v->mesh();
            part.transform(object.instances[instance]->get_matrix() * v->get_matrix());
            out.merge(part);
        }
    return out;
}

inline double solid_volume(const ModelObject &object) { return its_volume(world_solid_mesh(object).its); }

inline BoundingBoxf3 world_box(const ModelObject &object, const ModelVolume &volume, size_t instance = 0)
{
    return volume.mesh().transformed_bounding_box(object.instances[instance]->get_matrix() * volume.get_matrix());
}

// A cylinder connector of radius r and height h centred on `centre`, not yet cut.
inline ModelVolume *add_connector(ModelObject &object, CutConnectorKind kind, const std::string &name, const Vec3d &centre,
                                  double r = 2., double h = 6., float radius_tolerance = 0.f, float height_tolerance = 0.f)
{
    ModelVolume *connector = object.add_volume(TriangleMesh(its_make_cylinder(1., 1., std::numbers::pi / 18.)),
                                               ModelVolumeType::NEGATIVE_PART);
    connector->name = name;
    connector->set_transformation(Transformation(translation_transform(centre) * scaling_transform(Vec3d(r, r, h))));
    connector->cut_info.is_connector     = true;
    connector->cut_info.is_processed     = false;
    connector->cut_info.connector_type   = int(kind);
    connector->cut_info.radius_tolerance = radius_tolerance;
    connector->cut_info.height_tolerance = height_tolerance;
    return connector;
}

inline const ModelVolume *find_volume(const ModelObject &object, const std::string &name)
{
    for (const ModelVolume *v : object.volumes)
        if (v->name == name)
            return v;
    return nullptr;
}

} // namespace Zintra::test
