// The "Auto Lift" test: whether a travel crosses object outlines printed just
// below the current layer, where a slope lift could catch the print.
#include "gcode/GCode.hpp"

#include "clipping/PolylineClipping.hpp"
#include "print/Print.hpp"

#include <algorithm>
#include <numeric>

namespace Zintra {

namespace {

bool boxes_overlap(const BoundingBox &a, const BoundingBox &b)
{
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y;
}

BoundingBox shifted(BoundingBox box, const Point &shift)
{
    box.min += shift;
    box.max += shift;
    return box;
}

} // namespace

bool GCode::travel_crosses_printed_parts(const Polyline &travel) const
{
    if (m_print == nullptr || travel.points.empty())
        return false;
    BoundingBox travel_box(travel.points);
    travel_box.offset(1.);
    const double z     = m_layer ? m_layer->print_z : 0.;
    const double lower = std::max(0., double(float(z) - 0.4f));
    std::vector<ObjectOutlines> objects = object_outlines_between(*m_print, lower, z);
    for (ObjectOutlines &object : objects) {
        if (!object.box.defined)
            continue;
        BoundingBox object_box = object.box;
        object_box.offset(scaled_epsilon());
        std::vector<size_t> order;
        for (const Point &shift : object.shifts) {
            const BoundingBox moved = shifted(object_box, shift);
            if (!boxes_overlap(moved, travel_box))
                continue;
            if (intersection_polylines(travel, Polygons{moved.polygon()}).empty())
                continue;
            if (order.empty()) {
                order.resize(object.outlines.size());
                std::iota(order.begin(), order.end(), size_t(0));
                auto area = [&](size_t i) {
                    const Point size = object.boxes[i].size();
                    return double(size.x) * double(size.y);
                };
                std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return area(a) > area(b); });
            }
            for (size_t i : order) {
                if (!boxes_overlap(shifted(object.boxes[i], shift), travel_box))
                    continue;
                ExPolygon outline = *object.outlines[i];
                outline.translate(shift);
                if (!intersection_polylines(travel, outline).empty())
                    return true;
            }
        }
    }
    return false;
}

} // namespace Zintra
