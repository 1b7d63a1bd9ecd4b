// Cutting open paths by closed regions: the pieces of polylines, lines, or
// closed outlines read as open paths, inside (intersection) or outside
// (difference) the region. Non-zero fill; pieces carry no arc-fitting spans.
#pragma once

#include "clipping/ClipperLib.hpp"
#include "geometry/ExPolygon.hpp"
#include "geometry/Line.hpp"
#include "geometry/Polygon.hpp"
#include "geometry/Polyline.hpp"

namespace Zintra {

Polylines difference_polylines(const Polylines &subject, const Polygons &clip);
Polylines difference_polylines(const Polylines &subject, const ExPolygons &clip);
Polylines difference_polylines(const Polylines &subject, const ExPolygon &clip);
Polylines difference_polylines(const Polyline &subject, const Polygons &clip);
Polylines difference_polylines(const Polyline &subject, const ExPolygon &clip);
// The outlines cut as open paths, their pieces re-joined.
Polylines difference_polylines(const Polygons &subject, const Polygons &clip);

Polylines intersection_polylines(const Polylines &subject, const Polygons &clip);
Polylines intersection_polylines(const Polylines &subject, const ExPolygons &clip);
Polylines intersection_polylines(const Polylines &subject, const ExPolygon &clip);
Polylines intersection_polylines(const Polylines &subject, const Polygon &clip);
Polylines intersection_polylines(const Polyline &subject, const Polygons &clip);
Polylines intersection_polylines(const Polyline &subject, const ExPolygon &clip);
Polylines intersection_polylines(const Polygons &subject, const Polygons &clip);

// Each kept piece becomes the line from its first to its last point.
Lines clip_lines(ClipperLib::ClipOperation clip_type, const Lines &lines, const Polygons &polygons);
// Each outline opened at its first point (which is repeated at the end), cut,
// and the pieces that meet at an opening point joined again.
Polylines clip_polygons_as_open_paths(ClipperLib::ClipOperation clip_type, const Polygons &subject, const Polygons &clip);
// Joins polylines that share an end point exactly, in either direction.
void stitch_polyline_pieces(Polylines &polylines);

} // namespace Zintra
