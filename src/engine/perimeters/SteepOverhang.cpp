#include "perimeters/SteepOverhang.hpp"

#include "clipping/BoxPreclip.hpp"
#include "clipping/ClipperUtils.hpp"
#include "clipping/PolylineClipping.hpp"
#include "print/ExtrusionLoop.hpp"

#include <algorithm>

namespace Zintra {

bool has_steep_overhang(const PrintRegionConfig &config, bool is_outline, const BoundingBox &box, double width,
                        const Polylines &polylines, const ExPolygons &lower_islands, bool &reverse_outlines,
                        bool &reverse_holes)
{
    const double threshold = config.overhang_reverse_threshold.get_abs_value(width);
    const auto   mark = [&]() {
        (is_outline ? reverse_outlines : reverse_holes) = true;
        return true;
    };
    if (threshold < 1e-4)
        return mark();
    const Polygons lower = offset_polygons(clip_polygons_by_bbox(lower_islands, box, false),
                                           float((threshold - width / 2.) / mm_per_unit));
    if (difference_polylines(polylines, lower).empty())
        return false;
    return mark();
}

void reverse_steep_overhang_loops(ExtrusionEntityCollection &collection, bool reverse_outlines, bool reverse_holes,
                                  bool internal_only)
{
    if (!reverse_outlines && !reverse_holes)
        return;
    for (ExtrusionEntity *entity : collection.entities) {
        auto *loop = dynamic_cast<ExtrusionLoop *>(entity);
        if (!loop)
            continue;
        const bool hole = (uint8_t(loop->loop_role) & 1) != 0;
        const bool has_outer = internal_only && std::any_of(loop->paths.begin(), loop->paths.end(), [](const ExtrusionPath &p) {
                                   return p.role() == ExtrusionRole::OuterWall;
                               });
        if ((hole ? reverse_holes : reverse_outlines) && !has_outer)
            loop->make_clockwise();
    }
}

} // namespace Zintra
