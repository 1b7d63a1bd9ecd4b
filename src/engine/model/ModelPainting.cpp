#include "model/ModelPainting.hpp"

#include "model/Model.hpp"
#include "model/TriangleSelector.hpp"

#include <algorithm>

namespace Zintra {

namespace {

using PaintMember = FacetsAnnotation ModelVolume::*;

constexpr int highest_filament_state = 16;

bool object_painted(const ModelObject &object, PaintMember paint)
{
    return std::any_of(object.volumes.begin(), object.volumes.end(),
                       [paint](const ModelVolume *v) { return !((*v).*paint).empty(); });
}

bool model_painted(const Model &model, PaintMember paint)
{
    return std::any_of(model.objects.begin(), model.objects.end(),
                       [paint](const ModelObject *o) { return object_painted(*o, paint); });
}

bool painting_changed(const ModelObject &old_object, const ModelObject &new_object, PaintMember paint)
{
    const ModelVolumePtrs &olds = old_object.volumes;
    const ModelVolumePtrs &news = new_object.volumes;
    auto it_old = olds.begin();
    auto it_new = news.begin();
    const auto next_part = [](auto it, auto end) {
        return std::find_if(it, end, [](const ModelVolume *v) { return v->is_model_part(); });
    };
    for (;;) {
        it_old = next_part(it_old, olds.end());
        it_new = next_part(it_new, news.end());
        if (it_old == olds.end() || it_new == news.end())
            return false;
        if (((**it_old).*paint).timestamp() != ((**it_new).*paint).timestamp())
            return true;
        ++it_old;
        ++it_new;
    }
}

} // namespace

void ModelVolume::reset_painting()
{
    support_paint.reset();
    seam_paint.reset();
    color_paint.reset();
}

void ModelVolume::clamp_painted_extruders(size_t extruders_count)
{
    // Only painted states above the count need rewriting: the reader turns them into unpainted leaves.
    bool above = false;
    for (size_t state = extruders_count + 1; state <= size_t(highest_filament_state) && !above; ++state)
        above = color_paint.has_facets(FacetState(state));
    if (!above)
        return;
    TriangleSelector selector(mesh(), 0.6f);
    if (selector.deserialize(color_paint.get_data(), false, FacetState(extruders_count)))
        color_paint.set(selector);
}

bool ModelObject::is_support_painted() const { return object_painted(*this, &ModelVolume::support_paint); }
bool ModelObject::is_seam_painted() const { return object_painted(*this, &ModelVolume::seam_paint); }
bool ModelObject::is_mm_painted() const { return object_painted(*this, &ModelVolume::color_paint); }

bool Model::is_support_painted() const { return model_painted(*this, &ModelVolume::support_paint); }
bool Model::is_seam_painted() const { return model_painted(*this, &ModelVolume::seam_paint); }
bool Model::is_mm_painted() const { return model_painted(*this, &ModelVolume::color_paint); }

bool support_painting_changed(const ModelObject &old_object, const ModelObject &new_object)
{
    return painting_changed(old_object, new_object, &ModelVolume::support_paint);
}

bool seam_painting_changed(const ModelObject &old_object, const ModelObject &new_object)
{
    return painting_changed(old_object, new_object, &ModelVolume::seam_paint);
}

bool color_painting_changed(const ModelObject &old_object, const ModelObject &new_object)
{
    return painting_changed(old_object, new_object, &ModelVolume::color_paint);
}

} // namespace Zintra
