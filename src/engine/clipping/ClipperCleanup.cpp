#include "clipping/ClipperCleanup.hpp"

#include "clipping/ClipperDrivers.hpp"
#include "geometry/ShortestPath.hpp"

namespace Zintra {

using ClipperLib::Clipper;
using ClipperLib::PolyNode;
using ClipperLib::PolyTree;

namespace {

// A union of the source's paths as closed subjects, executed into solution.
template<class Source, class Solution>
void union_into(const Source &source, Clipper &clipper, ClipperLib::WindingRule fill, Solution &solution)
{
    clipper.add_paths(source, ClipperLib::role_subject, true);
    clipper.execute(ClipperLib::clip_union, solution, fill, fill);
}

template<class Solution> void strictly_simple_union(const Polygons &polygons, bool preserve_collinear, Solution &solution)
{
    Clipper clipper;
    clipper.set_strictly_simple(true);
    if (preserve_collinear)
        clipper.set_preserve_collinear(true);
    union_into(PolygonsPathSource(polygons), clipper, ClipperLib::winding_non_zero, solution);
}

template<class Source> PolyTree even_odd_tree(const Source &source)
{
    Clipper  clipper;
    PolyTree tree;
    union_into(source, clipper, ClipperLib::winding_even_odd, tree);
    return tree;
}

void chain_outside_in(const std::vector<PolyNode *> &children, Polygons &out)
{
    for (PolyNode *node : order_polynodes(children)) {
        out.emplace_back(node->contour);
        if (node->is_hole())
            out.back().reverse();
        chain_outside_in(node->children, out);
    }
}

bool has_duplicates_below(const PolyNode &node)
{
    for (const PolyNode *child : node.children) {
        Points copy = child->contour;
        if (has_duplicate_points(copy) || has_duplicates_below(*child))
            return true;
    }
    return false;
}

} // namespace

Polygons make_polygons_strictly_simple(const Polygons &polygons, bool preserve_collinear)
{
    ClipperLib::ClipPaths paths;
    strictly_simple_union(polygons, preserve_collinear, paths);
    return paths_to_polygons(paths);
}

ExPolygons make_strictly_simple_to_expolygons(const Polygons &polygons, bool preserve_collinear)
{
    if (preserve_collinear) {
        PolyTree tree;
        strictly_simple_union(polygons, true, tree);
        return polytree_to_expolygons(tree);
    }
    const Polygons simple = make_polygons_strictly_simple(polygons, false);
    PolyTree tree = boolean_to_polytree(ClipperLib::clip_union, PolygonsPathSource(simple), EmptyPathSource(),
                                        ClipperLib::winding_non_zero);
    return polytree_to_expolygons(tree);
}

Polygons outermost_contours(const Polygons &polygons)
{
    const PolyTree tree = even_odd_tree(PolygonsPathSource(polygons));
    Polygons       out;
    out.reserve(tree.children.size());
    for (const PolyNode *node : tree.children)
        out.emplace_back(node->contour);
    return out;
}

PolyTree union_even_odd_to_polytree(const Polygons &polygons) { return even_odd_tree(PolygonsPathSource(polygons)); }

PolyTree union_even_odd_to_polytree(const ExPolygons &expolygons) { return even_odd_tree(ExPolygonsPathSource(expolygons)); }

Polygons union_chained_outside_in(const Polygons &polygons)
{
    const PolyTree tree = even_odd_tree(PolygonsPathSource(polygons));
    Polygons       out;
    chain_outside_in(tree.children, out);
    return out;
}

std::vector<PolyNode *> order_polynodes(const std::vector<PolyNode *> &nodes)
{
    Points points;
    points.reserve(nodes.size());
    for (const PolyNode *node : nodes)
        points.push_back(node->contour.front());
    return order_polygon_nodes_for_travel(points, nodes);
}

bool polytree_has_duplicate_points(const PolyTree &tree) { return has_duplicates_below(tree); }

} // namespace Zintra
