// Rotating, mirroring and scaling volumes and objects, unit rescaling, baking
// an instance's tilt into the meshes and merging an object's volumes.
#include "model/Model.hpp"

#include "geometry/TransformBuilders.hpp"

#include <Eigen/Geometry>

#include <cmath>
#include <limits>

namespace Zintra {

namespace {

// Euler angles of the rotation by angle about axis; the axis is not normalised.
Vec3d euler_angles_of(double angle, const Vec3d &axis)
{
    const Vec3d              v = axis * std::sin(0.5 * angle);
    const Eigen::Quaterniond q(std::cos(0.5 * angle), v.x(), v.y(), v.z());
    return rotation_matrix_euler_angles(q.toRotationMatrix());
}

// The Euler angles of the transformation's rotation followed by the turn by
// angle about axis; turns do not commute, so their angles cannot be added.
Vec3d angles_after_turn(const Transformation &transformation, double angle, const Vec3d &axis)
{
    const Matrix3d turn = rotation_from_euler_angles(euler_angles_of(angle, axis)).linear();
    return rotation_matrix_euler_angles(turn * transformation.rotation_part().linear());
}

// Each angle lies within 0.001 rad of a multiple of a right angle.
bool is_rotation_ninety_degrees(const Vec3d &angles)
{
    for (int i = 0; i < 3; ++i) {
        double r = std::fmod(std::abs(angles(i)), 0.5 * M_PI);
        if (r > 0.25 * M_PI)
            r = 0.5 * M_PI - r;
        if (r >= 0.001)
            return false;
    }
    return true;
}

bool valid_axis(int axis) { return axis >= 0 && axis <= 2; }

// What baking needs to know of one transformation.
struct BakeTraits
{
    bool   left    = false;
    bool   plain   = false;
    bool   uniform = false;
    double k       = 1.;
};

BakeTraits bake_traits(const Transformation &t)
{
    BakeTraits  out;
    out.left      = t.matrix().linear().determinant() < 0.;
    out.plain     = t.mirror_signs().isApprox(Vec3d(1., 1., 1.), 1e-12);
    const Vec3d s = t.scaling_factors();
    out.uniform   = std::abs(s.x() - s.y()) < 0.0001 && std::abs(s.x() - s.z()) < 0.0001;
    out.k         = out.uniform ? s.x() : 1.;
    return out;
}

// The transformation without translation, with uniform scaling and plain mirroring removed.
Transform3d bake_linear_part(const Transformation &t, const BakeTraits &traits)
{
    Transformation out(t.matrix_without_translation());
    if (traits.uniform)
        out.set_scaling_factors(Vec3d(1., 1., 1.));
    if (traits.plain)
        out.set_mirror_signs(Vec3d(1., 1., 1.));
    return out.matrix();
}

} // namespace

// ---- volumes -------------------------------------------------------------

void ModelVolume::rotate(double angle, const Vec3d &axis)
{
    m_transformation.set_rotation_angles(angles_after_turn(m_transformation, angle, axis));
}

void ModelVolume::rotate(double angle, int axis)
{
    if (valid_axis(axis))
        rotate(angle, Vec3d(Vec3d::Unit(axis)));
}

void ModelVolume::mirror(int axis)
{
    if (!valid_axis(axis))
        return;
    Vec3d signs = m_transformation.mirror_signs();
    signs(axis) = -signs(axis);
    m_transformation.set_mirror_signs(signs);
}

void ModelVolume::scale(const Vec3d &factors)
{
    m_transformation.set_scaling_factors(m_transformation.scaling_factors().cwiseProduct(factors));
}

void ModelVolume::scale_geometry(const Vec3f &factors)
{
    // Volumes sharing the old mesh (copies, undo snapshots) keep it unchanged.
    TriangleMesh scaled_mesh = *m_mesh;
    scaled_mesh.scale(factors);
    m_mesh = std::make_shared<const TriangleMesh>(std::move(scaled_mesh));
    if (m_convex_hull && !m_convex_hull->its.indices.empty()) {
        TriangleMesh hull = *m_convex_hull;
        hull.scale(factors);
        m_convex_hull = std::make_shared<const TriangleMesh>(std::move(hull));
    } else {
        m_convex_hull.reset();
    }
}

void ModelVolume::convert_from_imperial_units()
{
    scale_geometry(25.4f);
    set_offset(Vec3d::Zero());
    source.converted_from_inches = true;
}

void ModelVolume::convert_from_meters()
{
    scale_geometry(1000.f);
    set_offset(Vec3d::Zero());
    source.converted_from_meters = true;
}

void ModelVolume::transform_mesh(const Transform3d &t, bool fix_left_handed)
{
    TriangleMesh mesh = *m_mesh;
    mesh.transform(t, fix_left_handed);
    m_mesh = std::make_shared<const TriangleMesh>(std::move(mesh));
    if (m_convex_hull) {
        TriangleMesh hull = *m_convex_hull;
        hull.transform(t, fix_left_handed);
        m_convex_hull = std::make_shared<const TriangleMesh>(std::move(hull));
    }
    set_new_unique_id();
}

void ModelVolume::transform_mesh(const Matrix3d &m, bool fix_left_handed)
{
    Transform3d t = Transform3d::Identity();
    t.linear()    = m;
    transform_mesh(t, fix_left_handed);
}

// ---- objects -------------------------------------------------------------

void ModelObject::rotate(double angle, const Vec3d &axis)
{
    for (ModelVolume *v : volumes)
        v->rotate(angle, axis);
    const Vec3d back = euler_angles_of(-angle, axis);
    for (ModelInstance *i : instances)
        i->assemble_transformation.set_rotation_angles(i->assemble_transformation.rotation_angles() + back);
    center_around_origin(true);
    invalidate_bounding_boxes();
}

void ModelObject::rotate(double angle, int axis)
{
    for (ModelVolume *v : volumes)
        v->rotate(angle, axis);
    center_around_origin(true);
    invalidate_bounding_boxes();
}

void ModelObject::mirror(int axis)
{
    for (ModelVolume *v : volumes)
        v->mirror(axis);
    invalidate_bounding_boxes();
}

void ModelObject::scale_volumes(const Vec3d &factors)
{
    for (ModelVolume *v : volumes)
        v->scale(factors);
    invalidate_bounding_boxes();
}

void ModelObject::scale_meshes(double factor)
{
    for (ModelVolume *v : volumes) {
        v->scale_geometry(float(factor));
        v->set_offset(v->get_offset() * factor);
    }
    invalidate_bounding_boxes();
}

void ModelObject::scale_to_fit(const Vec3d &size)
{
    // Flat axes give no ratio; an object without extent is left as it is.
    const Vec3d s = bounding_box().size();
    double      f = std::numeric_limits<double>::infinity();
    for (int axis = 0; axis < 3; ++axis)
        if (s(axis) > 0.)
            f = std::min(f, size(axis) / s(axis));
    if (!std::isfinite(f))
        return;
    for (ModelVolume *v : volumes)
        v->scale(Vec3d(f, f, f));
    invalidate_bounding_boxes();
}

void ModelObject::bake_instance_tilt_into_meshes(size_t instance_idx)
{
    const Transformation R = instances[instance_idx]->transformation;
    const Vec3d          angles = R.rotation_angles();
    if (is_rotation_ninety_degrees(angles))
        return;
    const BakeTraits r = bake_traits(R);
    for (ModelInstance *i : instances) {
        const double z = rotation_difference_about_z(angles, i->transformation.rotation_angles());
        i->transformation.set_rotation_angles(Vec3d(0., 0., z));
        i->transformation.set_scaling_factors(Vec3d(r.k, r.k, r.k));
        i->transformation.set_mirror_signs(Vec3d(1., 1., 1.));
    }
    const Matrix3d    B = bake_linear_part(R, r).linear();
    const Transform3d C = instances[instance_idx]->get_matrix().inverse() * R.matrix();
    for (ModelVolume *v : volumes) {
        const Transformation V = v->get_transformation();
        const BakeTraits     t = bake_traits(V);
        v->transform_mesh(Matrix3d(B * bake_linear_part(V, t).linear()), t.left != r.left);
        Transformation baked;
        baked.set_scaling_factors(Vec3d(t.k, t.k, t.k));
        baked.set_offset(C * V.offset());
        v->set_transformation(baked);
        v->source = ModelVolumeSource();
    }
    invalidate_bounding_boxes();
}

void ModelObject::merge_all_volumes()
{
    if (volumes.size() == 1)
        return;
    TriangleMesh merged;
    for (const ModelVolume *v : volumes)
        if (!v->mesh().its.indices.empty())
            merged.merge(v->mesh());
    clear_volumes();
    auto *volume = new ModelVolume(this, std::move(merged), ModelVolumeType::NORMAL_PART);
    volumes.push_back(volume);
    volume->center_geometry(true);
    invalidate_bounding_boxes();
}

} // namespace Zintra
