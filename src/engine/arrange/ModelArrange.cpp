#include "arrange/ModelArrange.hpp"
#include "arrange/Arrange.hpp"
#include "arrange/InstanceArrangeItem.hpp"
#include "config/DynamicPrintConfig.hpp"
#include "geometry/ConvexHull.hpp"
#include "model/Model.hpp"

#include <cmath>

namespace Zintra::arrangement {

namespace {

ArrangePolygon instance_item(ModelInstance *instance)
{
    static const DynamicPrintConfig no_settings;
    ArrangePolygon item;
    instance->get_arrange_polygon(item, no_settings);
    return item;
}

} // namespace

ArrangePolygons get_model_arrange_items(const Model &model, std::vector<ModelInstance *> &instances)
{
    size_t count = 0;
    for (const ModelObject *object : model.objects)
        count += object->instances.size();
    instances.clear();
    instances.reserve(count);
    ArrangePolygons items;
    items.reserve(count);
    for (ModelObject *object : model.objects)
        for (ModelInstance *instance : object->instances) {
            items.push_back(instance_item(instance));
            // Bed 0 takes part in the nesting; -1 would leave the item where it is.
            items.back().bed_idx = 0;
            instances.push_back(instance);
        }
    return items;
}

bool apply_arrange_items(const ArrangePolygons &items, const std::vector<ModelInstance *> &instances, VirtualBedFn virtual_bed_fn)
{
    bool all_on_first_bed = true;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].bed_idx != 0) {
            if (virtual_bed_fn)
                virtual_bed_fn(items[i]);
            all_on_first_bed = false;
        }
        if (items[i].bed_idx >= 0)
            apply_arrange_placement(*instances[i], items[i]);
    }
    return all_on_first_bed;
}

ArrangePolygon model_footprint(const Model &model)
{
    ArrangePolygon footprint;
    Points         points;
    for (ModelObject *object : model.objects)
        for (ModelInstance *instance : object->instances) {
            const ArrangePolygon item    = instance_item(instance);
            Polygon              contour = item.poly.contour;
            contour.rotate(std::cos(item.rotation), std::sin(item.rotation));
            contour.translate(item.translation);
            points.insert(points.end(), contour.points.begin(), contour.points.end());
        }
    footprint.poly.contour = convex_hull(std::move(points));
    return footprint;
}

void duplicate_by_arrangement(Model &model, const ArrangePolygons &copies, VirtualBedFn virtual_bed_fn)
{
    // Without copies the instances would only be deleted.
    if (copies.empty())
        return;
    for (ModelObject *object : model.objects) {
        const ModelInstancePtrs former = object->instances;
        object->instances.clear();
        for (ModelInstance *instance : former) {
            for (const ArrangePolygon &copy : copies) {
                if (copy.bed_idx != 0 && virtual_bed_fn)
                    virtual_bed_fn(copy);
                ModelInstance *added = object->add_instance(*instance);
                added->set_offset(added->get_offset() +
                                  Vec3d(unscaled(double(copy.translation.x)), unscaled(double(copy.translation.y)), 0.));
            }
            delete instance;
        }
        object->invalidate_bounding_boxes();
    }
}

void duplicate_instances(Model &model, size_t count)
{
    for (ModelObject *object : model.objects) {
        const ModelInstancePtrs former = object->instances;
        for (ModelInstance *instance : former)
            for (size_t k = 1; k < count; ++k)
                object->add_instance(*instance);
    }
}

bool arrange_objects(Model &model, const Points &bed, const ArrangeParams &params, VirtualBedFn virtual_bed_fn)
{
    std::vector<ModelInstance *> instances;
    ArrangePolygons              items = get_model_arrange_items(model, instances);
    arrange(items, {}, bed, params);
    return apply_arrange_items(items, instances, std::move(virtual_bed_fn));
}

void duplicate(Model &model, size_t copies_count, const Points &bed, const ArrangeParams &params, VirtualBedFn virtual_bed_fn)
{
    ArrangePolygon footprint = model_footprint(model);
    footprint.bed_idx        = 0;
    ArrangePolygons copies(copies_count, footprint);
    arrange(copies, {}, bed, params);
    duplicate_by_arrangement(model, copies, std::move(virtual_bed_fn));
}

} // namespace Zintra::arrangement
