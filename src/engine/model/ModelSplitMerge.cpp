// Splitting objects and volumes into their shells, merging selected volumes
// of an object into one part, and combining objects by a Boolean.
#include "meshboolean/McutBoolean.hpp"
#include "model/MarkOuterFacets.hpp"
#include "model/Model.hpp"

#include <algorithm>
#include <string>

namespace Zintra {

namespace {

constexpr double outer_facet_grid_spacing = 1.;

bool has_usable_hull(const ModelVolume &volume)
{
    const std::shared_ptr<const TriangleMesh> &hull = volume.get_convex_hull();
    return hull && !hull->its.vertices.empty() && !hull->its.indices.empty();
}

// Places the instances of a new single-volume object so that the volume, given
// the offset o, can move to the object's origin without moving in the world.
void move_offset_into_instances(ModelObject &object, const Vec3d &o)
{
    for (ModelInstance *instance : object.instances) {
        const Transform3d rotation = instance->transformation.matrix_without_translation();
        instance->set_offset(instance->get_offset() + rotation * o);
        Transform3d placed = instance->get_matrix();
        placed.translation() = -o;
        instance->assemble_transformation.set_matrix(
            Transform3d(instance->assemble_transformation.matrix() * placed.inverse(Eigen::Affine) * rotation.inverse(Eigen::Affine)));
        instance->assemble_initialized = true;
        instance->assemble_offset      = o;
    }
}

} // namespace

ModelObject *ModelObject::new_copy() const
{
    auto *copy = new ModelObject(*this);
    copy->assign_fresh_id();
    return copy;
}

ModelObject *ModelObject::detached_empty_copy() const
{
    ModelObject *copy = new_copy();
    copy->set_model(nullptr);
    copy->sla_support_points.clear();
    copy->sla_drain_holes.clear();
    copy->sla_points_status = 0;
    copy->clear_volumes();
    copy->input_file.clear();
    return copy;
}

size_t ModelVolume::split()
{
    std::vector<TriangleMesh> parts = mesh().split();
    if (parts.size() <= 1 || m_object == nullptr)
        return 1;
    text_configuration.reset();

    ModelObject   &object   = *m_object;
    const size_t   position = size_t(std::find(object.volumes.begin(), object.volumes.end(), this) - object.volumes.begin());
    const std::string base_name = name;
    const Vec3d    offset   = get_offset();
    const int      extruder = extruder_id();
    size_t         n        = 0;
    for (TriangleMesh &part : parts) {
        if (part.its.indices.empty())
            continue;
        ModelVolume *piece = this;
        if (n == 0) {
            set_mesh(std::move(part));
            m_convex_hull.reset();
            m_hull_2d_cache.points.clear();
            set_new_unique_id();
            source = ModelVolumeSource();
            support_paint.reset();
            seam_paint.reset();
            color_paint.reset();
            extra_paint.reset();
        } else {
            piece = new ModelVolume(&object, *this, std::move(part));
            object.volumes.insert(object.volumes.begin() + std::ptrdiff_t(position + n), piece);
        }
        piece->set_offset(Vec3d::Zero());
        piece->center_geometry(true);
        piece->translate(offset);
        piece->name = base_name + "_" + std::to_string(n + 1);
        piece->config.set("extruder", extruder);
        piece->config.touch();
        piece->splittable = 0;
        ++n;
    }
    // Pieces without a hull (a facet or two) are dropped; this volume may be one of them.
    for (size_t i = 0; i < object.volumes.size();) {
        if (has_usable_hull(*object.volumes[i])) {
            ++i;
        } else {
            object.delete_volume(i);
            --n;
        }
    }
    return n;
}

void ModelObject::split(ModelObjectPtrs *new_objects)
{
    struct Group
    {
        ModelVolume *volume;
        size_t       count;
    };
    const bool                multi_volume = volumes.size() >= 2;
    std::vector<TriangleMesh> meshes;
    std::vector<Transform3d>  placements;
    std::vector<Group>        groups;
    meshes.reserve(volumes.size() * 5);
    placements.reserve(volumes.size() * 5);
    for (ModelVolume *volume : volumes) {
        if (!volume->is_model_part())
            continue;
        volume->text_configuration.reset();
        size_t kept = 0;
        const auto keep = [&](TriangleMesh &&mesh) {
            if (mesh.its.indices.size() < 3)
                return;
            meshes.push_back(std::move(mesh));
            placements.push_back(volume->get_matrix());
            ++kept;
        };
        if (multi_volume)
            keep(TriangleMesh(volume->mesh()));
        else
            for (TriangleMesh &part : volume->mesh().split())
                keep(std::move(part));
        groups.push_back({volume, kept});
    }

    std::vector<indexed_triangle_set *> sets;
    sets.reserve(meshes.size());
    for (TriangleMesh &mesh : meshes)
        sets.push_back(&mesh.its);
    mark_outer_facets(sets, placements, outer_facet_grid_spacing);

    size_t next_mesh = 0;
    for (const Group &group : groups) {
        const ModelVolume &source  = *group.volume;
        size_t             counter = 1;
        for (size_t k = 0; k < group.count; ++k) {
            TriangleMesh &mesh = meshes[next_mesh++];
            ModelObject  *piece = m_model != nullptr ? m_model->add_object() : new ModelObject(nullptr);
            piece->name = group.count >= 2 ? name + "_" + std::to_string(counter++) : source.name;
            if (piece->config.timestamp() != config.timestamp())
                piece->config.assign_config(config);
            piece->config.apply(source.config.get(), true);
            piece->config.touch();
            piece->instances.reserve(instances.size());
            for (const ModelInstance *instance : instances)
                piece->add_instance(*instance);

            ModelVolume *volume = piece->add_volume(source, std::move(mesh));
            if (multi_volume) {
                if (volume->color_paint.timestamp() == source.color_paint.timestamp())
                    volume->color_paint.reset();
                volume->color_paint = source.color_paint;
            }
            volume->config.clear();
            volume->config.touch();

            move_offset_into_instances(*piece, volume->get_offset());
            volume->set_offset(Vec3d::Zero());
            volume->source = ModelVolumeSource();
            new_objects->push_back(piece);
        }
    }
}

ModelObjectPtrs ModelObject::merge_selected_volumes(const std::vector<int> &volume_indices)
{
    if (volumes.size() == 1)
        return {};
    const auto selected = [&volume_indices](size_t i) {
        return std::find(volume_indices.begin(), volume_indices.end(), int(i)) != volume_indices.end();
    };
    if (std::any_of(volume_indices.begin(), volume_indices.end(), [this](int i) { return i < 0 || size_t(i) >= volumes.size(); }))
        return {};

    ModelObject *copy = detached_empty_copy();

    TriangleMesh merged_mesh;
    for (const int i : volume_indices) {
        ModelVolume &volume = *volumes[size_t(i)];
        if (volume.mesh().its.indices.empty())
            continue;
        TriangleMesh placed = volume.mesh();
        placed.transform(volume.get_matrix(), true);
        volume.set_mesh(TriangleMesh());
        merged_mesh.merge(placed);
    }
    ModelVolume *merged = copy->add_volume(merged_mesh, ModelVolumeType::NORMAL_PART);
    for (size_t i = 0; i < volumes.size(); ++i) {
        const ModelVolume &volume = *volumes[i];
        if (selected(i)) {
            merged->name = volume.name + "_merged";
            if (merged->config.timestamp() != volume.config.timestamp())
                merged->config.assign_config(volume.config);
        } else {
            copy->add_volume(volume);
        }
    }
    copy->invalidate_bounding_boxes();
    return {copy};
}

bool ModelObject::apply_mesh_boolean(const ModelObject &other, const std::string &operation)
{
    if (volumes.size() != 1)
        return false;
    std::vector<TriangleMesh> result;
    mcut_make_boolean(mesh(), other.mesh(), result, operation);
    clear_volumes();
    for (size_t i = 0; i < result.size(); ++i)
        add_volume(std::move(result[i]))->name = name + "_" + std::to_string(i + 1);
    return true;
}

} // namespace Zintra
