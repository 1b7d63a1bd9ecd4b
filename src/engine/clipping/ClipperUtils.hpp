// The public offset and Boolean operations on the program's geometry:
// polygons, islands with holes, polylines and layer surfaces. Names end in
// the result kind (_polygons, _to_expolygons); results are outer contours
// counter-clockwise and holes clockwise. Inputs are read only; every call has
// its own engine objects, so calls run in parallel on different data.
// Callers that do not choose a join use join_miter with miter limit 3.
#pragma once

#include "clipping/ClipperDrivers.hpp"
#include "clipping/BoxPreclip.hpp"
#include "clipping/ClipperCleanup.hpp"
#include "clipping/PolylineClipping.hpp"
#include "clipping/VariableOffset.hpp"

#include <utility>

namespace Zintra {

using ClipperLib::JoinStyle;
using ClipperLib::EndStyle;

// ---- offsets ----------------------------------------------------------------

// The offset of one island appended to out: the grown (shrunk) contour, then
// the shrunk (grown) holes, clockwise; for a negative delta the holes are
// already subtracted. False when nothing remains.
bool offset_expolygon_paths(const ExPolygon &expolygon, float delta, JoinStyle join_style, double miter_limit,
                            ClipperLib::ClipPaths &out);
ClipperLib::ClipPaths offset_expolygon_paths(const ExPolygon &expolygon, float delta, JoinStyle join_style, double miter_limit);

// Every island offset alone into one list, with the count of islands that
// left something.
std::pair<ClipperLib::ClipPaths, size_t> offset_expolygons_raw(const ExPolygons &expolygons, float delta, JoinStyle join_style, double miter_limit);
std::pair<ClipperLib::ClipPaths, size_t> offset_expolygons_raw(const Surfaces &surfaces, float delta, JoinStyle join_style, double miter_limit);
std::pair<ClipperLib::ClipPaths, size_t> offset_expolygons_raw(const SurfacesPtr &surfaces, float delta, JoinStyle join_style, double miter_limit);
// The same, unioned (non-zero) when several islands grew.
ClipperLib::ClipPaths offset_expolygons_to_paths(const ExPolygons &expolygons, float delta, JoinStyle join_style, double miter_limit);
ClipperLib::ClipPaths offset_expolygons_to_paths(const Surfaces &surfaces, float delta, JoinStyle join_style, double miter_limit);
ClipperLib::ClipPaths offset_expolygons_to_paths(const SurfacesPtr &surfaces, float delta, JoinStyle join_style, double miter_limit);

Polygons offset_polygons(const Polygons &polygons, float delta, JoinStyle join_style = ClipperLib::join_miter, double miter_limit = 3.);
Polygons offset_polygons(const ExPolygons &expolygons, float delta, JoinStyle join_style = ClipperLib::join_miter, double miter_limit = 3.);
Polygons offset_polygons(const Surfaces &surfaces, float delta, JoinStyle join_style = ClipperLib::join_miter, double miter_limit = 3.);
Polygons offset_polygons(const SurfacesPtr &surfaces, float delta, JoinStyle join_style = ClipperLib::join_miter, double miter_limit = 3.);
Polygons offset_polygons(const ExPolygon &expolygon, float delta, JoinStyle join_style = ClipperLib::join_miter, double miter_limit = 3.);
// One outline offset alone, keeping its orientation; no union.
Polygons offset_polygon(const Polygon &polygon, float delta, JoinStyle join_style = ClipperLib::join_miter, double miter_limit = 3.);
// Open paths offset into outlines with the given ends, then unioned.
Polygons offset_polylines(const Polylines &polylines, float delta, JoinStyle join_style, double miter_limit, EndStyle end_style);
Polygons offset_polyline(const Polyline &polyline, float delta, JoinStyle join_style, double miter_limit, EndStyle end_style);

ExPolygons offset_to_expolygons(const Polygons &polygons, float delta, JoinStyle join_style = ClipperLib::join_miter, double miter_limit = 3.);
ExPolygons offset_to_expolygons(const ExPolygons &expolygons, float delta, JoinStyle join_style = ClipperLib::join_miter, double miter_limit = 3.);
ExPolygons offset_to_expolygons(const Surfaces &surfaces, float delta, JoinStyle join_style = ClipperLib::join_miter, double miter_limit = 3.);
ExPolygons offset_to_expolygons(const SurfacesPtr &surfaces, float delta, JoinStyle join_style = ClipperLib::join_miter, double miter_limit = 3.);
// Unioned even-odd.
ExPolygons offset_to_expolygons(const ExPolygon &expolygon, float delta, JoinStyle join_style = ClipperLib::join_miter, double miter_limit = 3.);

// Each outline becomes a band of the full width around it.
Polygons stroke_outlines(const Polygons &polygons, float width, JoinStyle join_style = ClipperLib::join_miter, double miter_limit = 3.);
Polygons stroke_outlines(const Polygon &polygon, float width, JoinStyle join_style = ClipperLib::join_miter, double miter_limit = 3.);

// Two offsets in a row, each by a signed delta.
Polygons offset_twice_polygons(const ExPolygons &expolygons, float delta1, float delta2, JoinStyle join_style = ClipperLib::join_miter, double miter_limit = 3.);
ExPolygons offset_twice_to_expolygons(const ExPolygons &expolygons, float delta1, float delta2, JoinStyle join_style = ClipperLib::join_miter, double miter_limit = 3.);
ExPolygons offset_twice_to_expolygons(const Surfaces &surfaces, float delta1, float delta2, JoinStyle join_style = ClipperLib::join_miter, double miter_limit = 3.);

// Grow by delta1, then shrink by delta2 (both positive): closes gaps and slits.
Polygons grow_then_shrink_polygons(const Polygons &polygons, float delta1, float delta2, JoinStyle join_style = ClipperLib::join_miter, double miter_limit = 3.);
ExPolygons grow_then_shrink_to_expolygons(const Polygons &polygons, float delta1, float delta2, JoinStyle join_style = ClipperLib::join_miter, double miter_limit = 3.);
ExPolygons grow_then_shrink_to_expolygons(const Surfaces &surfaces, float delta1, float delta2, JoinStyle join_style = ClipperLib::join_miter, double miter_limit = 3.);
// Shrink by delta1, then grow by delta2 (both positive): removes thin parts.
Polygons shrink_then_grow_polygons(const Polygons &polygons, float delta1, float delta2, JoinStyle join_style = ClipperLib::join_miter, double miter_limit = 3.);
Polygons shrink_then_grow_polygons(const ExPolygons &expolygons, float delta1, float delta2, JoinStyle join_style = ClipperLib::join_miter, double miter_limit = 3.);
Polygons shrink_then_grow_polygons(const Surfaces &surfaces, float delta1, float delta2, JoinStyle join_style = ClipperLib::join_miter, double miter_limit = 3.);

// ---- Booleans ---------------------------------------------------------------
// Subject first, clip second; non-zero fill. grow_clip first grows the clip
// set by 10 units (contours outward, holes inward).

Polygons difference_polygons(const Polygons &subject, const Polygons &clip, SafetyOffset safety = SafetyOffset::none);
Polygons difference_polygons(const Polygons &subject, const ExPolygons &clip, SafetyOffset safety = SafetyOffset::none);
Polygons difference_polygons(const ExPolygons &subject, const ExPolygons &clip, SafetyOffset safety = SafetyOffset::none);
Polygons difference_polygons(const ExPolygons &subject, const Polygons &clip, SafetyOffset safety = SafetyOffset::none);
Polygons difference_polygons(const Surfaces &subject, const Polygons &clip, SafetyOffset safety = SafetyOffset::none);
Polygons difference_polygons(const Polygon &subject, const Polygon &clip, SafetyOffset safety = SafetyOffset::none);
// The clip is first cut down to the subject's box grown by 1e-4 mm.
Polygons difference_polygons_preclipped(const Polygons &subject, const Polygons &clip, SafetyOffset safety = SafetyOffset::none);

Polygons intersection_polygons(const Polygons &subject, const Polygons &clip, SafetyOffset safety = SafetyOffset::none);
Polygons intersection_polygons(const Polygons &subject, const ExPolygon &clip, SafetyOffset safety = SafetyOffset::none);
Polygons intersection_polygons(const Polygons &subject, const Polygon &clip, SafetyOffset safety = SafetyOffset::none);
Polygons intersection_polygons(const ExPolygons &subject, const ExPolygons &clip, SafetyOffset safety = SafetyOffset::none);
Polygons intersection_polygons(const ExPolygons &subject, const Polygons &clip, SafetyOffset safety = SafetyOffset::none);
Polygons intersection_polygons(const Surfaces &subject, const Polygons &clip, SafetyOffset safety = SafetyOffset::none);
Polygons intersection_polygons(const Surfaces &subject, const ExPolygons &clip, SafetyOffset safety = SafetyOffset::none);
Polygons intersection_polygons(const ExPolygon &subject, const ExPolygon &clip, SafetyOffset safety = SafetyOffset::none);
Polygons intersection_polygons(const Polygon &subject, const Polygon &clip, SafetyOffset safety = SafetyOffset::none);
Polygons intersection_polygons_preclipped(const Polygons &subject, const Polygons &clip, SafetyOffset safety = SafetyOffset::none);

ExPolygons difference_to_expolygons(const ExPolygons &subject, const ExPolygons &clip, SafetyOffset safety = SafetyOffset::none);
ExPolygons difference_to_expolygons(const ExPolygons &subject, const Polygons &clip, SafetyOffset safety = SafetyOffset::none);
ExPolygons difference_to_expolygons(const ExPolygons &subject, const Surfaces &clip, SafetyOffset safety = SafetyOffset::none);
ExPolygons difference_to_expolygons(const SurfacesPtr &subject, const ExPolygons &clip, SafetyOffset safety = SafetyOffset::none);
ExPolygons difference_to_expolygons(const SurfacesPtr &subject, const Polygons &clip, SafetyOffset safety = SafetyOffset::none);
ExPolygons difference_to_expolygons(const Polygons &subject, const Polygons &clip, SafetyOffset safety = SafetyOffset::none);
ExPolygons difference_to_expolygons(const Polygons &subject, const ExPolygons &clip, SafetyOffset safety = SafetyOffset::none);
ExPolygons difference_to_expolygons(const Polygons &subject, const Surfaces &clip, SafetyOffset safety = SafetyOffset::none);
ExPolygons difference_to_expolygons(const Surfaces &subject, const Surfaces &clip, SafetyOffset safety = SafetyOffset::none);
ExPolygons difference_to_expolygons(const Surfaces &subject, const ExPolygons &clip, SafetyOffset safety = SafetyOffset::none);
ExPolygons difference_to_expolygons(const Surfaces &subject, const Polygons &clip, SafetyOffset safety = SafetyOffset::none);
ExPolygons difference_to_expolygons(const ExPolygon &subject, const Polygons &clip, SafetyOffset safety = SafetyOffset::none);
ExPolygons difference_to_expolygons(const ExPolygon &subject, const Polygon &clip, SafetyOffset safety = SafetyOffset::none);
ExPolygons difference_to_expolygons(const Polygon &subject, const ExPolygons &clip, SafetyOffset safety = SafetyOffset::none);

ExPolygons intersection_to_expolygons(const ExPolygons &subject, const ExPolygons &clip, SafetyOffset safety = SafetyOffset::none);
ExPolygons intersection_to_expolygons(const ExPolygons &subject, const Polygons &clip, SafetyOffset safety = SafetyOffset::none);
ExPolygons intersection_to_expolygons(const ExPolygons &subject, const ExPolygon &clip, SafetyOffset safety = SafetyOffset::none);
ExPolygons intersection_to_expolygons(const SurfacesPtr &subject, const ExPolygons &clip, SafetyOffset safety = SafetyOffset::none);
ExPolygons intersection_to_expolygons(const Polygons &subject, const Polygons &clip, SafetyOffset safety = SafetyOffset::none);
ExPolygons intersection_to_expolygons(const Polygons &subject, const ExPolygons &clip, SafetyOffset safety = SafetyOffset::none);
ExPolygons intersection_to_expolygons(const Surfaces &subject, const Surfaces &clip, SafetyOffset safety = SafetyOffset::none);
ExPolygons intersection_to_expolygons(const Surfaces &subject, const ExPolygons &clip, SafetyOffset safety = SafetyOffset::none);
ExPolygons intersection_to_expolygons(const Surfaces &subject, const Polygons &clip, SafetyOffset safety = SafetyOffset::none);
ExPolygons intersection_to_expolygons(const ExPolygon &subject, const ExPolygon &clip, SafetyOffset safety = SafetyOffset::none);
ExPolygons intersection_to_expolygons(const ExPolygon &subject, const ExPolygons &clip, SafetyOffset safety = SafetyOffset::none);
ExPolygons intersection_to_expolygons(const ExPolygon &subject, const Polygons &clip, SafetyOffset safety = SafetyOffset::none);

ExPolygons xor_to_expolygons(const ExPolygons &subject, const ExPolygons &clip, SafetyOffset safety = SafetyOffset::none);
ExPolygons xor_to_expolygons(const ExPolygons &subject, const ExPolygon &clip, SafetyOffset safety = SafetyOffset::none);

Polygons union_polygons(const Polygons &polygons, ClipperLib::WindingRule fill = ClipperLib::winding_non_zero);
Polygons union_polygons(const Polygons &first, const Polygons &second);
Polygons union_polygons(const ExPolygons &expolygons);
ExPolygons union_to_expolygons(const Polygons &polygons, ClipperLib::WindingRule fill = ClipperLib::winding_non_zero);
ExPolygons union_to_expolygons(const ExPolygons &expolygons);
ExPolygons union_to_expolygons(const ExPolygons &first, const ExPolygons &second);
ExPolygons union_to_expolygons(const ExPolygons &expolygons, const Polygons &polygons);
ExPolygons union_to_expolygons(const Surfaces &surfaces);

} // namespace Zintra
