#include "geometry/PathBoundingBox.hpp"

namespace Zintra {

namespace {

template<typename BoxT> Polygon footprint(const BoxT &box, bool scaled)
{
    const double c = scaled ? 1. / mm_per_unit : 1.;
    const coord_t x0 = coord_t(double(box.min.x()) * c), y0 = coord_t(double(box.min.y()) * c);
    const coord_t x1 = coord_t(double(box.max.x()) * c), y1 = coord_t(double(box.max.y()) * c);
    return Polygon{ { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } };
}

// The first item's box, then every further one merged.
template<typename List, typename BoxOf, typename Merge> BoundingBox merged_box(const List &items, BoxOf box_of, Merge merge)
{
    if (items.empty())
        return BoundingBox();
    BoundingBox box = box_of(items.front());
    for (size_t i = 1; i < items.size(); ++i)
        merge(box, items[i]);
    return box;
}

} // namespace

Polygon BoundingBox::polygon() const
{
    Polygon out;
    polygon(&out);
    return out;
}

void BoundingBox::polygon(Polygon *polygon) const
{
    polygon->points = { min, Point(max.x, min.y), max, Point(min.x, max.y) };
}

template<> Polygon BoundingBox3Base<Vec3d>::polygon(bool scaled) const { return footprint(*this, scaled); }
template<> Polygon BoundingBox3Base<Vec3f>::polygon(bool scaled) const { return footprint(*this, scaled); }

BoundingBox get_bounding_box(const Polygon &polygon) { return BoundingBox(polygon.points); }

BoundingBox get_bounding_box(const Polyline &polyline) { return BoundingBox(polyline.points); }

BoundingBox get_bounding_box(const Polygons &polygons)
{
    return merged_box(
        polygons, [](const Polygon &p) { return get_bounding_box(p); },
        [](BoundingBox &box, const Polygon &p) { box.merge(get_bounding_box(p)); });
}

BoundingBox get_bounding_box(const Polylines &polylines)
{
    return merged_box(
        polylines, [](const Polyline &p) { return get_bounding_box(p); },
        [](BoundingBox &box, const Polyline &p) { box.merge(p.points); });
}

std::vector<BoundingBox> get_bounding_boxes(const Polygons &polygons)
{
    std::vector<BoundingBox> out;
    out.reserve(polygons.size());
    for (const Polygon &p : polygons)
        out.push_back(get_bounding_box(p));
    return out;
}

BoundingBox get_bounding_box_rotated(const Polygons &polygons, double angle)
{
    return merged_box(
        polygons, [angle](const Polygon &p) { return get_bounding_box_rotated(p, angle); },
        [angle](BoundingBox &box, const Polygon &p) { box.merge(get_bounding_box_rotated(p, angle)); });
}

} // namespace Zintra
