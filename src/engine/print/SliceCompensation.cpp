#include "print/SliceCompensation.hpp"

#include "clipping/ClipperUtils.hpp"
#include "geometry/ElephantFootCompensation.hpp"
#include "print/Print.hpp"

namespace Zintra {

namespace {

// Growing passes first, then shrinking ones, so that each works on the other's result.
ExPolygons offset_both_ways(float contour, float hole, ExPolygons islands)
{
    if (contour > 0.f || hole > 0.f)
        islands = offset_contours_and_holes(std::max(contour, 0.f), std::max(hole, 0.f), islands);
    if (contour < 0.f || hole < 0.f)
        islands = offset_contours_and_holes(std::min(contour, 0.f), std::min(hole, 0.f), islands);
    return islands;
}

double to_mm(float units) { return double(units) * mm_per_unit; }

void compensate_single_region(LayerRegion &region, const SliceCompensation &values, float foot, ExPolygons *uncompensated)
{
    if (foot > 0.f) {
        ExPolygons islands = offset_both_ways(values.contour, values.hole, region.slices_to_expolygons());
        if (uncompensated != nullptr)
            *uncompensated = islands;
        region.slices.set(union_to_expolygons(compensate_elephant_foot(islands, region.flow(FlowRole::OuterWall), to_mm(foot))),
                          SurfaceType::internal);
    } else if (values.contour != 0.f || values.hole != 0.f) {
        region.slices.set(offset_both_ways(values.contour, values.hole, region.slices_to_expolygons()), SurfaceType::internal);
    }
}

void compensate_regions(Layer &layer, const SliceCompensation &values, float foot, ExPolygons *uncompensated)
{
    const float grow   = std::max(values.hole, values.contour);
    const float shrink = std::min(values.hole, values.contour);
    const float merge_offset = float(scaled(0.0001));
    const LayerRegionPtrs &regions = layer.regions();
    if (grow > 0.f) {
        const ExPolygons limit =
            offset_contours_and_holes(std::max(values.contour, 0.f), std::max(values.hole, 0.f), layer.merged(merge_offset));
        // Earlier regions win where grown regions would overlap.
        ExPolygons taken;
        for (size_t i = 0; i < regions.size(); ++i) {
            ExPolygons grown = intersection_to_expolygons(offset_to_expolygons(regions[i]->slices.surfaces, grow), limit);
            if (i > 0)
                grown = difference_to_expolygons(grown, taken);
            if (i + 1 < regions.size())
                taken.insert(taken.end(), grown.begin(), grown.end());
            regions[i]->slices.set(grown, SurfaceType::internal);
        }
    }
    if (shrink < 0.f || foot > 0.f) {
        ExPolygons trimming;
        if (foot > 0.f) {
            const float closing = float(1.5 * layer.object()->config().slice_closing_radius.value / mm_per_unit);
            ExPolygons outline = offset_to_expolygons(layer.merged(closing), -closing);
            if (uncompensated != nullptr)
                *uncompensated = outline;
            trimming = compensate_elephant_foot(outline, regions.front()->flow(FlowRole::OuterWall), to_mm(foot));
        } else {
            trimming = layer.merged(merge_offset);
        }
        if (shrink < 0.f)
            trimming = offset_contours_and_holes(std::min(values.contour, 0.f), std::min(values.hole, 0.f), trimming);
        for (LayerRegion *region : regions)
            region->slices.set(intersection_to_expolygons(region->slices.surfaces, trimming), SurfaceType::internal);
    }
}

} // namespace

float SliceCompensation::elephant_foot_at(size_t index) const
{
    if (elephant_foot <= 0.f || int64_t(index) >= int64_t(elephant_foot_layers))
        return 0.f;
    return elephant_foot - (elephant_foot / float(elephant_foot_layers)) * float(index);
}

ExPolygons offset_contours_and_holes(float contour_delta, float hole_delta, const ExPolygons &expolygons)
{
    ExPolygons out;
    for (const ExPolygon &expolygon : expolygons) {
        Polygons holes;
        for (const Polygon &hole : expolygon.holes) {
            // The hole's clockwise orientation makes a negative delta enlarge it.
            Polygons offset = hole_delta != 0.f ? offset_polygon(hole, -hole_delta) : Polygons{ hole };
            for (Polygon &polygon : offset) {
                polygon.make_counter_clockwise();
                holes.push_back(std::move(polygon));
            }
        }
        Polygons contours = contour_delta != 0.f ? offset_polygons(Polygons{ expolygon.contour }, contour_delta) : Polygons{ expolygon.contour };
        if (contours.empty())
            continue;
        ExPolygons island = difference_to_expolygons(contours, union_polygons(holes));
        out.insert(out.end(), std::make_move_iterator(island.begin()), std::make_move_iterator(island.end()));
    }
    return union_to_expolygons(out);
}

ExPolygons compensate_elephant_foot(const ExPolygons &islands, const Flow &outer_wall, double compensation_mm)
{
    return compensate_elephant_foot(islands, double(outer_wall.width + outer_wall.spacing), compensation_mm);
}

void compensate_layer_slices(Layer &layer, size_t index, const SliceCompensation &values, ExPolygons *uncompensated)
{
    const float foot = values.elephant_foot_at(index);
    if (layer.region_count() == 1)
        compensate_single_region(*layer.get_region(0), values, foot, uncompensated);
    else if (layer.region_count() > 1)
        compensate_regions(layer, values, foot, uncompensated);
    layer.make_slices();
}

} // namespace Zintra
