#include "gcode/PrintObjectLookup.hpp"

#include "print/Print.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <type_traits>

namespace Zintra {

namespace {

constexpr double height_epsilon = 1e-4;

template<class Layers> auto find_layer_at(const Layers &layers, double print_z) -> std::remove_cvref_t<decltype(layers.front())>
{
    auto it = std::lower_bound(layers.begin(), layers.end(), print_z - height_epsilon,
                               [](const auto *layer, double z) { return layer->print_z < z; });
    return it != layers.end() && std::abs((*it)->print_z - print_z) < height_epsilon ? *it : nullptr;
}

} // namespace

const Layer *object_layer_at(const PrintObject &object, double print_z) { return find_layer_at(object.layers(), print_z); }

const SupportLayer *object_support_layer_at(const PrintObject &object, double print_z)
{
    return find_layer_at(object.support_layers(), print_z);
}

const Layer *object_layer_at_or_below(const PrintObject &object, double print_z)
{
    const LayerPtrs &layers = object.layers();
    auto it = std::upper_bound(layers.begin(), layers.end(), print_z + height_epsilon,
                               [](double z, const Layer *layer) { return z < layer->print_z; });
    return it == layers.begin() ? nullptr : *(it - 1);
}

std::vector<unsigned int> object_region_extruders(const PrintObject &object)
{
    std::set<const PrintRegion *> regions;
    for (const Layer *layer : object.layers())
        for (const LayerRegion *layerm : layer->regions())
            regions.insert(&layerm->region());
    std::vector<unsigned int> extruders;
    if (object.print() != nullptr)
        for (const PrintRegion *region : regions)
            PrintRegion::collect_region_extruders(object.print()->config(), region->config(), false, extruders);
    std::sort(extruders.begin(), extruders.end());
    extruders.erase(std::unique(extruders.begin(), extruders.end()), extruders.end());
    return extruders;
}

} // namespace Zintra
