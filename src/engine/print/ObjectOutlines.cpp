#include "print/Print.hpp"

namespace Zintra {

std::vector<ObjectOutlines> object_outlines_between(const Print &print, double low, double high)
{
    std::vector<ObjectOutlines> result;
    result.reserve(print.objects().size());
    for (const PrintObject *object : print.objects()) {
        ObjectOutlines &entry = result.emplace_back();
        for (const Layer *layer : object->layers()) {
            if (layer->print_z < low || layer->print_z > high)
                continue;
            for (const ExPolygon &island : layer->lslices) {
                const BoundingBox box(island.contour.points);
                entry.outlines.push_back(&island);
                entry.boxes.push_back(box);
                entry.box.merge(box);
            }
        }
        for (const PrintInstance &instance : object->instances())
            entry.shifts.push_back(instance.shift);
    }
    return result;
}

} // namespace Zintra
