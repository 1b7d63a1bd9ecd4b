#include "clipping/ClipperConversions.hpp"

namespace Zintra {

namespace {

using ClipperLib::PolyNode;

// The island itself and every island nested in its holes.
size_t count_expolygons(const PolyNode &node)
{
    size_t n = 1;
    for (const PolyNode *hole : node.children)
        for (const PolyNode *island : hole->children)
            n += count_expolygons(*island);
    return n;
}

void emit_expolygon(PolyNode &node, ExPolygons &out)
{
    // Addressed by index: the nested emits below grow the same list.
    const size_t k = out.size();
    out.emplace_back();
    out[k].contour.points = std::move(node.contour);
    out[k].holes.resize(node.children.size());
    for (size_t i = 0; i < node.children.size(); ++i) {
        PolyNode &hole          = *node.children[i];
        out[k].holes[i].points = std::move(hole.contour);
        for (PolyNode *island : hole.children)
            emit_expolygon(*island, out);
    }
}

void collect_polylines(const PolyNode &node, Polylines &out)
{
    if (!node.contour.empty())
        out.emplace_back(node.contour);
    for (const PolyNode *child : node.children)
        collect_polylines(*child, out);
}

} // namespace

ExPolygons polytree_to_expolygons(ClipperLib::PolyTree &tree)
{
    size_t count = 0;
    for (const PolyNode *node : tree.children)
        count += count_expolygons(*node);
    ExPolygons out;
    out.reserve(count);
    for (PolyNode *node : tree.children)
        emit_expolygon(*node, out);
    return out;
}

Polylines polytree_to_polylines(const ClipperLib::PolyTree &tree)
{
    Polylines out;
    out.reserve(tree.total());
    collect_polylines(tree, out);
    return out;
}

Polygons paths_to_polygons(const ClipperLib::ClipPaths &paths)
{
    Polygons out;
    out.reserve(paths.size());
    for (const ClipperLib::ClipPath &path : paths)
        out.emplace_back(path);
    return out;
}

} // namespace Zintra
