// The dovetail cut: the groove is carved by a sequence of plane cuts of a
// working copy, each handing the piece it cut off to one of the two sides.
#include "model/Cut.hpp"

#include "platform/Exception.hpp"
#include "geometry/TransformBuilders.hpp"

#include <algorithm>
#include <cmath>

namespace Zintra {

namespace {

constexpr CutAttributes sub_cut_attributes = CutAttribute::keep_upper | CutAttribute::keep_lower | CutAttribute::keep_as_parts;

// The model parts of a keep-as-parts cut that came from one side.
void copy_side(const ModelObject &cut, bool from_upper, ModelObject &to)
{
    for (const ModelVolume *volume : cut.volumes)
        if (volume->is_model_part() && volume->cut_info.from_upper == from_upper)
            to.add_volume(*volume)->cut_info.from_upper = true;
}

void check_groove(const DovetailGroove &groove)
{
    const float values[] = {groove.depth, groove.width, groove.flap_angle, groove.groove_angle, groove.depth_tolerance,
                            groove.width_tolerance};
    for (float value : values)
        if (!std::isfinite(value))
            throw InvalidArgument("Dovetail cut: the groove values must be finite numbers");
    const float tangent = std::tan(groove.flap_angle);
    if (tangent == 0.f || !std::isfinite(tangent))
        throw InvalidArgument("Dovetail cut: the flap angle must have a finite, non-zero tangent");
}

// Cuts `work` by the plane of `matrix` as parts; `work` keeps one side, the
// returned object holds both.
class GrooveCarver
{
public:
    GrooveCarver(ModelObject &work, int instance) : m_work(work), m_instance(instance) {}

    const ModelObject &cut(const Transform3d &matrix, bool keep_upper)
    {
        Cut sub_cut(&m_work, m_instance, matrix, sub_cut_attributes);
        m_latest = std::make_unique<Model>();
        m_latest->add_object(*sub_cut.cut_by_plane().front());
        m_work.clear_volumes();
        copy_side(latest(), keep_upper, m_work);
        reset_cut_instances(m_work, size_t(m_instance), Transform3d::Identity(), false, false);
        return latest();
    }

    const ModelObject &latest() const { return *m_latest->objects.front(); }

private:
    ModelObject           &m_work;
    int                    m_instance;
    std::unique_ptr<Model> m_latest;
};

} // namespace

const ModelObjectPtrs &Cut::cut_dovetail(const DovetailGroove &groove, const Transform3d &plane_rotation, bool keep_as_parts)
{
    check_groove(groove);
    ModelObject *object = source();
    if (object == nullptr)
        return m_model.objects;

    ObjectPtr upper = empty_copy(*object);
    ObjectPtr lower = empty_copy(*object);
    upper->name += "_A";
    lower->name += "_B";

    Model        work_model;
    ModelObject &work = *work_model.add_object(*object);
    GrooveCarver carver(work, m_instance);

    const float h = groove.depth / 2.f;
    const float s = 0.5f * (groove.depth / std::tan(groove.flap_angle) + groove.width);
    const float s_fit = s - 0.5f * groove.width_tolerance;
    const auto  at = [&](double x, double z) { return translation_transform(plane_rotation.linear() * Vec3d(x, 0., z)) * m_cut_matrix; };
    const Transform3d left_flap  = rotation_from_euler_angles(Vec3d(0., -groove.flap_angle, -groove.groove_angle));
    const Transform3d right_flap = rotation_from_euler_angles(Vec3d(0., groove.flap_angle, groove.groove_angle));

    copy_side(carver.cut(at(0., h), false), true, *upper);
    copy_side(carver.cut(at(0., -h), true), false, *lower);
    copy_side(carver.cut(at(-s, 0.) * left_flap, false), true, *lower);
    copy_side(carver.cut(at(s, 0.) * right_flap, false), true, *lower);
    carver.cut(at(0., -(h - groove.depth_tolerance)), true);
    carver.cut(at(-s_fit, 0.) * left_flap, false);
    carver.cut(at(s_fit, 0.) * right_flap, true);
    copy_side(carver.latest(), false, *upper);

    ModelObjectPtrs result;
    if (keep_as_parts) {
        for (const ModelVolume *volume : lower->volumes)
            upper->add_volume(*volume)->cut_info.from_upper = false;
        for (const ModelVolume *volume : object->volumes)
            if (!volume->is_model_part())
                upper->add_volume(*volume);
        result.push_back(upper.release());
        result.push_back(lower.release());
    } else {
        const bool has_modifiers =
            std::any_of(object->volumes.begin(), object->volumes.end(), [](const ModelVolume *v) { return !v->is_model_part(); });
        if (has_modifiers)
            distribute_modifiers(*object, upper.get(), lower.get());
        finish_sides(upper, lower, result);
        for (ModelObject *side : result)
            merge_solid_parts(*side);
    }
    adopt_result(result);
    return m_model.objects;
}

} // namespace Zintra
