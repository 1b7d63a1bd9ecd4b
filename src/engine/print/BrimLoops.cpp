// The brim step: planned areas become concentric loops per object, and every
// object records the box its first layer, support and brim cover.
#include "print/Brim.hpp"

#include "clipping/ClipperUtils.hpp"
#include "print/ExtrusionLoop.hpp"
#include "print/Print.hpp"

#include <cmath>

namespace Zintra {

namespace {

double round_tolerance() { return 0.0125 / mm_per_unit; }

Point plate_origin_units(const Print &print)
{
    return Point(coord_t(print.plate_origin.x() / mm_per_unit), coord_t(print.plate_origin.y() / mm_per_unit));
}

void simplify(ExPolygons &areas)
{
    for (ExPolygon &area : areas)
        area.douglas_peucker(round_tolerance());
}

// The brim spacing in whole scaled units.
float brim_spacing(const Print &print) { return float(coord_t(double(print.brim_flow().spacing) / mm_per_unit)); }

void merge_first_layer_box(PrintObject &object, const BrimAreas &brim_areas, const BrimAreas &support_brim_areas)
{
    BoundingBox box;
    const auto  merge_shifted = [&](const BoundingBox &local) {
        if (!local.defined)
            return;
        for (const PrintInstance &instance : object.instances()) {
            const Point shift = instance.shift_without_plate_offset();
            box.merge(Point(local.min + shift));
            box.merge(Point(local.max + shift));
        }
    };
    if (!object.layers().empty())
        for (const ExPolygon &island : object.layers().front()->lslices)
            merge_shifted(island.contour.bounding_box());
    if (!object.support_layers().empty()) {
        Polygons covered;
        object.support_layers().front()->support_fills.append_spacing_polygons(covered, 0.f);
        for (const Polygon &outline : covered)
            merge_shifted(outline.bounding_box());
    }
    for (const BrimAreas *areas : { &brim_areas, &support_brim_areas })
        if (auto it = areas->find(object.id()); it != areas->end())
            for (const ExPolygon &area : it->second)
                box.merge(area.contour.bounding_box());
    object.first_layer_brim_box = box;
}

} // namespace

void append_polylines_as_extrusions(ExtrusionEntityCollection &dst, Polylines &polylines, ExtrusionRole role,
                                    double mm3_per_mm, float width, float height)
{
    dst.entities.reserve(dst.entities.size() + polylines.size());
    ExtrusionPath attributes(role);
    attributes.mm3_per_mm = mm3_per_mm;
    attributes.width      = width;
    attributes.height     = height;
    for (Polyline &polyline : polylines) {
        if (polyline.points.size() < 2)
            continue;
        const bool closed = polyline.points.front() == polyline.points.back();
        ExtrusionPath path(std::move(polyline), attributes);
        if (closed) {
            ExtrusionPaths paths;
            paths.push_back(std::move(path));
            dst.entities.push_back(new ExtrusionLoop(std::move(paths)));
        } else {
            dst.entities.push_back(new ExtrusionPath(std::move(path)));
        }
    }
    polylines.clear();
}

Polygons brim_loops_of_area(ExPolygons areas, const Print &print)
{
    const double s         = double(brim_spacing(print));
    const auto   offset_by = [&](const ExPolygons &src, float factor) {
        return offset_to_expolygons(src, float(s * double(factor)), ClipperLib::join_round, round_tolerance());
    };
    Polygons loops;
    // Without a whole unit of spacing the rounds would never shrink the area.
    if (s < 1.)
        return loops;
    simplify(areas);
    areas = offset_by(areas, -0.5f);
    while (!areas.empty()) {
        simplify(areas);
        for (const ExPolygon &area : areas) {
            loops.push_back(area.contour);
            loops.insert(loops.end(), area.holes.begin(), area.holes.end());
        }
        areas = offset_by(areas, -1.3f);
        simplify(areas);
        areas = offset_by(areas, 0.3f);
    }
    return loops;
}

ExtrusionEntityCollection brim_area_to_extrusions(const ExPolygons &areas, const Print &print)
{
    const Polygons loops     = union_chained_outside_in(brim_loops_of_area(areas, print));
    Polylines      polylines = polygons_to_polylines(loops);
    const Point    origin    = plate_origin_units(print);
    for (Polyline &polyline : polylines)
        polyline.translate(origin);
    const Flow                flow = print.brim_flow();
    ExtrusionEntityCollection out;
    append_polylines_as_extrusions(out, polylines, ExtrusionRole::Brim, flow.mm3_per_mm(), flow.width,
                                   float(print.config().initial_layer_print_height.value));
    return out;
}

void generate_brims(Print &print, Polygons &brim_outlines, std::map<ObjectID, ExtrusionEntityCollection> &brim_collections,
                    std::map<ObjectID, ExtrusionEntityCollection> &support_brim_collections,
                    const ObjectBrimExtruders &object_brim_extruders, const std::vector<unsigned int> &first_layer_extruders)
{
    BrimAreas        brim_areas, support_brim_areas;
    const ExPolygons all_areas =
        plan_brim_areas(print, brim_spacing(print), brim_areas, support_brim_areas, object_brim_extruders, first_layer_extruders);

    for (ObjectID id : print.print_object_ids())
        for (PrintObject *object : print.objects())
            if (object->id() == id) {
                merge_first_layer_box(*object, brim_areas, support_brim_areas);
                break;
            }

    const Point origin = plate_origin_units(print);
    brim_outlines      = to_polygons(all_areas);
    for (Polygon &outline : brim_outlines)
        outline.translate(origin);

    for (const auto &[id, areas] : brim_areas)
        if (!areas.empty())
            brim_collections.emplace(id, brim_area_to_extrusions(areas, print));
    for (const auto &[id, areas] : support_brim_areas)
        if (!areas.empty())
            support_brim_collections.emplace(id, brim_area_to_extrusions(areas, print));
}

} // namespace Zintra
