// The plane cut: solid parts are split and capped at the plane, modifiers go to
// the sides they reach, and connectors become holes, pegs and dowels.
#include "model/Cut.hpp"

#include "geometry/TransformBuilders.hpp"
#include "mesh/MeshCut.hpp"
#include "mesh/MeshPrimitives.hpp"

#include <boost/log/trivial.hpp>

#include <algorithm>
#include <numbers>

namespace Zintra {

namespace {

// Maps the cut plane onto z = 0: the inverse of the plane's rotation after its offset is undone.
Transform3d plane_frame(const Transform3d &cut_matrix)
{
    const Transformation cut(cut_matrix);
    return cut.rotation_part().inverse(Eigen::Affine) * translation_transform(-cut.offset());
}

// The distance within which the mesh splitter counts a vertex as lying in the plane.
constexpr float on_plane_tolerance = 0.001f;

// Dowel pieces keep this gap from the plane so that the pin slides in.
constexpr float dowel_clearance = 0.05f;

} // namespace

void ModelVolume::apply_connector_tolerance()
{
    if (!cut_info.is_processed)
        return;
    const Vec3d factors = get_transformation().scaling_factors() +
                          Vec3d(cut_info.radius_tolerance, cut_info.radius_tolerance, cut_info.height_tolerance);
    m_transformation.set_scaling_factors(factors);

    Vec3d axis = rotation_from_euler_angles(get_transformation().rotation_angles()) * Vec3d::UnitZ();
    if (axis.norm() != 0.)
        axis.normalize();
    double shift = 0.5 * double(cut_info.height_tolerance);
    if (cut_info.connector_type != int(CutConnectorKind::Dowel))
        shift -= double(dowel_clearance);
    translate(axis * shift);
}

const ModelObjectPtrs &Cut::cut_by_plane()
{
    ModelObject *object = source();
    if (object == nullptr || (!m_attributes.has(CutAttribute::keep_upper) && !m_attributes.has(CutAttribute::keep_lower))) {
        m_model.clear_objects();
        return m_model.objects;
    }
    BOOST_LOG_TRIVIAL(trace) << "ModelObject::cut - start";
    const bool as_parts = m_attributes.has(CutAttribute::keep_as_parts);
    ObjectPtr  upper    = m_attributes.has(CutAttribute::keep_upper) ? empty_copy(*object) : nullptr;
    ObjectPtr  lower    = m_attributes.has(CutAttribute::keep_lower) && !as_parts ? empty_copy(*object) : nullptr;
    std::vector<ObjectPtr> dowels;

    for (ModelVolume *volume : object->volumes) {
        volume->reset_painting();
        if (!volume->is_model_part()) {
            if (volume->cut_info.is_processed)
                cut_modifier(*volume, upper.get(), lower.get());
            else
                cut_connector(*volume, upper.get(), lower.get(), dowels);
        } else if (!volume->mesh().its.empty()) {
            cut_solid_part(*volume, upper.get(), lower.get());
        }
    }

    ModelObjectPtrs result;
    if (as_parts) {
        if (!upper->volumes.empty())
            reset_cut_instances(*upper, size_t(m_instance), m_cut_matrix, false, false);
        result.push_back(upper.release());
        adopt_result(result);
        if (m_model.objects.front()->volumes.empty())
            return m_model.objects;
    } else {
        finish_sides(upper, lower, result);
        for (ModelObject *side : result)
            remove_stray_modifiers(*side);
        if (m_attributes.has(CutAttribute::create_dowels))
            for (ObjectPtr &dowel : dowels) {
                reset_cut_instances(*dowel, size_t(m_instance), Transform3d::Identity(), false, false);
                dowel->name += "-Dowel-" + dowel->volumes.front()->name;
                result.push_back(dowel.release());
            }
        adopt_result(result);
    }
    BOOST_LOG_TRIVIAL(trace) << "ModelObject::cut - end";
    return m_model.objects;
}

void Cut::cut_modifier(ModelVolume &volume, ModelObject *upper, ModelObject *lower) const
{
    const Transform3d instance = source_instance(*volume.get_object()).transformation.matrix_without_translation();
    volume.set_transformation(Transformation(instance * volume.get_matrix()));
    if (m_attributes.has(CutAttribute::keep_as_parts)) {
        upper->add_volume(volume);
        return;
    }
    const BoundingBoxf3 box     = volume.mesh().transformed_bounding_box(plane_frame(m_cut_matrix) * volume.get_matrix());
    const bool          crosses = box.min.z() <= 0. && box.max.z() >= 0.;
    if (upper != nullptr && (box.min.z() >= 0. || crosses))
        upper->add_volume(volume);
    if (lower != nullptr && (box.max.z() <= 0. || crosses))
        lower->add_volume(volume);
}

void Cut::cut_connector(ModelVolume &volume, ModelObject *upper, ModelObject *lower, std::vector<ObjectPtr> &dowels) const
{
    volume.cut_info.is_processed = true;
    const Transform3d placement  = volume.get_matrix();

    if (volume.cut_info.connector_type != int(CutConnectorKind::Dowel)) {
        if (upper != nullptr) {
            ModelVolume *hole = nullptr;
            if (volume.cut_info.connector_type == int(CutConnectorKind::Snap)) {
                hole = upper->add_volume(TriangleMesh(its_make_cylinder(1., 1., std::numbers::pi / 180.)),
                                         ModelVolumeType::NEGATIVE_PART);
                hole->cut_info = volume.cut_info;
                hole->name     = volume.name;
            } else {
                hole = upper->add_volume(volume);
            }
            hole->set_transformation(Transformation(placement));
            hole->apply_connector_tolerance();
        }
        if (lower != nullptr) {
            ModelVolume *peg = lower->add_volume(volume);
            peg->set_transformation(Transformation(placement));
            peg->set_type(ModelVolumeType::NORMAL_PART);
        }
        return;
    }

    if (m_attributes.has(CutAttribute::create_dowels)) {
        ObjectPtr    dowel = empty_copy(*volume.get_object());
        ModelVolume *pin   = dowel->add_volume(volume);
        pin->set_type(ModelVolumeType::NORMAL_PART);
        Transformation pin_placement = pin->get_transformation();
        pin_placement.set_rotation_angles(Vec3d::Zero());
        Vec3d offset = pin_placement.offset();
        offset.z()   = 0.;
        pin_placement.set_offset(offset);
        pin->set_transformation(pin_placement);
        dowels.push_back(std::move(dowel));
    }
    volume.apply_connector_tolerance();
    auto [upper_piece, lower_piece] = cut_volume_mesh(volume, Transform3d::Identity());
    upper_piece.translate(0.f, 0.f, -dowel_clearance);
    lower_piece.translate(0.f, 0.f, dowel_clearance);
    add_cut_mesh(std::move(upper_piece), upper, volume, "_A", volume.type());
    add_cut_mesh(std::move(lower_piece), lower, volume, "_B", volume.type());
}

void Cut::cut_solid_part(const ModelVolume &volume, ModelObject *upper, ModelObject *lower) const
{
    const Transform3d instance = source_instance(*volume.get_object()).transformation.matrix_without_translation();
    auto [upper_piece, lower_piece] = cut_volume_mesh(volume, instance);
    if (m_attributes.has(CutAttribute::keep_as_parts)) {
        add_cut_mesh(std::move(upper_piece), upper, volume, "_A", ModelVolumeType::NORMAL_PART);
        if (!lower_piece.its.empty()) {
            add_cut_mesh(std::move(lower_piece), upper, volume, "_B", ModelVolumeType::NORMAL_PART);
            upper->volumes.back()->cut_info.from_upper = false;
        }
        return;
    }
    add_cut_mesh(std::move(upper_piece), upper, volume, "", ModelVolumeType::NORMAL_PART);
    add_cut_mesh(std::move(lower_piece), lower, volume, "", ModelVolumeType::NORMAL_PART);
}

std::pair<TriangleMesh, TriangleMesh> Cut::cut_volume_mesh(const ModelVolume &volume, const Transform3d &instance_matrix) const
{
    indexed_triangle_set placed = volume.mesh().its;
    its_transform(placed, plane_frame(m_cut_matrix) * instance_matrix * volume.get_matrix(), true);
    const bool keep_upper = m_attributes.has(CutAttribute::keep_upper), keep_lower = m_attributes.has(CutAttribute::keep_lower);
    indexed_triangle_set upper, lower;
    // A mesh that reaches past the plane by no more than the splitter's
    // on-plane tolerance (a face lying in the plane, as when a later cut
    // follows an earlier one) goes whole to its side: splitting it would only
    // add a stray cap.
    float low = 0.f, high = 0.f;
    for (const Vec3f &v : placed.vertices) {
        low  = std::min(low, v.z());
        high = std::max(high, v.z());
    }
    if (low >= -on_plane_tolerance && high > on_plane_tolerance) {
        if (keep_upper)
            upper = std::move(placed);
    } else if (high <= on_plane_tolerance && low < -on_plane_tolerance) {
        if (keep_lower)
            lower = std::move(placed);
    } else {
        cut_mesh(placed, 0.f, keep_upper ? &upper : nullptr, keep_lower ? &lower : nullptr, true);
    }
    return {TriangleMesh(std::move(upper)), TriangleMesh(std::move(lower))};
}

void Cut::add_cut_mesh(TriangleMesh &&mesh, ModelObject *object, const ModelVolume &source_volume, const std::string &suffix,
                       ModelVolumeType type) const
{
    if (object == nullptr || mesh.its.empty())
        return;
    mesh.transform(m_cut_matrix);
    ModelVolume *volume = object->add_volume(std::move(mesh));
    volume->set_type(type);
    volume->name = source_volume.name + suffix;
    if (volume->config.timestamp() != source_volume.config.timestamp())
        volume->config.assign_config(source_volume.config);
    if (const ModelMaterial *material = source_volume.material(); material != nullptr)
        volume->set_material(source_volume.material_id(), *material);
    else
        volume->set_material_id(source_volume.material_id());
    volume->cut_info = source_volume.cut_info;
}

} // namespace Zintra
