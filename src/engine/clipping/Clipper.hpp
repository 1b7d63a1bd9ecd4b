// The scanline (Vatti) clipper: Boolean operations of subject and clip paths
// under four fill rules, open-path clipping, output rings with hole flags and
// owners, joins of shared edges and strictly simple output.
#pragma once

#include "clipping/ClipperBase.hpp"
#include "clipping/PolyTree.hpp"

#include <functional>

namespace Zintra::clipping {

template<class P> struct OutputRecord;

template<class P> struct OutputVertex
{
    int32_t       record_index = 0;
    P             point;
    OutputVertex *next = nullptr;
    OutputVertex *prev = nullptr;
};

template<class P> struct OutputRecord
{
    int32_t          index = 0;
    bool             is_hole = false;
    bool             is_open = false;
    OutputRecord    *owner = nullptr;
    PolyNode<P>     *tree_node = nullptr;
    OutputVertex<P> *vertices = nullptr;
    OutputVertex<P> *bottom_vertex = nullptr;
    // While sweeping: a vertex at the ring's lowest point (largest y, then
    // smallest x) and how many vertices share that point. A unique lowest
    // point is the bottom vertex, so the sweep need not walk the ring for it.
    OutputVertex<P> *lowest = nullptr;
    size_t           lowest_count = 0;
};

template<class P> struct JoinRecord
{
    OutputVertex<P> *vertex1;
    OutputVertex<P> *vertex2;
    P                far_point;
};

template<class P> struct CrossingRecord
{
    ClipEdge<P> *edge1;
    ClipEdge<P> *edge2;
    P            point;
};

// Decides the z of points created where two edges cross.
template<class P>
using ZFillCallback = std::function<void(const P &e1_bottom, const P &e1_top, const P &e2_bottom, const P &e2_top, P &pt)>;

template<class P> struct ZFillHolder
{};
template<PointWithZ P> struct ZFillHolder<P>
{
    ZFillCallback<P> z_fill;
};

template<class P> class Clipper : public ClipperBase<P>, public ZFillHolder<P>
{
public:
    using Edge   = ClipEdge<P>;
    using Vertex = OutputVertex<P>;
    using Record = OutputRecord<P>;

    explicit Clipper(int options = 0)
    {
        m_reverse_output  = (options & option_reverse_output) != 0;
        m_strictly_simple = (options & option_strictly_simple) != 0;
        this->m_preserve_collinear = (options & option_preserve_collinear) != 0;
    }
    ~Clipper() { release_outputs(); }

    void set_reverse_output(bool value) { m_reverse_output = value; }
    bool reverse_output() const { return m_reverse_output; }
    void set_strictly_simple(bool value) { m_strictly_simple = value; }
    bool strictly_simple() const { return m_strictly_simple; }

    bool execute(ClipOperation op, Paths<P> &solution, WindingRule subject_rule, WindingRule clip_rule)
    {
        if (this->m_has_open_paths)
            throw ClipperException<P>("Error: PolyTree struct is needed for open path clipping.");
        solution.clear();
        begin(op, subject_rule, clip_rule, false);
        OutputsGuard guard{ this };
        const bool   ok = execute_internal();
        if (ok)
            collect_paths(solution);
        return ok;
    }

    bool execute(ClipOperation op, PolyTree<P> &solution, WindingRule subject_rule, WindingRule clip_rule)
    {
        begin(op, subject_rule, clip_rule, true);
        OutputsGuard guard{ this };
        const bool   ok = execute_internal();
        if (ok)
            collect_tree(solution);
        return ok;
    }

protected:
    virtual bool execute_internal();

private:
    struct OutputsGuard
    {
        Clipper *clipper;
        ~OutputsGuard() { clipper->release_outputs(); }
    };

    static constexpr size_t vertex_block_size = 32;

    std::vector<std::unique_ptr<Record>>   m_records;
    std::vector<std::unique_ptr<Vertex[]>> m_vertex_blocks;
    Vertex                                *m_free_vertices = nullptr;
    size_t                                 m_block_used = vertex_block_size;
    std::vector<JoinRecord<P>>             m_joins;
    std::vector<JoinRecord<P>>             m_provisional_joins;
    std::vector<CrossingRecord<P>>         m_crossings;
    ClipOperation                          m_operation = clip_intersection;
    std::vector<int64_t>                   m_scanlines;
    std::vector<int64_t>                   m_maxima;
    Edge                                  *m_active = nullptr;
    Edge                                  *m_sorted = nullptr;
    WindingRule                            m_clip_rule = winding_even_odd;
    WindingRule                            m_subject_rule = winding_even_odd;
    bool                                   m_reverse_output = false;
    bool                                   m_using_tree = false;
    bool                                   m_strictly_simple = false;
    bool                                   m_sweeping = false;

    void begin(ClipOperation op, WindingRule subject_rule, WindingRule clip_rule, bool tree)
    {
        m_subject_rule = subject_rule;
        m_clip_rule    = clip_rule;
        m_operation    = op;
        m_using_tree   = tree;
    }

    // ---- sweep state -------------------------------------------------------
    void reset();
    void push_scanline(int64_t y)
    {
        m_scanlines.push_back(y);
        std::push_heap(m_scanlines.begin(), m_scanlines.end());
    }
    int64_t pop_scanline()
    {
        const int64_t y = m_scanlines.front();
        while (!m_scanlines.empty() && m_scanlines.front() == y) {
            std::pop_heap(m_scanlines.begin(), m_scanlines.end());
            m_scanlines.pop_back();
        }
        return y;
    }

    WindingRule own_rule(const Edge *e) const { return e->role == role_subject ? m_subject_rule : m_clip_rule; }
    WindingRule other_rule(const Edge *e) const { return e->role == role_subject ? m_clip_rule : m_subject_rule; }
    bool        equal_slopes(const Edge *a, const Edge *b) const { return slopes_equal(*a, *b, this->m_full_range); }

    // Edge lists: the active list and the sorted list share these primitives.
    template<Edge *Edge::*Next, Edge *Edge::*Prev> static void list_remove(Edge *&head, Edge *e)
    {
        Edge *p = e->*Prev, *n = e->*Next;
        if (!p && !n && e != head)
            return;
        if (p)
            p->*Next = n;
        else
            head = n;
        if (n)
            n->*Prev = p;
        e->*Next = nullptr;
        e->*Prev = nullptr;
    }
    template<Edge *Edge::*Next, Edge *Edge::*Prev> static void list_swap(Edge *&head, Edge *e1, Edge *e2)
    {
        if (e1->*Next == e1->*Prev || e2->*Next == e2->*Prev)
            return;
        if (e1->*Next == e2) {
            Edge *n = e2->*Next, *p = e1->*Prev;
            if (n)
                n->*Prev = e1;
            if (p)
                p->*Next = e2;
            e2->*Prev = p;
            e2->*Next = e1;
            e1->*Prev = e2;
            e1->*Next = n;
        } else if (e2->*Next == e1) {
            Edge *n = e1->*Next, *p = e2->*Prev;
            if (n)
                n->*Prev = e2;
            if (p)
                p->*Next = e1;
            e1->*Prev = p;
            e1->*Next = e2;
            e2->*Prev = e1;
            e2->*Next = n;
        } else {
            Edge *n = e1->*Next, *p = e1->*Prev;
            e1->*Next = e2->*Next;
            if (e1->*Next)
                (e1->*Next)->*Prev = e1;
            e1->*Prev = e2->*Prev;
            if (e1->*Prev)
                (e1->*Prev)->*Next = e1;
            e2->*Next = n;
            if (e2->*Next)
                (e2->*Next)->*Prev = e2;
            e2->*Prev = p;
            if (e2->*Prev)
                (e2->*Prev)->*Next = e2;
        }
        if (!(e1->*Prev))
            head = e1;
        else if (!(e2->*Prev))
            head = e2;
    }
    void remove_active(Edge *e) { list_remove<&Edge::next_active, &Edge::prev_active>(m_active, e); }
    void remove_sorted(Edge *e) { list_remove<&Edge::next_sorted, &Edge::prev_sorted>(m_sorted, e); }
    void swap_active(Edge *a, Edge *b) { list_swap<&Edge::next_active, &Edge::prev_active>(m_active, a, b); }
    void swap_sorted(Edge *a, Edge *b) { list_swap<&Edge::next_sorted, &Edge::prev_sorted>(m_sorted, a, b); }
    void push_sorted(Edge *e)
    {
        e->prev_sorted = nullptr;
        e->next_sorted = m_sorted;
        if (m_sorted)
            m_sorted->prev_sorted = e;
        m_sorted = e;
    }
    void copy_active_to_sorted()
    {
        m_sorted = m_active;
        for (Edge *e = m_active; e; e = e->next_active) {
            e->prev_sorted = e->prev_active;
            e->next_sorted = e->next_active;
        }
    }

    static bool sorts_before(const Edge *n, const Edge *l);
    void        insert_into_active(Edge *e, Edge *start = nullptr);
    void        start_bounds_at(int64_t y);
    void        compute_winding(Edge *e);
    bool        edge_contributes(const Edge *e) const;
    void        cross_edges(Edge *e1, Edge *e2, P &pt);
    bool        resolve_crossings(int64_t top_y);
    void        collect_crossings(int64_t top_y);
    bool        order_crossings();
    static P    crossing_point(const Edge *e1, const Edge *e2);
    void        set_z(P &pt, const Edge *e1, const Edge *e2);

    // ---- tops, maxima, horizontals ------------------------------------------
    void        advance_to_top(int64_t top_y);
    void        close_maximum(Edge *e);
    static Edge *maximum_partner(Edge *e);
    void        advance_edge(Edge *&e);
    void        sweep_horizontals();
    void        sweep_horizontal(Edge *h);
    void        join_overlapping_horizontals(Edge *h, Vertex *v);

    // ---- output records -------------------------------------------------------
    Record *new_output_record();
    Vertex *new_vertex();
    void    free_vertex(Vertex *v);
    void    free_ring(Vertex *v);
    Record *get_record(int index);
    Vertex *append_vertex(Edge *e, const P &pt);
    static void track_lowest(Record *r, Vertex *v, size_t count);
    Vertex *last_vertex(Edge *e);
    void    set_hole_state(Edge *e, Record *r);
    Vertex *open_output_at_minimum(Edge *e1, Edge *e2, const P &pt);
    void    close_output_at_maximum(Edge *e1, Edge *e2, const P &pt);
    void    merge_outputs(Edge *e1, Edge *e2);
    Record *lower_record(Record *r1, Record *r2);
    static Vertex *find_bottom_vertex(Vertex *v);
    static bool    first_is_bottom(const Vertex *b1, const Vertex *b2);
    static bool    owner_chain_contains(const Record *r, const Record *target);
    static double  ring_area(const Vertex *v);
    static void    reverse_ring(Vertex *v);
    void           orient_ring(Record *r);
    void           tidy_polygon(Record *r);
    void           tidy_polyline(Record *r);
    void           collect_paths(Paths<P> &result);
    void           collect_tree(PolyTree<P> &tree);
    void           release_outputs();

    // ---- joins and strictly simple output ----------------------------------
    void    add_join(Vertex *v1, Vertex *v2, const P &far_point) { m_joins.push_back({ v1, v2, far_point }); }
    void    add_provisional_join(Vertex *v, const P &far_point) { m_provisional_joins.push_back({ v, nullptr, far_point }); }
    void    apply_joins();
    bool    join_points(JoinRecord<P> &j, Record *r1, Record *r2);
    bool    join_horizontal(Vertex *a, Vertex *a2, Vertex *b, Vertex *b2, const P &pt, bool discard);
    Vertex *duplicate_vertex(Vertex *v, bool after);
    Record *split_records(Record *r, Record *n);
    void    renumber(Record *r);
    void    hand_over(const Record *from, Record *to);
    void    move_owned_inside(const Record *from, Record *to, bool other_hole_state_only);
    static Record *first_owner_with_vertices(const Record *r);
    static int     point_in_ring(const P &pt, const Vertex *ring);
    static bool    ring_contains_ring(const Vertex *a, const Vertex *b);
    void           split_touching();
};

} // namespace Zintra::clipping

#include "clipping/ClipperSweep.ipp"
#include "clipping/ClipperOutput.ipp"
