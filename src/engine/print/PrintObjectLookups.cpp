// Finding an object's layers and support layers by height.
#include "print/PrintObject.hpp"

#include <algorithm>

namespace Zintra {

namespace {

// The first layer whose top is not below z, or end.
template<typename LayerType> auto first_not_below(const std::vector<LayerType *> &layers, double z)
{
    return std::lower_bound(layers.begin(), layers.end(), z, [](const LayerType *layer, double value) { return layer->print_z < value; });
}

template<typename LayerType> const LayerType *layer_near(const std::vector<LayerType *> &layers, double z, double eps)
{
    auto it = first_not_below(layers, z - eps);
    return it != layers.end() && (*it)->print_z <= z + eps ? *it : nullptr;
}

// The number of layers whose top lies below z.
size_t count_below(const LayerPtrs &layers, double z) { return size_t(first_not_below(layers, z) - layers.begin()); }

} // namespace

const Layer *PrintObject::get_layer_at_printz(double print_z) const
{
    auto it = first_not_below(m_layers, print_z);
    return it != m_layers.end() && (*it)->print_z == print_z ? *it : nullptr;
}

const Layer *PrintObject::get_layer_at_printz(double print_z, double eps) const { return layer_near(m_layers, print_z, eps); }

const SupportLayer *PrintObject::support_layer_at_print_z(double print_z, double eps) const
{
    return layer_near(m_support_layers, print_z, eps);
}

const Layer *PrintObject::last_layer_below_print_z(double print_z, double eps) const
{
    const size_t below = count_below(m_layers, print_z + eps);
    return below == 0 ? nullptr : m_layers[below - 1];
}

int PrintObject::get_layer_index_above_printz(double print_z, double eps) const
{
    const size_t below = count_below(m_layers, print_z + eps);
    return below == 0 ? -1 : int(below);
}

const Layer *PrintObject::layer_at_bottom_z(double bottom_z, double eps) const
{
    for (const Layer *layer : m_layers) {
        const double bottom = layer->print_z - layer->height;
        if (bottom > bottom_z - eps)
            return bottom < bottom_z + eps ? layer : nullptr;
    }
    return nullptr;
}

} // namespace Zintra
