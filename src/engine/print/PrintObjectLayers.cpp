// The layer-height profile, copy shifts and the support-layer band of a print object.
#include "print/Print.hpp"

#include "model/LayerHeightProfileEditing.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Zintra {

Point PrintInstance::shift_without_plate_offset() const
{
    const Vec3d &origin = print_object->print()->plate_origin;
    return shift - Point(coord_t(origin.x() / mm_per_unit), coord_t(origin.y() / mm_per_unit));
}

Points PrintObject::instance_shifts() const
{
    Points out;
    out.reserve(m_instances.size());
    for (const PrintInstance &instance : m_instances)
        out.push_back(instance.shift_without_plate_offset());
    return out;
}

namespace {

// The layers whose top lies in [low, high + 0.0001 mm] and the union of their overhang boxes.
template<typename LayerType>
void append_layers_in_band(const std::vector<LayerType *> &layers, double low, double high, std::vector<std::vector<LayerType *>> &layers_out,
                           std::vector<BoundingBox> &boxes_out)
{
    std::vector<LayerType *> band;
    BoundingBox box;
    const double top = high + 0.0001;
    for (LayerType *layer : layers) {
        if (layer->print_z < low)
            continue;
        if (layer->print_z > top)
            break;
        band.push_back(layer);
        box.merge(layer->overhang_bbox);
    }
    layers_out.push_back(std::move(band));
    boxes_out.push_back(box);
}

} // namespace

void PrintObject::support_layers_in_band(double low, double high, std::vector<SupportLayerPtrs> &layers_out,
                                         std::vector<BoundingBox> &boxes_out) const
{
    append_layers_in_band(m_support_layers, low, high, layers_out, boxes_out);
}

void PrintObject::layers_in_z_range(float low, float high, std::vector<LayerPtrs> &layers_out, std::vector<BoundingBox> &boxes_out) const
{
    append_layers_in_band(m_layers, double(low), double(high), layers_out, boxes_out);
}

bool PrintObject::update_layer_height_profile(const ModelObject &model_object, const ObjectSlicingParams &params,
                                              std::vector<double> &profile)
{
    bool changed = false;
    if (profile.empty()) {
        profile = model_object.layer_height_profile.get();
        changed = !profile.empty();
    }
    if (!profile.empty()) {
        const bool unusable = profile.size() % 2 == 1 || std::abs(profile[profile.size() - 2] - params.object_height()) > 0.001;
        if (unusable)
            profile.clear();
        else if (profile[1] == params.object_first_layer_height)
            return changed;
    }
    profile = profile_from_layer_ranges(params, model_object.layer_config_ranges);
    return true;
}

std::vector<size_t> order_objects_by_support_area(const PrintObjectPtrs &objects, double low, double high,
                                                  std::vector<SupportLayerPtrs> &layers_out, std::vector<BoundingBox> &boxes_out,
                                                  std::vector<Points> &shifts_out)
{
    std::vector<size_t> order(objects.size());
    std::iota(order.begin(), order.end(), 0);
    const size_t first_box = boxes_out.size();
    for (const PrintObject *object : objects)
        object->support_layers_in_band(low, high, layers_out, boxes_out);
    const auto area = [&](size_t i) {
        const BoundingBox &box = boxes_out[first_box + i];
        return double(box.max.y - box.min.y) * double(box.max.x - box.min.x);
    };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return area(a) > area(b); });
    for (const PrintObject *object : objects)
        shifts_out.push_back(object->instance_shifts());
    return order;
}

} // namespace Zintra
