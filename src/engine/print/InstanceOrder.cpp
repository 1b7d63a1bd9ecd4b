#include "print/InstanceOrder.hpp"

#include "geometry/ShortestPath.hpp"
#include "print/Print.hpp"

#include <algorithm>
#include <unordered_map>

namespace Zintra {

void set_print_order(const PrintInstance &instance, int number)
{
    const_cast<ModelInstance *>(instance.model_instance)->arrange_order = number;
}

std::vector<const PrintInstance *> sort_object_instances(Print &print, bool renumber)
{
    const ModelObjectPtrs &model_objects = print.model().objects;
    std::vector<const PrintInstance *> collected;
    for (const PrintObject *object : print.objects())
        for (const PrintInstance &instance : object->instances())
            collected.push_back(&instance);
    const auto number = [](const PrintInstance *i) { return i->model_instance->arrange_order; };
    const auto by_number = [&number](const PrintInstance *a, const PrintInstance *b) { return number(a) < number(b); };
    if (renumber) {
        for (const PrintInstance *instance : collected) {
            const ModelObject *owner = instance->print_object->model_object();
            const auto it = std::find(model_objects.begin(), model_objects.end(), owner);
            set_print_order(*instance, it == model_objects.end() ? -1 : int(it - model_objects.begin()));
        }
        std::stable_sort(collected.begin(), collected.end(), by_number);
        for (size_t i = 0; i < collected.size(); ++i)
            set_print_order(*collected[i], int(i + 1));
    }
    // Looked up per model instance, so that repeated numbers lose no instance.
    std::unordered_map<const ModelInstance *, std::vector<const PrintInstance *>> by_model_instance;
    for (const PrintInstance *instance : collected)
        by_model_instance[instance->model_instance].push_back(instance);
    std::vector<const PrintInstance *> out;
    out.reserve(collected.size());
    for (const ModelObject *object : model_objects)
        for (const ModelInstance *instance : object->instances)
            if (const auto it = by_model_instance.find(instance); it != by_model_instance.end())
                out.insert(out.end(), it->second.begin(), it->second.end());
    std::stable_sort(out.begin(), out.end(), by_number);
    return out;
}

std::vector<const PrintInstance *> order_instances_by_travel(const Print &print)
{
    std::vector<const PrintInstance *> instances;
    Points                             centres;
    for (const PrintObject *object : print.objects())
        for (const PrintInstance &instance : object->instances()) {
            instances.push_back(&instance);
            centres.push_back(instance.shift);
        }
    std::vector<const PrintInstance *> out;
    out.reserve(instances.size());
    for (size_t index : order_points_for_travel(centres))
        out.push_back(instances[index]);
    return out;
}

} // namespace Zintra
