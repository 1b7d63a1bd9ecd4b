// Drivers that combine single engine runs with the result conversions:
// Booleans with an optional safety offset of the clip set, tree results made
// in two passes, open-path clipping, and offsets whose overlaps are resolved
// (growing through a non-zero union, shrinking through a negative-rule union
// inside an enclosing frame).
#pragma once

#include "clipping/ClipperConversions.hpp"
#include "clipping/ClipperRuns.hpp"

namespace Zintra {

// Whether a Boolean operation first grows the clip set by 10 units.
enum class SafetyOffset : int { none = 0, grow_clip = 1 };

// run(clip), or run(the grown clip) when asked to grow it.
template<class Clip, class Run> auto with_safety_offset(const Clip &clip, SafetyOffset safety, Run &&run)
{
    return safety == SafetyOffset::grow_clip ? run(safety_offset(clip)) : run(clip);
}

template<class Subject, class Clip>
ClipperLib::ClipPaths boolean_to_paths(ClipperLib::ClipOperation op, const Subject &subject, const Clip &clip,
                                       ClipperLib::WindingRule fill, SafetyOffset safety)
{
    return with_safety_offset(clip, safety, [&](const auto &c) { return boolean_to_paths(op, subject, c, fill); });
}

// The operation into a flat list, then a union of that list into a tree.
template<class Subject, class Clip>
ClipperLib::PolyTree boolean_to_polytree(ClipperLib::ClipOperation op, const Subject &subject, const Clip &clip,
                                         ClipperLib::WindingRule fill)
{
    const ClipperLib::ClipPaths flat = boolean_to_paths(op, subject, clip, fill);
    if (flat.empty())
        return {};
    return union_to_polytree(flat, fill);
}

template<class Subject, class Clip>
ClipperLib::PolyTree boolean_to_polytree(ClipperLib::ClipOperation op, const Subject &subject, const Clip &clip,
                                         ClipperLib::WindingRule fill, SafetyOffset safety)
{
    return with_safety_offset(clip, safety, [&](const auto &c) { return boolean_to_polytree(op, subject, c, fill); });
}

template<class Subject, class Clip>
Polygons boolean_to_polygons(ClipperLib::ClipOperation op, const Subject &subject, const Clip &clip, SafetyOffset safety)
{
    return paths_to_polygons(boolean_to_paths(op, subject, clip, ClipperLib::winding_non_zero, safety));
}

template<class Subject, class Clip>
ExPolygons boolean_to_expolygons(ClipperLib::ClipOperation op, const Subject &subject, const Clip &clip,
                                 SafetyOffset safety, ClipperLib::WindingRule fill)
{
    ClipperLib::PolyTree tree = boolean_to_polytree(op, subject, clip, fill, safety);
    return polytree_to_expolygons(tree);
}

inline ExPolygons union_paths_to_expolygons(const ClipperLib::ClipPaths &paths, ClipperLib::WindingRule fill)
{
    ClipperLib::PolyTree tree = union_to_polytree(paths, fill);
    return polytree_to_expolygons(tree);
}

// The pieces of the open subject paths inside (intersection) or outside
// (difference) the closed clip region.
template<class Subject, class Clip>
Polylines clip_open_paths(ClipperLib::ClipOperation op, const Subject &subject, const Clip &clip)
{
    ClipperLib::Clipper clipper;
    clipper.add_paths(subject, ClipperLib::role_subject, false);
    clipper.add_paths(clip, ClipperLib::role_clip, true);
    ClipperLib::PolyTree tree;
    clipper.execute(op, tree, ClipperLib::winding_non_zero, ClipperLib::winding_non_zero);
    return polytree_to_polylines(tree);
}

// A ring 10 units outside the bounds; clockwise unless asked otherwise.
inline ClipperLib::ClipPath frame_around(const ClipperLib::ClipRect &r, bool counter_clockwise)
{
    const Point a(r.left - 10, r.bottom + 10), b(r.right + 10, r.bottom + 10), c(r.right + 10, r.top - 10),
        d(r.left - 10, r.top - 10);
    return counter_clockwise ? ClipperLib::ClipPath{ a, d, c, b } : ClipperLib::ClipPath{ a, b, c, d };
}

template<class Source>
ClipperLib::ClipPaths grow_paths(const Source &source, float delta, ClipperLib::JoinStyle join, double limit)
{
    return union_to_paths(offset_paths_raw(source, delta, join, limit, ClipperLib::end_closed_polygon),
                          ClipperLib::winding_non_zero);
}

// The raw offset by -amount, unioned under the negative rule inside a
// clockwise frame: with reversed output the frame's ring comes first and the
// rest bounds the shrunk set. An empty raw offset gives an empty solution.
template<class Solution, class Source>
Solution shrink_inside_frame(const Source &source, float amount, ClipperLib::JoinStyle join, double limit)
{
    const ClipperLib::ClipPaths raw = offset_paths_raw(source, -amount, join, limit, ClipperLib::end_closed_polygon);
    Solution                    solution;
    if (raw.empty())
        return solution;
    ClipperLib::Clipper clipper;
    clipper.add_paths(raw, ClipperLib::role_subject, true);
    clipper.add_path(frame_around(clipper.get_bounds(), false), ClipperLib::role_subject, true);
    clipper.set_reverse_output(true);
    clipper.execute(ClipperLib::clip_union, solution, ClipperLib::winding_negative, ClipperLib::winding_negative);
    return solution;
}

template<class Source>
ClipperLib::ClipPaths shrink_paths(const Source &source, float amount, ClipperLib::JoinStyle join, double limit)
{
    ClipperLib::ClipPaths out = shrink_inside_frame<ClipperLib::ClipPaths>(source, amount, join, limit);
    if (!out.empty())
        out.erase(out.begin());
    return out;
}

template<class Source>
ClipperLib::PolyTree shrink_paths_to_polytree(const Source &source, float amount, ClipperLib::JoinStyle join, double limit)
{
    ClipperLib::PolyTree tree = shrink_inside_frame<ClipperLib::PolyTree>(source, amount, join, limit);
    tree.strip_outer_node();
    return tree;
}

// delta > 0 grows, anything else shrinks by -delta.
template<class Source>
ClipperLib::ClipPaths offset_paths(const Source &source, float delta, ClipperLib::JoinStyle join, double limit)
{
    return delta > 0 ? grow_paths(source, delta, join, limit) : shrink_paths(source, -delta, join, limit);
}

template<class Source>
ClipperLib::PolyTree offset_paths_to_polytree(const Source &source, float delta, ClipperLib::JoinStyle join, double limit)
{
    if (delta > 0)
        return union_to_polytree(offset_paths_raw(source, delta, join, limit, ClipperLib::end_closed_polygon),
                                 ClipperLib::winding_non_zero);
    return shrink_paths_to_polytree(source, -delta, join, limit);
}

} // namespace Zintra
