// The part-selection cut: whole parts go to the side the user chose, modifiers
// follow the sides they overlap, and only the trailing connectors are cut by the plane.
#include "model/Cut.hpp"

namespace Zintra {

namespace {

// Drops the leading volumes as they are: folding the last survivor's placement
// into the instances would move connectors, which the plane cut places
// without the instance matrix.
void drop_leading_volumes(ModelObject &object, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        delete object.volumes[i];
    object.volumes.erase(object.volumes.begin(), object.volumes.begin() + ptrdiff_t(count));
    object.invalidate_bounding_boxes();
}

void copy_volumes(const ModelObject &from, ModelObject *to)
{
    if (to == nullptr)
        return;
    for (const ModelVolume *volume : from.volumes)
        to->add_volume(*volume);
}

} // namespace

const ModelObjectPtrs &Cut::cut_by_part_selection(const std::vector<CutPartChoice> &choices, [[maybe_unused]] size_t dowel_count)
{
    ModelObject *object = source();
    if (object == nullptr || choices.size() > object->volumes.size())
        return m_model.objects;

    ObjectPtr upper = m_attributes.has(CutAttribute::keep_upper) ? empty_copy(*object) : nullptr;
    ObjectPtr lower = m_attributes.has(CutAttribute::keep_lower) ? empty_copy(*object) : nullptr;
    if (upper && lower) {
        upper->name += "_A";
        lower->name += "_B";
    }
    bool has_modifiers = false;
    for (size_t k = 0; k < choices.size(); ++k) {
        if (choices[k].is_modifier) {
            has_modifiers = true;
            continue;
        }
        if (ModelObject *side = choices[k].to_upper ? upper.get() : lower.get(); side != nullptr)
            side->add_volume(*object->volumes[k]);
    }
    if (has_modifiers)
        distribute_modifiers(*object, upper.get(), lower.get());

    ModelObjectPtrs dowels;
    std::unique_ptr<Cut> connector_cut;
    if (object->volumes.size() > choices.size()) {
        drop_leading_volumes(*object, choices.size());
        connector_cut = std::make_unique<Cut>(object, m_instance, m_cut_matrix, m_attributes);
        const ModelObjectPtrs &pieces = connector_cut->cut_by_plane();
        if (pieces.size() > 0)
            copy_volumes(*pieces[0], upper.get());
        if (pieces.size() > 1)
            copy_volumes(*pieces[1], lower.get());
        if (pieces.size() > 2)
            dowels.assign(pieces.begin() + 2, pieces.end());
    }

    ModelObjectPtrs result;
    finish_sides(upper, lower, result);
    for (ModelObject *side : result)
        merge_solid_parts(*side);
    adopt_result(result);
    for (const ModelObject *dowel : dowels)
        m_model.add_object(*dowel);
    return m_model.objects;
}

} // namespace Zintra
