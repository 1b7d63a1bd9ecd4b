// The steps the three cuts share: placing the results' instances, finishing a
// side, dropping modifiers that no longer touch their object, handing
// modifiers to the sides they overlap and merging the solid parts.
#include "model/Cut.hpp"

#include "platform/Exception.hpp"
#include "geometry/TransformBuilders.hpp"

#include <numbers>

namespace Zintra {

namespace {

// Boxes that only touch do not overlap.
bool boxes_overlap(const BoundingBoxf3 &a, const BoundingBoxf3 &b)
{
    if (!a.defined || !b.defined)
        return false;
    for (int axis = 0; axis < 3; ++axis)
        if (!(a.max(axis) > b.min(axis) && b.max(axis) > a.min(axis)))
            return false;
    return true;
}

} // namespace

Cut::Cut(const ModelObject *object, int instance, const Transform3d &cut_matrix, CutAttributes attributes)
    : m_instance(instance), m_cut_matrix(cut_matrix), m_attributes(attributes)
{
    // Keeping both sides as parts gathers them in the upper object, which needs keep_upper.
    if (m_attributes.has(CutAttribute::keep_as_parts))
        m_attributes = m_attributes | CutAttribute::keep_upper;
    if (object == nullptr)
        return;
    if (instance < 0 || size_t(instance) >= object->instances.size())
        throw InvalidArgument("Cut: instance index " + std::to_string(instance) + " is outside the object's " +
                              std::to_string(object->instances.size()) + " instances");
    m_model.add_object(*object);
}

const ModelInstance &Cut::source_instance(const ModelObject &object) const { return *object.instances[size_t(m_instance)]; }

Cut::ObjectPtr Cut::empty_copy(const ModelObject &object) const
{
    ModelObject *copy = nullptr;
    object.clone_for_cut(&copy);
    return ObjectPtr(copy);
}

void Cut::finish_sides(ObjectPtr &upper, ObjectPtr &lower, ModelObjectPtrs &result) const
{
    finish_side(upper, m_attributes.has(CutAttribute::keep_upper), m_attributes.has(CutAttribute::place_upper_on_cut),
                m_attributes.has(CutAttribute::flip_upper), result);
    // Laying the lower side on its cut face turns it upside down.
    finish_side(lower, m_attributes.has(CutAttribute::keep_lower), m_attributes.has(CutAttribute::place_lower_on_cut),
                m_attributes.has(CutAttribute::place_lower_on_cut) || m_attributes.has(CutAttribute::flip_lower), result);
}

void Cut::finish_side(ObjectPtr &object, bool keep, bool place_on_cut, bool flip, ModelObjectPtrs &result) const
{
    if (!object)
        return;
    if (keep && !object->volumes.empty()) {
        reset_cut_instances(*object, size_t(m_instance), m_cut_matrix, place_on_cut, flip);
        result.push_back(object.release());
    } else {
        object.reset();
    }
}

void reset_cut_instances(ModelObject &object, size_t source_instance, const Transform3d &cut_matrix, bool place_on_cut,
                         bool flip)
{
    for (size_t k = 0; k < object.instances.size(); ++k) {
        Transformation &t        = object.instances[k]->transformation;
        const double    rz       = t.rotation_angles().z();
        const bool      left     = t.matrix().linear().determinant() < 0.;
        const bool      is_other = k != source_instance;

        // Translation and proper rotation only; the mirror is put back on X below.
        Transform3d placed = t.translation_part() * t.rotation_part();
        if (left)
            placed = placed * scaling_transform(Vec3d(-1., 1., 1.));
        t.set_matrix(placed);

        Vec3d angles = Vec3d::Zero();
        if (!flip && !place_on_cut) {
            if (is_other)
                angles.z() = rz;
        } else {
            Transform3d rotation = Transform3d::Identity();
            if (flip)
                rotation = rotation_from_euler_angles(Vec3d(std::numbers::pi, 0., 0.));
            if (place_on_cut)
                rotation = rotation * Transformation(cut_matrix).rotation_part().inverse(Eigen::Affine);
            if (is_other)
                rotation = rotation_from_euler_angles(Vec3d(0., 0., rz)) * rotation;
            angles = Transformation(rotation).rotation_angles();
        }
        t.set_rotation_angles(angles);
    }
    object.invalidate_bounding_boxes();
}

void Cut::remove_stray_modifiers(ModelObject &object) const
{
    const BoundingBoxf3 object_box = object.instance_bounding_box(size_t(m_instance));
    const Transform3d   instance   = source_instance(object).get_matrix();
    for (size_t i = object.volumes.size(); i-- > 0;) {
        const ModelVolume &volume = *object.volumes[i];
        if (volume.is_model_part() || volume.is_cut_connector())
            continue;
        if (!boxes_overlap(volume.mesh().transformed_bounding_box(instance * volume.get_matrix()), object_box))
            object.delete_volume(i);
    }
}

void Cut::distribute_modifiers(const ModelObject &from, ModelObject *first, ModelObject *second) const
{
    const auto box_of = [this](const ModelObject *target) {
        return target != nullptr ? target->instance_bounding_box(size_t(m_instance)) : BoundingBoxf3();
    };
    const BoundingBoxf3 first_box = box_of(first), second_box = box_of(second);
    const Transform3d   instance  = source_instance(from).get_matrix();
    for (const ModelVolume *volume : from.volumes) {
        if (volume->is_model_part() || (volume->cut_info.is_connector && !volume->cut_info.is_processed))
            continue;
        const BoundingBoxf3 box = volume->mesh().transformed_bounding_box(instance * volume->get_matrix());
        if (first != nullptr && boxes_overlap(box, first_box))
            first->add_volume(*volume);
        if (second != nullptr && boxes_overlap(box, second_box))
            second->add_volume(*volume);
    }
}

void Cut::merge_solid_parts(ModelObject &object)
{
    const auto merged_part = [](const ModelVolume &v) { return v.is_model_part() && !v.is_cut_connector(); };
    TriangleMesh merged;
    for (const ModelVolume *volume : object.volumes)
        if (merged_part(*volume)) {
            TriangleMesh placed = volume->mesh();
            placed.transform(volume->get_matrix());
            merged.merge(placed);
        }
    if (merged.its.empty())
        return;
    ModelVolume *whole = object.add_volume(std::move(merged));
    whole->name        = object.name;
    for (size_t i = object.volumes.size() - 1; i-- > 0;)
        if (merged_part(*object.volumes[i]))
            object.delete_volume(i);
    object.sort_volumes(true);
}

void Cut::adopt_result(ModelObjectPtrs &result)
{
    m_model.clear_objects();
    for (ModelObject *object : result) {
        object->set_model(&m_model);
        m_model.objects.push_back(object);
    }
    result.clear();
}

} // namespace Zintra
