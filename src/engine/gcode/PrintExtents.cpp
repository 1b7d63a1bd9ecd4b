#include "gcode/PrintExtents.hpp"

#include "platform/Exception.hpp"
#include "print/ExtrusionEntityCollection.hpp"
#include "print/ExtrusionLoop.hpp"
#include "print/ExtrusionPath.hpp"
#include "print/Layer.hpp"
#include "print/Print.hpp"
#include "print/PrintObject.hpp"

#include <cmath>
#include <numbers>

namespace Zintra {

namespace {

// The integer box of the points grown by half the width; undefined without area.
BoundingBox grown_path_box(const ExtrusionPath &path, BoundingBox box)
{
    if (path.polyline.points.empty())
        return box;
    const coord_t half_width = coord_t(path.width * 0.5 / mm_per_unit);
    BoundingBox   path_box;
    for (const Point &point : path.polyline.points)
        path_box.merge(point);
    path_box.min -= Point(half_width, half_width);
    path_box.max += Point(half_width, half_width);
    box.merge(path_box);
    return box;
}

BoundingBoxf to_mm(const BoundingBox &box)
{
    if (!box.defined || !(box.min.x < box.max.x && box.min.y < box.max.y))
        return {};
    return BoundingBoxf(Vec2d(unscaled(double(box.min.x)), unscaled(double(box.min.y))),
                        Vec2d(unscaled(double(box.max.x)), unscaled(double(box.max.y))));
}

void merge_members(BoundingBoxf &box, const ExtrusionEntityCollection &collection)
{
    for (const ExtrusionEntity *entity : collection.entities)
        box.merge(extrusionentity_extents(entity));
}

void merge_segment(BoundingBoxf &box, const Vec2d &p1, const Vec2d &p2, double width)
{
    const Vec2d half(width / 2., width / 2.);
    box.merge(Vec2d(p1.cwiseMin(p2) - half));
    box.merge(Vec2d(p1.cwiseMax(p2) + half));
}

} // namespace

BoundingBoxf extrusionentity_extents(const ExtrusionEntity *entity)
{
    if (entity == nullptr)
        return {};
    if (const auto *path = dynamic_cast<const ExtrusionPath *>(entity))
        return to_mm(grown_path_box(*path, {}));
    if (const auto *chain = dynamic_cast<const ExtrusionPathChain *>(entity)) {
        BoundingBox box;
        for (const ExtrusionPath &path : chain->paths)
            box = grown_path_box(path, box);
        return to_mm(box);
    }
    if (const auto *collection = dynamic_cast<const ExtrusionEntityCollection *>(entity))
        return extrusion_collection_extents(*collection);
    throw RuntimeError("Unexpected extrusion_entity type in extrusionentity_extents()");
}

BoundingBoxf extrusion_collection_extents(const ExtrusionEntityCollection &collection)
{
    BoundingBoxf box;
    merge_members(box, collection);
    return box;
}

BoundingBoxf skirt_extents(const Print &print) { return extrusion_collection_extents(print.skirt); }

BoundingBoxf object_extents_up_to(const PrintObject &object, double max_print_z)
{
    BoundingBoxf result;
    auto         add_layer_box = [&](const BoundingBoxf &layer_box) {
        if (!layer_box.defined)
            return;
        for (const PrintInstance &instance : object.instances()) {
            const Vec2d shift(unscaled(double(instance.shift.x)), unscaled(double(instance.shift.y)));
            result.merge(BoundingBoxf(Vec2d(layer_box.min + shift), Vec2d(layer_box.max + shift)));
        }
    };
    for (const Layer *layer : object.layers()) {
        if (layer->print_z > max_print_z)
            break;
        BoundingBoxf layer_box;
        for (const LayerRegion *region : layer->regions()) {
            merge_members(layer_box, region->perimeters);
            for (const ExtrusionEntity *island : region->fills.entities)
                if (const auto *fills = dynamic_cast<const ExtrusionEntityCollection *>(island))
                    merge_members(layer_box, *fills);
                else
                    layer_box.merge(extrusionentity_extents(island));
        }
        add_layer_box(layer_box);
    }
    for (const SupportLayer *layer : object.support_layers()) {
        if (layer->print_z > max_print_z)
            break;
        add_layer_box(extrusion_collection_extents(layer->support_fills));
    }
    return result;
}

BoundingBoxf wipe_tower_extents_up_to(const std::vector<std::vector<WipeTower::ToolChangeResult>> &tool_changes,
                                      double rotation_degrees, const Vec2d &position, double max_print_z)
{
    const double angle = rotation_degrees * std::numbers::pi / 180.;
    const double c = std::cos(angle), s = std::sin(angle);
    auto         place = [&](const Vec2f &p) {
        return Vec2d(c * p.x() - s * p.y() + position.x(), s * p.x() + c * p.y() + position.y());
    };
    BoundingBoxf box;
    for (const std::vector<WipeTower::ToolChangeResult> &layer : tool_changes) {
        if (layer.empty())
            continue;
        if (layer.front().print_z > max_print_z)
            break;
        for (const WipeTower::ToolChangeResult &result : layer)
            for (size_t i = 1; i < result.extrusions.size(); ++i) {
                const float width = result.extrusions[i].width;
                if (width > 0.f)
                    merge_segment(box, place(result.extrusions[i - 1].pos), place(result.extrusions[i].pos), width);
            }
    }
    return box;
}

BoundingBoxf wipe_tower_priming_extents(const std::vector<WipeTower::ToolChangeResult> &priming)
{
    BoundingBoxf box;
    for (const WipeTower::ToolChangeResult &result : priming)
        for (size_t i = 1; i < result.extrusions.size(); ++i) {
            const float width = result.extrusions[i].width;
            if (width > 0.f)
                merge_segment(box, result.extrusions[i - 1].pos.cast<double>(), result.extrusions[i].pos.cast<double>(),
                              width);
        }
    return box;
}

} // namespace Zintra
