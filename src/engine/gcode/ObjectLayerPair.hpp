// The object layer and the support layer of one print object at one print
// height, and the print heights that gather the pairs of all objects.
#pragma once

#include <vector>

namespace Zintra {

class Layer;
class PrintObject;
class SupportLayer;

struct ObjectLayerPair
{
    const Layer        *object_layer  = nullptr;
    const SupportLayer *support_layer = nullptr;
    const PrintObject  *object        = nullptr;

    // The mean height of the layers present.
    double print_z() const;
    // The object layer, else the support layer.
    const Layer *layer() const;
    // The object of the layers present, or null.
    const PrintObject *layers_object() const;
    bool empty() const { return object_layer == nullptr && support_layer == nullptr; }
};

struct PrintHeight
{
    double print_z = 0.;
    // One slot per print object; empty slots hold no layer.
    std::vector<ObjectLayerPair> pairs;
};

} // namespace Zintra
