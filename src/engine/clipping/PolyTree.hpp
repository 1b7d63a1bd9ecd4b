// Result tree of a clipping run: contours nest inside contours; open pieces
// hang from the root. All nodes live in the tree's own node storage.
#pragma once

#include "clipping/ClipperTypes.hpp"

#include <utility>

namespace Zintra::clipping {

template<class P> class PolyNode
{
public:
    PolyNode() = default;
    virtual ~PolyNode() = default;
    PolyNode(const PolyNode &) = default;
    PolyNode &operator=(const PolyNode &) = default;

    Path<P>                contour;
    std::vector<PolyNode*> children;
    PolyNode              *parent = nullptr;
    uint32_t               index = 0;
    bool                   is_open = false;
    int32_t                join_style = 0;
    int32_t                end_style = 0;

    void add_child(PolyNode &child)
    {
        child.index  = uint32_t(children.size());
        child.parent = this;
        children.push_back(&child);
    }
    size_t child_count() const { return children.size(); }
    // Holes alternate with depth: the root's children are outer contours.
    bool is_hole() const
    {
        bool result = true;
        for (const PolyNode *node = parent; node; node = node->parent)
            result = !result;
        return result;
    }
};

template<class P> class PolyTree : public PolyNode<P>
{
public:
    PolyTree() = default;
    ~PolyTree() override = default;
    PolyTree(const PolyTree &) = delete;
    PolyTree &operator=(const PolyTree &) = delete;
    // Moving keeps the stored nodes in place; the top-level nodes are re-parented
    // to the new root.
    PolyTree(PolyTree &&other) noexcept { *this = std::move(other); }
    PolyTree &operator=(PolyTree &&other) noexcept
    {
        if (this != &other) {
            all_nodes      = std::move(other.all_nodes);
            this->children = std::move(other.children);
            this->contour  = std::move(other.contour);
            for (PolyNode<P> *child : this->children)
                child->parent = this;
            other.all_nodes.clear();
            other.children.clear();
        }
        return *this;
    }

    // Storage of every node; reserved before filling so that nodes never move.
    std::vector<PolyNode<P>> all_nodes;

    void clear()
    {
        all_nodes.clear();
        this->children.clear();
    }

    // Stored nodes, less the detached enclosing contour an offset may leave.
    size_t total() const
    {
        size_t result = all_nodes.size();
        if (result > 0 && (this->children.empty() || this->children.front() != &all_nodes.front()))
            --result;
        return result;
    }

    // Replaces the single enclosing contour by its children; without such a
    // contour with children the tree is emptied.
    void strip_outer_node()
    {
        if (this->children.size() != 1 || this->children.front()->children.empty()) {
            clear();
            return;
        }
        PolyNode<P> *outer = this->children.front();
        PolyNode<P> *first = outer->children.front();
        first->parent      = outer->parent;
        this->children[0]  = first;
        for (size_t i = 1; i < outer->children.size(); ++i)
            this->add_child(*outer->children[i]);
    }
};

} // namespace Zintra::clipping
