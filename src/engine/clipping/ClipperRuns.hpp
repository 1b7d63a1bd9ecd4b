// Single engine runs over path sources, the building blocks of every wrapper
// operation: one Boolean run into a path list, a union into a list or a tree,
// the per-path raw offset and the safety offset. Each run owns its clipper or
// offsetter for the call only, so runs on different data may go in parallel.
#pragma once

#include "clipping/ClipperLib.hpp"
#include "clipping/ClipperPathSources.hpp"

#include <cmath>

namespace Zintra {

// Moves the source paths onto the end of dst; src is left empty.
inline void append_paths(ClipperLib::ClipPaths &dst, ClipperLib::ClipPaths &&src)
{
    if (dst.empty()) {
        dst = std::move(src);
    } else {
        dst.reserve(dst.size() + src.size());
        for (ClipperLib::ClipPath &path : src)
            dst.push_back(std::move(path));
    }
    ClipperLib::ClipPaths().swap(src);
}

template<class Subject, class Clip>
ClipperLib::ClipPaths boolean_to_paths(ClipperLib::ClipOperation op, const Subject &subject, const Clip &clip,
                                       ClipperLib::WindingRule fill)
{
    ClipperLib::Clipper clipper;
    clipper.add_paths(subject, ClipperLib::role_subject, true);
    clipper.add_paths(clip, ClipperLib::role_clip, true);
    ClipperLib::ClipPaths out;
    clipper.execute(op, out, fill, fill);
    return out;
}

template<class Source> ClipperLib::ClipPaths union_to_paths(const Source &source, ClipperLib::WindingRule fill)
{
    return boolean_to_paths(ClipperLib::clip_union, source, EmptyPathSource(), fill);
}

template<class Source> ClipperLib::PolyTree union_to_polytree(const Source &source, ClipperLib::WindingRule fill)
{
    ClipperLib::Clipper clipper;
    clipper.add_paths(source, ClipperLib::role_subject, true);
    ClipperLib::PolyTree tree;
    clipper.execute(ClipperLib::clip_union, tree, fill, fill);
    return tree;
}

// The settings every wrapper offsetter starts from: limit is the arc
// tolerance of round joins and the miter limit of the others; points closer
// than 0.5 % of the distance are merged.
inline void configure_offsetter(ClipperLib::ClipperOffset &offsetter, float delta, ClipperLib::JoinStyle join, double limit)
{
    if (join == ClipperLib::join_round)
        offsetter.arc_tolerance = limit;
    else
        offsetter.miter_limit = limit;
    offsetter.shortest_edge_length = std::abs(double(delta) * 0.005);
}

// Offsets every path alone, keeping its orientation: each edge moves by delta
// to its right, so counter-clockwise paths grow and clockwise ones shrink for
// positive delta. Overlaps between the results of different paths stay.
template<class Source>
ClipperLib::ClipPaths offset_paths_raw(const Source &source, float delta, ClipperLib::JoinStyle join, double limit,
                                       ClipperLib::EndStyle end)
{
    ClipperLib::ClipperOffset offsetter(2., 0.25, 0.);
    configure_offsetter(offsetter, delta, join, limit);
    ClipperLib::ClipPaths out;
    out.reserve(source.size());
    for (const ClipperLib::ClipPath &path : source) {
        offsetter.clear();
        offsetter.add_path(path, join, end);
        ClipperLib::ClipPaths result;
        // The offsetter turns a lone closed path counter-clockwise first.
        if (end == ClipperLib::end_closed_polygon && ClipperLib::area(path) < 0) {
            offsetter.execute(result, -double(delta));
            ClipperLib::reverse_paths(result);
        } else {
            offsetter.execute(result, double(delta));
        }
        append_paths(out, std::move(result));
    }
    return out;
}

// Contours grown and holes shrunk by 10 units, path by path, not unioned.
template<class Source> ClipperLib::ClipPaths safety_offset(const Source &source)
{
    return offset_paths_raw(source, 10.f, ClipperLib::join_miter, 3., ClipperLib::end_closed_polygon);
}

} // namespace Zintra
