// Boxes, z range, merged meshes, footprints, centring and dropping onto the
// bed of objects and instances. Only model parts enter unless said otherwise.
#include "model/Model.hpp"

#include "geometry/ConvexHull.hpp"
#include "platform/Exception.hpp"

#include <cmath>
#include <limits>
#include <mutex>

namespace Zintra {

namespace {

// Millimetres to scaled units, truncated toward zero.
coord_t scaled_truncated(double mm) { return scaled(mm); }

// The x and y translation of the matrix in scaled units, truncated.
Point scaled_translation(const Transform3d &m) { return Point(scaled_truncated(m.translation().x()), scaled_truncated(m.translation().y())); }

void translate_box(BoundingBoxf3 &box, const Vec3d &displacement)
{
    box.min += displacement;
    box.max += displacement;
}

Transform3d without_translation(const Transform3d &m)
{
    Transform3d out = m;
    out.translation() = Vec3d::Zero();
    return out;
}

} // namespace

// ---- volumes -------------------------------------------------------------

void ModelVolume::calculate_convex_hull()
{
    m_convex_hull = std::make_shared<const TriangleMesh>(m_mesh->convex_hull_3d());
}

const std::shared_ptr<const TriangleMesh> &ModelVolume::get_convex_hull() const
{
    // Volumes of one model may be asked from several threads (arrangement).
    static std::mutex           hull_mutex;
    std::lock_guard<std::mutex> lock(hull_mutex);
    if (!m_convex_hull && m_mesh->its.indices.size() > 1)
        m_convex_hull = std::make_shared<const TriangleMesh>(m_mesh->convex_hull_3d());
    return m_convex_hull;
}

void ModelVolume::calculate_convex_hull_2d(const Transform3d &placement)
{
    const std::shared_ptr<const TriangleMesh> &hull = get_convex_hull();
    if (!hull || hull->its.vertices.empty())
        return;
    const Transform3d linear = without_translation(placement);
    Points            points;
    points.reserve(hull->its.vertices.size());
    for (const Vec3f &v : hull->its.vertices) {
        const Vec3d p = linear * v.cast<double>();
        points.push_back(Point(scaled_truncated(p.x()), scaled_truncated(p.y())));
    }
    m_hull_2d_untranslated = convex_hull(std::move(points));
    m_hull_2d_cache        = m_hull_2d_untranslated;
    m_hull_2d_cache.translate(scaled_translation(placement));
}

const Polygon &ModelVolume::get_convex_hull_2d(const Transform3d &instance_matrix)
{
    const Transform3d m = instance_matrix * get_matrix();
    if (m.matrix() == m_hull_2d_cache_matrix.matrix() && m_hull_2d_cache.size() >= 3)
        return m_hull_2d_cache;
    const Transformation now(m), before(m_hull_2d_cache_matrix);
    if (m_hull_2d_cache.size() < 3 || now.scaling_factors() != before.scaling_factors() ||
        now.rotation_angles() != before.rotation_angles() || now.mirror_signs() != before.mirror_signs()) {
        calculate_convex_hull_2d(m);
    } else {
        m_hull_2d_cache = m_hull_2d_untranslated;
        m_hull_2d_cache.translate(scaled_translation(m));
    }
    m_hull_2d_cache_matrix = m;
    return m_hull_2d_cache;
}

void ModelVolume::center_geometry(bool update_source_offset)
{
    const Vec3d shift = m_mesh->bounding_box().center();
    if (!shift.isZero()) {
        TriangleMesh moved = *m_mesh;
        moved.translate(-shift.cast<float>());
        moved.origin_shift += shift;
        m_mesh = std::make_shared<const TriangleMesh>(std::move(moved));
        if (m_convex_hull) {
            TriangleMesh hull = *m_convex_hull;
            hull.translate(-shift.cast<float>());
            m_convex_hull = std::make_shared<const TriangleMesh>(std::move(hull));
        }
        translate(shift);
    }
    if (update_source_offset)
        source.mesh_offset = shift;
}

// ---- instances -----------------------------------------------------------

Polygon ModelInstance::convex_hull_2d()
{
    Polygon hull = m_object->convex_hull_2d(get_matrix());
    hull_2d      = hull;
    return hull;
}

BoundingBoxf3 ModelInstance::transform_bounding_box(const BoundingBoxf3 &box, bool dont_translate) const
{
    return box.transformed(dont_translate ? transformation.matrix_without_translation() : get_matrix());
}

Vec3d ModelInstance::transform_vector(const Vec3d &v, bool dont_translate) const
{
    return (dont_translate ? transformation.matrix_without_translation() : get_matrix()) * v;
}

void ModelInstance::transform_mesh(TriangleMesh &mesh, bool dont_translate) const
{
    mesh.transform(dont_translate ? transformation.matrix_without_translation() : get_matrix(), false);
}

void ModelInstance::transform_polygon(Polygon &polygon) const
{
    const double angle = get_rotation(2);
    polygon.rotate(std::cos(angle), std::sin(angle));
    const Vec3d s = transformation.scaling_factors();
    polygon.scale(s.x(), s.y());
}

// ---- objects -------------------------------------------------------------

void ModelObject::invalidate_bounding_boxes() const
{
    m_approx_box_valid = m_exact_box_valid = m_exact_z_valid = m_raw_box_valid = m_raw_mesh_box_valid = false;
}

const BoundingBoxf3 &ModelObject::bounding_box() const
{
    if (!m_exact_box_valid) {
        m_exact_box_valid = m_exact_z_valid = true;
        m_exact_box = BoundingBoxf3();
        for (size_t i = 0; i < instances.size(); ++i)
            m_exact_box.merge(instance_bounding_box(i));
    }
    return m_exact_box;
}

const BoundingBoxf3 &ModelObject::bounding_box_approx() const
{
    if (!m_approx_box_valid) {
        m_approx_box_valid = true;
        m_approx_box = BoundingBoxf3();
        const BoundingBoxf3 &raw = raw_mesh_bounding_box();
        for (const ModelInstance *i : instances)
            m_approx_box.merge(raw.transformed(i->get_matrix()));
    }
    return m_approx_box;
}

// Box of the chosen mesh of every model part placed by the instance; a part without that mesh adds nothing.
template<class MeshOf>
BoundingBoxf3 ModelObject::parts_box(const ModelInstance &instance, bool dont_translate, MeshOf mesh_of) const
{
    const Transform3d m = dont_translate ? instance.transformation.matrix_without_translation() : instance.get_matrix();
    BoundingBoxf3     box;
    for (const ModelVolume *v : volumes)
        if (const TriangleMesh *mesh = mesh_of(*v); v->is_model_part() && mesh != nullptr)
            box.merge(mesh->transformed_bounding_box(m * v->get_matrix()));
    return box;
}

BoundingBoxf3 ModelObject::instance_bounding_box(size_t instance_idx, bool dont_translate) const
{
    return instance_bounding_box(*instances[instance_idx], dont_translate);
}

BoundingBoxf3 ModelObject::instance_bounding_box(const ModelInstance &instance, bool dont_translate) const
{
    return parts_box(instance, dont_translate, [](const ModelVolume &v) { return v.mesh_ptr().get(); });
}

BoundingBoxf3 ModelObject::instance_convex_hull_bounding_box(size_t instance_idx, bool dont_translate) const
{
    return instance_convex_hull_bounding_box(*instances[instance_idx], dont_translate);
}

BoundingBoxf3 ModelObject::instance_convex_hull_bounding_box(const ModelInstance &instance, bool dont_translate) const
{
    return parts_box(instance, dont_translate, [](const ModelVolume &v) { return v.get_convex_hull().get(); });
}

const BoundingBoxf3 &ModelObject::raw_bounding_box() const
{
    if (!m_raw_box_valid) {
        if (instances.empty())
            throw InvalidArgument("Can't call raw_bounding_box() with no instances");
        m_raw_box_valid = true;
        m_raw_box = BoundingBoxf3();
        const Transform3d m = instances.front()->transformation.matrix_without_translation();
        for (const ModelVolume *v : volumes)
            if (v->is_model_part())
                m_raw_box.merge(v->mesh().transformed_bounding_box(m * v->get_matrix()));
    }
    return m_raw_box;
}

const BoundingBoxf3 &ModelObject::raw_mesh_bounding_box() const
{
    if (!m_raw_mesh_box_valid) {
        m_raw_mesh_box_valid = true;
        m_raw_mesh_box = BoundingBoxf3();
        for (const ModelVolume *v : volumes)
            if (v->is_model_part())
                m_raw_mesh_box.merge(v->mesh().transformed_bounding_box(v->get_matrix()));
    }
    return m_raw_mesh_box;
}

void ModelObject::update_min_max_z() const
{
    if (m_exact_z_valid || instances.empty())
        return;
    m_exact_z_valid     = true;
    const Transform3d &instance = instances.front()->get_matrix();
    double lowest  = std::numeric_limits<double>::max();
    double highest = -lowest;
    for (const ModelVolume *v : volumes) {
        if (!v->is_model_part())
            continue;
        const Transform3d m     = instance * v->get_matrix();
        double            v_min = std::numeric_limits<double>::max();
        double            v_max = -v_min;
        for (const Vec3f &p : v->mesh().its.vertices) {
            const double z = m(2, 0) * double(p.x()) + m(2, 1) * double(p.y()) + m(2, 2) * double(p.z());
            v_min          = std::min(v_min, z);
            v_max          = std::max(v_max, z);
        }
        lowest  = std::min(lowest, v_min + m(2, 3));
        highest = std::max(highest, v_max + m(2, 3));
    }
    m_exact_box.min.z() = lowest;
    m_exact_box.max.z() = highest;
}

double ModelObject::min_z() const
{
    update_min_max_z();
    return m_exact_box.min.z();
}

double ModelObject::max_z() const
{
    update_min_max_z();
    return m_exact_box.max.z();
}

TriangleMesh ModelObject::raw_mesh() const
{
    TriangleMesh out;
    for (const ModelVolume *v : volumes)
        if (v->is_model_part()) {
            TriangleMesh part = v->mesh();
            part.transform(v->get_matrix(), false);
            out.merge(part);
        }
    return out;
}

indexed_triangle_set ModelObject::raw_triangle_set() const
{
    size_t n_vertices = 0, n_faces = 0;
    for (const ModelVolume *v : volumes)
        if (v->is_model_part()) {
            n_vertices += v->mesh().its.vertices.size();
            n_faces += v->mesh().its.indices.size();
        }
    indexed_triangle_set out;
    out.vertices.reserve(n_vertices);
    out.indices.reserve(n_faces);
    for (const ModelVolume *v : volumes) {
        if (!v->is_model_part())
            continue;
        const Transform3d &m      = v->get_matrix();
        const bool         flip   = m.linear().determinant() < 0.;
        const int          offset = int(out.vertices.size());
        for (const Vec3f &p : v->mesh().its.vertices)
            out.vertices.push_back((m * p.cast<double>()).cast<float>());
        for (const Vec3i &f : v->mesh().its.indices) {
            Vec3i face = f + Vec3i(offset, offset, offset);
            if (flip)
                std::swap(face(0), face(1));
            out.indices.push_back(face);
        }
    }
    return out;
}

TriangleMesh ModelObject::mesh() const
{
    TriangleMesh out;
    const TriangleMesh raw = raw_mesh();
    for (const ModelInstance *i : instances) {
        TriangleMesh placed = raw;
        i->transform_mesh(placed);
        out.merge(placed);
    }
    return out;
}

Polygon ModelObject::convex_hull_2d(const Transform3d &instance_matrix) const
{
    Points points;
    for (ModelVolume *v : volumes)
        if (v->is_model_part()) {
            const Polygon &hull = v->get_convex_hull_2d(instance_matrix);
            points.insert(points.end(), hull.points.begin(), hull.points.end());
        }
    return convex_hull(std::move(points));
}

void ModelObject::shift_world_boxes(const Vec3d &displacement)
{
    if (m_approx_box_valid)
        translate_box(m_approx_box, displacement);
    if (m_exact_box_valid)
        translate_box(m_exact_box, displacement);
}

void ModelObject::center_around_origin(bool include_modifiers)
{
    BoundingBoxf3 box;
    if (include_modifiers) {
        for (const ModelVolume *v : volumes)
            box.merge(v->mesh().transformed_bounding_box(v->get_matrix()));
    } else {
        box = raw_mesh_bounding_box();
    }
    const Vec3d shift = -box.center();
    translate(shift);
    origin_translation += shift;
}

void ModelObject::translate(const Vec3d &displacement)
{
    for (ModelVolume *v : volumes)
        v->translate(displacement);
    shift_world_boxes(displacement);
}

void ModelObject::translate_instance(size_t instance_idx, const Vec3d &displacement)
{
    ModelInstance *i = instances[instance_idx];
    i->set_offset(i->get_offset() + displacement);
    invalidate_bounding_boxes();
}

void ModelObject::translate_instances(const Vec3d &displacement)
{
    for (ModelInstance *i : instances)
        i->set_offset(i->get_offset() + displacement);
    if (!instances.empty())
        invalidate_bounding_boxes();
}

void ModelObject::ensure_on_bed(bool allow_sinking)
{
    double dz = 0.;
    if (!allow_sinking) {
        dz = -min_z();
    } else {
        size_t parts = 0;
        for (const ModelVolume *v : volumes)
            parts += v->is_model_part();
        if (parts == 1) {
            if (min_z() >= double(-0.001f) || max_z() < 0.)
                dz = -min_z();
        } else if (max_z() < 0.05) {
            dz = 0.05 - max_z();
        }
    }
    if (dz != 0.)
        translate_instances(Vec3d(0., 0., dz));
}

// ---- model ---------------------------------------------------------------

BoundingBoxf3 Model::bounding_box() const
{
    BoundingBoxf3 box;
    for (const ModelObject *o : objects)
        box.merge(o->bounding_box());
    return box;
}

BoundingBoxf3 Model::bounding_box_approx() const
{
    BoundingBoxf3 box;
    for (const ModelObject *o : objects)
        box.merge(o->bounding_box_approx());
    return box;
}

double Model::max_z() const
{
    double z = 0.;
    for (const ModelObject *o : objects)
        z = std::max(z, o->max_z());
    return z;
}

TriangleMesh Model::mesh() const
{
    TriangleMesh out;
    for (const ModelObject *o : objects)
        out.merge(o->mesh());
    return out;
}

bool Model::center_instances_around_point(const Vec2d &point)
{
    BoundingBoxf3 box;
    for (const ModelObject *o : objects)
        for (size_t i = 0; i < o->instances.size(); ++i)
            box.merge(o->instance_bounding_box(i));
    const Vec2d d = point - box.center().head<2>();
    if (std::abs(d.x()) < 0.0001 && std::abs(d.y()) < 0.0001)
        return false;
    for (ModelObject *o : objects) {
        for (ModelInstance *i : o->instances)
            i->set_offset(i->get_offset() + Vec3d(d.x(), d.y(), 0.));
        o->invalidate_bounding_boxes();
    }
    return true;
}

} // namespace Zintra
