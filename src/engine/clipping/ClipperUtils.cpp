#include "clipping/ClipperUtils.hpp"

#include "clipping/UnionOfMany.hpp"
#include "geometry/PathBoundingBox.hpp"

#include <optional>

namespace Zintra {

using ClipperLib::ClipPaths;
using ClipperLib::clip_difference;
using ClipperLib::clip_intersection;
using ClipperLib::clip_union;
using ClipperLib::clip_xor;
using ClipperLib::winding_non_zero;

// ---- offsets ----------------------------------------------------------------

namespace {

ClipPaths offset_one_path(const Points &path, float delta, JoinStyle join_style, double miter_limit)
{
    ClipperLib::ClipperOffset offsetter(2., 0.25, 0.);
    configure_offsetter(offsetter, delta, join_style, miter_limit);
    offsetter.add_path(path, join_style, ClipperLib::end_closed_polygon);
    ClipPaths out;
    offsetter.execute(out, double(delta));
    return out;
}

ExPolygons tree_to_expolygons(ClipperLib::PolyTree &&tree) { return polytree_to_expolygons(tree); }

template<class List>
std::pair<ClipPaths, size_t> offset_list_raw(const List &list, float delta, JoinStyle join_style, double miter_limit)
{
    std::pair<ClipPaths, size_t> out{ {}, 0 };
    out.first.reserve(list.size());
    for (const auto &item : list)
        if (offset_expolygon_paths(ExPolygonListPathSource<typename List::value_type>::island(item), delta, join_style,
                                   miter_limit, out.first))
            ++out.second;
    return out;
}

template<class List> ClipPaths offset_list_to_paths(const List &list, float delta, JoinStyle join_style, double miter_limit)
{
    auto [paths, count] = offset_list_raw(list, delta, join_style, miter_limit);
    if (count > 1 && delta > 0)
        return union_to_paths(paths, winding_non_zero);
    return std::move(paths);
}

template<class List> ExPolygons offset_list_to_expolygons(const List &list, float delta, JoinStyle join_style, double miter_limit)
{
    return tree_to_expolygons(union_to_polytree(offset_list_raw(list, delta, join_style, miter_limit).first, winding_non_zero));
}

} // namespace

bool offset_expolygon_paths(const ExPolygon &expolygon, float delta, JoinStyle join_style, double miter_limit, ClipPaths &out)
{
    ClipPaths contours = offset_one_path(expolygon.contour.points, delta, join_style, miter_limit);
    if (contours.empty())
        return false;
    if (expolygon.holes.empty()) {
        append_paths(out, std::move(contours));
        return true;
    }
    // A lone hole is turned counter-clockwise by the offsetter, so it is
    // offset by the opposite delta and comes back counter-clockwise.
    ClipPaths holes;
    holes.reserve(expolygon.holes.size());
    for (const Polygon &hole : expolygon.holes)
        append_paths(holes, offset_one_path(hole.points, -delta, join_style, miter_limit));
    if (holes.empty()) {
        append_paths(out, std::move(contours));
        return true;
    }
    if (delta < 0) {
        ClipPaths rest = boolean_to_paths(clip_difference, contours, holes, winding_non_zero);
        if (rest.empty())
            return false;
        append_paths(out, std::move(rest));
        return true;
    }
    out.reserve(out.size() + contours.size() + holes.size());
    append_paths(out, std::move(contours));
    ClipperLib::reverse_paths(holes);
    append_paths(out, std::move(holes));
    return true;
}

ClipPaths offset_expolygon_paths(const ExPolygon &expolygon, float delta, JoinStyle join_style, double miter_limit)
{
    ClipPaths out;
    offset_expolygon_paths(expolygon, delta, join_style, miter_limit, out);
    return out;
}

std::pair<ClipPaths, size_t> offset_expolygons_raw(const ExPolygons &expolygons, float delta, JoinStyle join_style, double miter_limit)
{
    return offset_list_raw(expolygons, delta, join_style, miter_limit);
}
std::pair<ClipPaths, size_t> offset_expolygons_raw(const Surfaces &surfaces, float delta, JoinStyle join_style, double miter_limit)
{
    return offset_list_raw(surfaces, delta, join_style, miter_limit);
}
std::pair<ClipPaths, size_t> offset_expolygons_raw(const SurfacesPtr &surfaces, float delta, JoinStyle join_style, double miter_limit)
{
    return offset_list_raw(surfaces, delta, join_style, miter_limit);
}

ClipPaths offset_expolygons_to_paths(const ExPolygons &expolygons, float delta, JoinStyle join_style, double miter_limit)
{
    return offset_list_to_paths(expolygons, delta, join_style, miter_limit);
}
ClipPaths offset_expolygons_to_paths(const Surfaces &surfaces, float delta, JoinStyle join_style, double miter_limit)
{
    return offset_list_to_paths(surfaces, delta, join_style, miter_limit);
}
ClipPaths offset_expolygons_to_paths(const SurfacesPtr &surfaces, float delta, JoinStyle join_style, double miter_limit)
{
    return offset_list_to_paths(surfaces, delta, join_style, miter_limit);
}

Polygons offset_polygons(const Polygons &polygons, float delta, JoinStyle join_style, double miter_limit)
{
    return paths_to_polygons(offset_paths(PolygonsPathSource(polygons), delta, join_style, miter_limit));
}
Polygons offset_polygons(const ExPolygons &expolygons, float delta, JoinStyle join_style, double miter_limit)
{
    return paths_to_polygons(offset_list_to_paths(expolygons, delta, join_style, miter_limit));
}
Polygons offset_polygons(const Surfaces &surfaces, float delta, JoinStyle join_style, double miter_limit)
{
    return paths_to_polygons(offset_list_to_paths(surfaces, delta, join_style, miter_limit));
}
Polygons offset_polygons(const SurfacesPtr &surfaces, float delta, JoinStyle join_style, double miter_limit)
{
    return paths_to_polygons(offset_list_to_paths(surfaces, delta, join_style, miter_limit));
}
Polygons offset_polygons(const ExPolygon &expolygon, float delta, JoinStyle join_style, double miter_limit)
{
    return paths_to_polygons(offset_expolygon_paths(expolygon, delta, join_style, miter_limit));
}
Polygons offset_polygon(const Polygon &polygon, float delta, JoinStyle join_style, double miter_limit)
{
    return paths_to_polygons(offset_paths_raw(SinglePathSource(polygon.points), delta, join_style, miter_limit, ClipperLib::end_closed_polygon));
}

Polygons offset_polylines(const Polylines &polylines, float delta, JoinStyle join_style, double miter_limit, EndStyle end_style)
{
    return paths_to_polygons(union_to_paths(offset_paths_raw(PolylinesPathSource(polylines), delta, join_style, miter_limit, end_style), winding_non_zero));
}
Polygons offset_polyline(const Polyline &polyline, float delta, JoinStyle join_style, double miter_limit, EndStyle end_style)
{
    return paths_to_polygons(union_to_paths(offset_paths_raw(SinglePathSource(polyline.points), delta, join_style, miter_limit, end_style), winding_non_zero));
}

ExPolygons offset_to_expolygons(const Polygons &polygons, float delta, JoinStyle join_style, double miter_limit)
{
    return tree_to_expolygons(offset_paths_to_polytree(PolygonsPathSource(polygons), delta, join_style, miter_limit));
}
ExPolygons offset_to_expolygons(const ExPolygons &expolygons, float delta, JoinStyle join_style, double miter_limit)
{
    return offset_list_to_expolygons(expolygons, delta, join_style, miter_limit);
}
ExPolygons offset_to_expolygons(const Surfaces &surfaces, float delta, JoinStyle join_style, double miter_limit)
{
    return offset_list_to_expolygons(surfaces, delta, join_style, miter_limit);
}
ExPolygons offset_to_expolygons(const SurfacesPtr &surfaces, float delta, JoinStyle join_style, double miter_limit)
{
    return offset_list_to_expolygons(surfaces, delta, join_style, miter_limit);
}
ExPolygons offset_to_expolygons(const ExPolygon &expolygon, float delta, JoinStyle join_style, double miter_limit)
{
    return union_paths_to_expolygons(offset_expolygon_paths(expolygon, delta, join_style, miter_limit), ClipperLib::winding_even_odd);
}

Polygons stroke_outlines(const Polygons &polygons, float width, JoinStyle join_style, double miter_limit)
{
    return paths_to_polygons(union_to_paths(
        offset_paths_raw(PolygonsPathSource(polygons), width * 0.5f, join_style, miter_limit, ClipperLib::end_closed_line), winding_non_zero));
}
Polygons stroke_outlines(const Polygon &polygon, float width, JoinStyle join_style, double miter_limit)
{
    return paths_to_polygons(union_to_paths(
        offset_paths_raw(SinglePathSource(polygon.points), width * 0.5f, join_style, miter_limit, ClipperLib::end_closed_line), winding_non_zero));
}

Polygons offset_twice_polygons(const ExPolygons &expolygons, float delta1, float delta2, JoinStyle join_style, double miter_limit)
{
    return paths_to_polygons(offset_paths(offset_list_to_paths(expolygons, delta1, join_style, miter_limit), delta2, join_style, miter_limit));
}
ExPolygons offset_twice_to_expolygons(const ExPolygons &expolygons, float delta1, float delta2, JoinStyle join_style, double miter_limit)
{
    return tree_to_expolygons(offset_paths_to_polytree(offset_list_to_paths(expolygons, delta1, join_style, miter_limit), delta2, join_style, miter_limit));
}
ExPolygons offset_twice_to_expolygons(const Surfaces &surfaces, float delta1, float delta2, JoinStyle join_style, double miter_limit)
{
    return tree_to_expolygons(offset_paths_to_polytree(offset_list_to_paths(surfaces, delta1, join_style, miter_limit), delta2, join_style, miter_limit));
}

Polygons grow_then_shrink_polygons(const Polygons &polygons, float delta1, float delta2, JoinStyle join_style, double miter_limit)
{
    return paths_to_polygons(shrink_paths(grow_paths(PolygonsPathSource(polygons), delta1, join_style, miter_limit), delta2, join_style, miter_limit));
}
ExPolygons grow_then_shrink_to_expolygons(const Polygons &polygons, float delta1, float delta2, JoinStyle join_style, double miter_limit)
{
    return tree_to_expolygons(shrink_paths_to_polytree(grow_paths(PolygonsPathSource(polygons), delta1, join_style, miter_limit), delta2, join_style, miter_limit));
}
ExPolygons grow_then_shrink_to_expolygons(const Surfaces &surfaces, float delta1, float delta2, JoinStyle join_style, double miter_limit)
{
    return tree_to_expolygons(shrink_paths_to_polytree(grow_paths(SurfacesPathSource(surfaces), delta1, join_style, miter_limit), delta2, join_style, miter_limit));
}
Polygons shrink_then_grow_polygons(const Polygons &polygons, float delta1, float delta2, JoinStyle join_style, double miter_limit)
{
    return paths_to_polygons(grow_paths(shrink_paths(PolygonsPathSource(polygons), delta1, join_style, miter_limit), delta2, join_style, miter_limit));
}
Polygons shrink_then_grow_polygons(const ExPolygons &expolygons, float delta1, float delta2, JoinStyle join_style, double miter_limit)
{
    return paths_to_polygons(grow_paths(shrink_paths(ExPolygonsPathSource(expolygons), delta1, join_style, miter_limit), delta2, join_style, miter_limit));
}
Polygons shrink_then_grow_polygons(const Surfaces &surfaces, float delta1, float delta2, JoinStyle join_style, double miter_limit)
{
    return paths_to_polygons(grow_paths(shrink_paths(SurfacesPathSource(surfaces), delta1, join_style, miter_limit), delta2, join_style, miter_limit));
}

// ---- Booleans ---------------------------------------------------------------

namespace {

// The path source that reads each kind of input.
PolygonsPathSource    source(const Polygons &v) { return PolygonsPathSource(v); }
ExPolygonsPathSource  source(const ExPolygons &v) { return ExPolygonsPathSource(v); }
SurfacesPathSource    source(const Surfaces &v) { return SurfacesPathSource(v); }
SurfacePtrsPathSource source(const SurfacesPtr &v) { return SurfacePtrsPathSource(v); }
ExPolygonPathSource   source(const ExPolygon &v) { return ExPolygonPathSource(v); }
SinglePathSource      source(const Polygon &v) { return SinglePathSource(v.points); }

template<class A, class B> Polygons to_polygons(ClipperLib::ClipOperation op, const A &subject, const B &clip, SafetyOffset safety)
{
    return boolean_to_polygons(op, source(subject), source(clip), safety);
}

template<class A, class B> ExPolygons to_expolygons(ClipperLib::ClipOperation op, const A &subject, const B &clip, SafetyOffset safety)
{
    return boolean_to_expolygons(op, source(subject), source(clip), safety, winding_non_zero);
}

template<class List> List concatenated(const List &first, const List &second)
{
    List all;
    all.reserve(first.size() + second.size());
    all.insert(all.end(), first.begin(), first.end());
    all.insert(all.end(), second.begin(), second.end());
    return all;
}

Polygons preclipped(ClipperLib::ClipOperation op, const Polygons &subject, const Polygons &clip, SafetyOffset safety)
{
    // The margin is wider than the safety offset, so the pre-clip never
    // changes the clip where it can meet the subject.
    BoundingBox box = get_bounding_box(subject);
    box.offset(0.0001 / mm_per_unit);
    return to_polygons(op, subject, clip_polygons_by_bbox(clip, box), safety);
}

} // namespace

Polygons difference_polygons(const Polygons &s, const Polygons &c, SafetyOffset o) { return to_polygons(clip_difference, s, c, o); }
Polygons difference_polygons(const Polygons &s, const ExPolygons &c, SafetyOffset o) { return to_polygons(clip_difference, s, c, o); }
Polygons difference_polygons(const ExPolygons &s, const ExPolygons &c, SafetyOffset o) { return to_polygons(clip_difference, s, c, o); }
Polygons difference_polygons(const ExPolygons &s, const Polygons &c, SafetyOffset o) { return to_polygons(clip_difference, s, c, o); }
Polygons difference_polygons(const Surfaces &s, const Polygons &c, SafetyOffset o) { return to_polygons(clip_difference, s, c, o); }
Polygons difference_polygons(const Polygon &s, const Polygon &c, SafetyOffset o) { return to_polygons(clip_difference, s, c, o); }
Polygons difference_polygons_preclipped(const Polygons &s, const Polygons &c, SafetyOffset o) { return preclipped(clip_difference, s, c, o); }

Polygons intersection_polygons(const Polygons &s, const Polygons &c, SafetyOffset o) { return to_polygons(clip_intersection, s, c, o); }
Polygons intersection_polygons(const Polygons &s, const ExPolygon &c, SafetyOffset o) { return to_polygons(clip_intersection, s, c, o); }
Polygons intersection_polygons(const Polygons &s, const Polygon &c, SafetyOffset o) { return to_polygons(clip_intersection, s, Polygons{ c }, o); }
Polygons intersection_polygons(const ExPolygons &s, const ExPolygons &c, SafetyOffset o) { return to_polygons(clip_intersection, s, c, o); }
Polygons intersection_polygons(const ExPolygons &s, const Polygons &c, SafetyOffset o) { return to_polygons(clip_intersection, s, c, o); }
Polygons intersection_polygons(const Surfaces &s, const Polygons &c, SafetyOffset o) { return to_polygons(clip_intersection, s, c, o); }
Polygons intersection_polygons(const Surfaces &s, const ExPolygons &c, SafetyOffset o) { return to_polygons(clip_intersection, s, c, o); }
Polygons intersection_polygons(const ExPolygon &s, const ExPolygon &c, SafetyOffset o) { return to_polygons(clip_intersection, s, c, o); }
Polygons intersection_polygons(const Polygon &s, const Polygon &c, SafetyOffset o) { return to_polygons(clip_intersection, s, c, o); }
Polygons intersection_polygons_preclipped(const Polygons &s, const Polygons &c, SafetyOffset o) { return preclipped(clip_intersection, s, c, o); }

ExPolygons difference_to_expolygons(const ExPolygons &s, const ExPolygons &c, SafetyOffset o) { return to_expolygons(clip_difference, s, c, o); }
ExPolygons difference_to_expolygons(const ExPolygons &s, const Polygons &c, SafetyOffset o) { return to_expolygons(clip_difference, s, c, o); }
ExPolygons difference_to_expolygons(const ExPolygons &s, const Surfaces &c, SafetyOffset o) { return to_expolygons(clip_difference, s, c, o); }
ExPolygons difference_to_expolygons(const SurfacesPtr &s, const ExPolygons &c, SafetyOffset o) { return to_expolygons(clip_difference, s, c, o); }
ExPolygons difference_to_expolygons(const SurfacesPtr &s, const Polygons &c, SafetyOffset o) { return to_expolygons(clip_difference, s, c, o); }
ExPolygons difference_to_expolygons(const Polygons &s, const Polygons &c, SafetyOffset o) { return to_expolygons(clip_difference, s, c, o); }
ExPolygons difference_to_expolygons(const Polygons &s, const ExPolygons &c, SafetyOffset o) { return to_expolygons(clip_difference, s, c, o); }
ExPolygons difference_to_expolygons(const Polygons &s, const Surfaces &c, SafetyOffset o) { return to_expolygons(clip_difference, s, c, o); }
ExPolygons difference_to_expolygons(const Surfaces &s, const Surfaces &c, SafetyOffset o) { return to_expolygons(clip_difference, s, c, o); }
ExPolygons difference_to_expolygons(const Surfaces &s, const ExPolygons &c, SafetyOffset o) { return to_expolygons(clip_difference, s, c, o); }
ExPolygons difference_to_expolygons(const Surfaces &s, const Polygons &c, SafetyOffset o) { return to_expolygons(clip_difference, s, c, o); }
ExPolygons difference_to_expolygons(const ExPolygon &s, const Polygons &c, SafetyOffset o) { return to_expolygons(clip_difference, s, c, o); }
ExPolygons difference_to_expolygons(const ExPolygon &s, const Polygon &c, SafetyOffset o) { return to_expolygons(clip_difference, s, c, o); }
ExPolygons difference_to_expolygons(const Polygon &s, const ExPolygons &c, SafetyOffset o) { return to_expolygons(clip_difference, s, c, o); }

ExPolygons intersection_to_expolygons(const ExPolygons &s, const ExPolygons &c, SafetyOffset o) { return to_expolygons(clip_intersection, s, c, o); }
ExPolygons intersection_to_expolygons(const ExPolygons &s, const Polygons &c, SafetyOffset o) { return to_expolygons(clip_intersection, s, c, o); }
ExPolygons intersection_to_expolygons(const ExPolygons &s, const ExPolygon &c, SafetyOffset o) { return to_expolygons(clip_intersection, s, c, o); }
ExPolygons intersection_to_expolygons(const SurfacesPtr &s, const ExPolygons &c, SafetyOffset o) { return to_expolygons(clip_intersection, s, c, o); }
ExPolygons intersection_to_expolygons(const Polygons &s, const Polygons &c, SafetyOffset o) { return to_expolygons(clip_intersection, s, c, o); }
ExPolygons intersection_to_expolygons(const Polygons &s, const ExPolygons &c, SafetyOffset o) { return to_expolygons(clip_intersection, s, c, o); }
ExPolygons intersection_to_expolygons(const Surfaces &s, const Surfaces &c, SafetyOffset o) { return to_expolygons(clip_intersection, s, c, o); }
ExPolygons intersection_to_expolygons(const Surfaces &s, const ExPolygons &c, SafetyOffset o) { return to_expolygons(clip_intersection, s, c, o); }
ExPolygons intersection_to_expolygons(const Surfaces &s, const Polygons &c, SafetyOffset o) { return to_expolygons(clip_intersection, s, c, o); }
ExPolygons intersection_to_expolygons(const ExPolygon &s, const ExPolygon &c, SafetyOffset o) { return to_expolygons(clip_intersection, s, c, o); }
ExPolygons intersection_to_expolygons(const ExPolygon &s, const ExPolygons &c, SafetyOffset o) { return to_expolygons(clip_intersection, s, c, o); }
ExPolygons intersection_to_expolygons(const ExPolygon &s, const Polygons &c, SafetyOffset o) { return to_expolygons(clip_intersection, s, c, o); }

ExPolygons xor_to_expolygons(const ExPolygons &s, const ExPolygons &c, SafetyOffset o) { return to_expolygons(clip_xor, s, c, o); }
ExPolygons xor_to_expolygons(const ExPolygons &s, const ExPolygon &c, SafetyOffset o) { return to_expolygons(clip_xor, s, c, o); }

namespace {

UnionInput union_input(const Polygon &polygon) { return {&polygon, nullptr}; }
UnionInput union_input(const ExPolygon &expolygon) { return {&expolygon.contour, &expolygon.holes}; }
UnionInput union_input(const Surface &surface) { return union_input(surface.expolygon); }

// Large lists go through the divided union; nothing when it does not apply.
template<class List> std::optional<ExPolygons> divided_union(const List &list, ClipperLib::WindingRule fill)
{
    if (list.size() < union_of_many_min_inputs)
        return std::nullopt;
    std::vector<UnionInput> inputs;
    inputs.reserve(list.size());
    for (const auto &item : list)
        inputs.push_back(union_input(item));
    return union_of_many(inputs, fill);
}

// Each island's contour, then its holes.
Polygons islands_to_polygons(ExPolygons &&islands)
{
    Polygons out;
    for (ExPolygon &island : islands) {
        out.push_back(std::move(island.contour));
        out.insert(out.end(), std::make_move_iterator(island.holes.begin()), std::make_move_iterator(island.holes.end()));
    }
    return out;
}

} // namespace

Polygons union_polygons(const Polygons &polygons, ClipperLib::WindingRule fill)
{
    if (std::optional<ExPolygons> divided = divided_union(polygons, fill))
        return islands_to_polygons(std::move(*divided));
    return paths_to_polygons(boolean_to_paths(clip_union, source(polygons), EmptyPathSource(), fill, SafetyOffset::none));
}
Polygons union_polygons(const Polygons &first, const Polygons &second)
{
    return union_polygons(concatenated(first, second));
}
Polygons union_polygons(const ExPolygons &expolygons)
{
    if (std::optional<ExPolygons> divided = divided_union(expolygons, winding_non_zero))
        return islands_to_polygons(std::move(*divided));
    return paths_to_polygons(boolean_to_paths(clip_union, source(expolygons), EmptyPathSource(), winding_non_zero, SafetyOffset::none));
}
ExPolygons union_to_expolygons(const Polygons &polygons, ClipperLib::WindingRule fill)
{
    if (std::optional<ExPolygons> divided = divided_union(polygons, fill))
        return std::move(*divided);
    return tree_to_expolygons(boolean_to_polytree(clip_union, source(polygons), EmptyPathSource(), fill));
}
ExPolygons union_to_expolygons(const ExPolygons &expolygons)
{
    if (std::optional<ExPolygons> divided = divided_union(expolygons, winding_non_zero))
        return std::move(*divided);
    return tree_to_expolygons(boolean_to_polytree(clip_union, source(expolygons), EmptyPathSource(), winding_non_zero));
}
ExPolygons union_to_expolygons(const ExPolygons &first, const ExPolygons &second)
{
    return union_to_expolygons(concatenated(first, second));
}
ExPolygons union_to_expolygons(const ExPolygons &expolygons, const Polygons &polygons)
{
    return to_expolygons(clip_union, expolygons, polygons, SafetyOffset::none);
}
ExPolygons union_to_expolygons(const Surfaces &surfaces)
{
    if (std::optional<ExPolygons> divided = divided_union(surfaces, winding_non_zero))
        return std::move(*divided);
    return tree_to_expolygons(boolean_to_polytree(clip_union, source(surfaces), EmptyPathSource(), winding_non_zero));
}

} // namespace Zintra
