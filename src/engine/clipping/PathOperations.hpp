// Path operations built on the clipper: strictly simple polygons, Minkowski
// sums and differences, and conversions of result trees into path lists.
#pragma once

#include "clipping/Clipper.hpp"

namespace Zintra::clipping {

template<class P> Paths<P> simplify_polygon(const Path<P> &path, WindingRule rule)
{
    Paths<P>   result;
    Clipper<P> clipper(option_strictly_simple);
    clipper.add_path(path, role_subject, true);
    clipper.execute(clip_union, result, rule, rule);
    return result;
}

namespace detail {

// Quadrilaterals swept by the pattern between consecutive path points.
template<class P> void minkowski_quads(const Path<P> &pattern, const Path<P> &path, Paths<P> &output, bool is_sum, bool is_closed)
{
    const size_t n = path.size(), m = pattern.size();
    const int64_t sign = is_sum ? 1 : -1;
    Paths<P>      copies(n);
    for (size_t i = 0; i < n; ++i) {
        copies[i].reserve(m);
        for (const P &q : pattern)
            copies[i].push_back(make_point<P>(path[i].x + sign * q.x, path[i].y + sign * q.y));
    }
    output.clear();
    const size_t closed = is_closed ? 1 : 0;
    output.reserve((n + closed) * (m + 1));
    for (size_t i = 0; i + 1 < n + closed; ++i)
        for (size_t j = 0; j < m; ++j) {
            Path<P> quad{ copies[i % n][j % m], copies[(i + 1) % n][j % m], copies[(i + 1) % n][(j + 1) % m],
                          copies[i % n][(j + 1) % m] };
            if (!orientation(quad))
                reverse_path(quad);
            output.push_back(std::move(quad));
        }
}

template<class P> void union_non_zero(Clipper<P> &clipper, Paths<P> &output)
{
    clipper.execute(clip_union, output, winding_non_zero, winding_non_zero);
}

} // namespace detail

// Pattern and path must not be empty.
template<class P> void minkowski_sum(const Path<P> &pattern, const Path<P> &path, Paths<P> &output, bool path_is_closed)
{
    detail::minkowski_quads(pattern, path, output, true, path_is_closed);
    Clipper<P> clipper;
    clipper.add_paths(output, role_subject, true);
    detail::union_non_zero(clipper, output);
}

template<class P> void minkowski_sum(const Path<P> &pattern, const Paths<P> &paths, Paths<P> &output, bool path_is_closed)
{
    Clipper<P> clipper;
    Paths<P>   quads;
    Path<P>    shifted;
    for (const Path<P> &path : paths) {
        detail::minkowski_quads(pattern, path, quads, true, path_is_closed);
        clipper.add_paths(quads, role_subject, true);
        if (path_is_closed) {
            translate_path(path, shifted, pattern.front());
            clipper.add_path(shifted, role_clip, true);
        }
    }
    detail::union_non_zero(clipper, output);
}

template<class P> void minkowski_difference(const Path<P> &first, const Path<P> &second, Paths<P> &output)
{
    detail::minkowski_quads(first, second, output, false, true);
    Clipper<P> clipper;
    clipper.add_paths(output, role_subject, true);
    detail::union_non_zero(clipper, output);
}

namespace detail {

template<class P, class Node> void add_node_to_paths(Node &node, ContourFilter filter, Paths<P> &paths, bool move)
{
    if (filter == filter_open)
        return;
    if (!node.contour.empty() && (filter == filter_any || !node.is_open)) {
        if (move)
            paths.push_back(std::move(node.contour));
        else
            paths.push_back(node.contour);
    }
    for (auto *child : node.children)
        add_node_to_paths<P>(*child, filter, paths, move);
}

} // namespace detail

template<class P> void tree_to_paths(const PolyTree<P> &tree, Paths<P> &paths)
{
    paths.clear();
    paths.reserve(tree.total());
    detail::add_node_to_paths<P>(tree, filter_any, paths, false);
}

// Moving form: the tree's contours are left empty.
template<class P> void tree_to_paths(PolyTree<P> &&tree, Paths<P> &paths)
{
    paths.clear();
    paths.reserve(tree.total());
    detail::add_node_to_paths<P>(tree, filter_any, paths, true);
}

template<class P> void closed_paths_from_tree(const PolyTree<P> &tree, Paths<P> &paths)
{
    paths.clear();
    paths.reserve(tree.total());
    detail::add_node_to_paths<P>(tree, filter_closed, paths, false);
}

template<class P> void open_paths_from_tree(const PolyTree<P> &tree, Paths<P> &paths)
{
    paths.clear();
    paths.reserve(tree.total());
    for (const PolyNode<P> *child : tree.children)
        if (child->is_open)
            paths.push_back(child->contour);
}

} // namespace Zintra::clipping
