// Output side of the scanline clipper: vertex rings, their records, merging at
// maxima, orientation, tidying, joins, strictly simple splitting and the two
// result builders. Included by Clipper.hpp.
#pragma once

namespace Zintra::clipping {

template<class P> typename Clipper<P>::Record *Clipper<P>::new_output_record()
{
    m_records.push_back(std::make_unique<Record>());
    Record *r = m_records.back().get();
    r->index  = int32_t(m_records.size() - 1);
    return r;
}

template<class P> typename Clipper<P>::Vertex *Clipper<P>::new_vertex()
{
    if (m_free_vertices) {
        Vertex *v       = m_free_vertices;
        m_free_vertices = v->next;
        return v;
    }
    if (m_block_used == vertex_block_size) {
        m_vertex_blocks.push_back(std::make_unique<Vertex[]>(vertex_block_size));
        m_block_used = 0;
    }
    return &m_vertex_blocks.back()[m_block_used++];
}

template<class P> void Clipper<P>::free_vertex(Vertex *v)
{
    v->next         = m_free_vertices;
    m_free_vertices = v;
}

template<class P> void Clipper<P>::free_ring(Vertex *v)
{
    Vertex *last    = v->prev;
    last->next      = m_free_vertices;
    m_free_vertices = v;
}

template<class P> typename Clipper<P>::Record *Clipper<P>::get_record(int index)
{
    Record *r = m_records[index].get();
    while (r != m_records[r->index].get())
        r = m_records[r->index].get();
    return r;
}

template<class P> typename Clipper<P>::Vertex *Clipper<P>::append_vertex(Edge *e, const P &pt)
{
    if (e->output_index < 0) {
        Record *r       = new_output_record();
        r->is_open      = e->wind_delta == 0;
        Vertex *v       = new_vertex();
        v->record_index = r->index;
        v->point        = pt;
        v->next = v->prev = v;
        r->vertices       = v;
        track_lowest(r, v, 1);
        if (!r->is_open)
            set_hole_state(e, r);
        e->output_index = r->index;
        return v;
    }
    Record    *r        = m_records[e->output_index].get();
    Vertex    *first    = r->vertices;
    const bool to_front = e->side == side_left;
    if (to_front && pt == first->point)
        return first;
    if (!to_front && pt == first->prev->point)
        return first->prev;
    Vertex *v           = new_vertex();
    v->record_index     = r->index;
    v->point            = pt;
    v->next             = first;
    v->prev             = first->prev;
    v->prev->next       = v;
    first->prev         = v;
    if (to_front)
        r->vertices = v;
    track_lowest(r, v, 1);
    return v;
}

template<class P> void Clipper<P>::track_lowest(Record *r, Vertex *v, size_t count)
{
    if (!r->lowest || v->point.y > r->lowest->point.y || (v->point.y == r->lowest->point.y && v->point.x < r->lowest->point.x)) {
        r->lowest       = v;
        r->lowest_count = count;
    } else if (v->point.y == r->lowest->point.y && v->point.x == r->lowest->point.x) {
        r->lowest_count += count;
    }
}

template<class P> typename Clipper<P>::Vertex *Clipper<P>::last_vertex(Edge *e)
{
    Record *r = m_records[e->output_index].get();
    return e->side == side_left ? r->vertices : r->vertices->prev;
}

template<class P> void Clipper<P>::set_hole_state(Edge *e, Record *r)
{
    bool hole = false;
    for (Edge *e2 = e->prev_active; e2; e2 = e2->prev_active)
        if (e2->output_index >= 0 && e2->wind_delta != 0) {
            hole = !hole;
            if (!r->owner)
                r->owner = m_records[e2->output_index].get();
        }
    if (hole)
        r->is_hole = true;
}

template<class P> typename Clipper<P>::Vertex *Clipper<P>::open_output_at_minimum(Edge *e1, Edge *e2, const P &pt)
{
    Vertex *result;
    Edge   *e, *prev_e;
    if (is_horizontal(*e2) || e1->inverse_slope > e2->inverse_slope) {
        result           = append_vertex(e1, pt);
        e2->output_index = e1->output_index;
        e1->side         = side_left;
        e2->side         = side_right;
        e                = e1;
        prev_e           = e->prev_active == e2 ? e2->prev_active : e->prev_active;
    } else {
        result           = append_vertex(e2, pt);
        e1->output_index = e2->output_index;
        e1->side         = side_right;
        e2->side         = side_left;
        e                = e2;
        prev_e           = e->prev_active == e1 ? e1->prev_active : e->prev_active;
    }
    if (prev_e && prev_e->output_index >= 0 && x_at(*prev_e, pt.y) == x_at(*e, pt.y) && equal_slopes(e, prev_e) &&
        e->wind_delta != 0 && prev_e->wind_delta != 0) {
        Vertex *v = append_vertex(prev_e, pt);
        add_join(result, v, e->top);
    }
    return result;
}

template<class P> void Clipper<P>::close_output_at_maximum(Edge *e1, Edge *e2, const P &pt)
{
    append_vertex(e1, pt);
    if (e2->wind_delta == 0)
        append_vertex(e2, pt);
    if (e1->output_index == e2->output_index) {
        e1->output_index = unassigned_output;
        e2->output_index = unassigned_output;
    } else if (e1->output_index < e2->output_index) {
        merge_outputs(e1, e2);
    } else {
        merge_outputs(e2, e1);
    }
}

template<class P> bool Clipper<P>::owner_chain_contains(const Record *r, const Record *target)
{
    for (const Record *o = r->owner; o; o = o->owner)
        if (o == target)
            return true;
    return false;
}

template<class P> void Clipper<P>::merge_outputs(Edge *e1, Edge *e2)
{
    Record *r1 = m_records[e1->output_index].get();
    Record *r2 = m_records[e2->output_index].get();
    Record *hole_source = owner_chain_contains(r1, r2)   ? r2
                        : owner_chain_contains(r2, r1) ? r1
                                                       : lower_record(r1, r2);
    Vertex *a = r1->vertices, *b = a->prev, *c = r2->vertices, *d = c->prev;
    if (e1->side == side_left) {
        if (e2->side == side_left) {
            reverse_ring(c);
            c->next = a;
            a->prev = c;
            b->next = d;
            d->prev = b;
            r1->vertices = d;
        } else {
            d->next = a;
            a->prev = d;
            c->prev = b;
            b->next = c;
            r1->vertices = c;
        }
    } else if (e2->side == side_right) {
        reverse_ring(c);
        b->next = d;
        d->prev = b;
        c->next = a;
        a->prev = c;
    } else {
        b->next = c;
        c->prev = b;
        a->prev = d;
        d->next = a;
    }
    r1->bottom_vertex = nullptr;
    if (r2->lowest)
        track_lowest(r1, r2->lowest, r2->lowest_count);
    if (hole_source == r2) {
        if (r2->owner != r1)
            r1->owner = r2->owner;
        r1->is_hole = r2->is_hole;
    }
    r2->vertices      = nullptr;
    r2->bottom_vertex = nullptr;
    r2->owner         = r1;
    const int kept = e1->output_index, obsolete = e2->output_index;
    e1->output_index = unassigned_output;
    e2->output_index = unassigned_output;
    for (Edge *e = m_active; e; e = e->next_active)
        if (e->output_index == obsolete) {
            e->output_index = kept;
            e->side         = e1->side;
            break;
        }
    r2->index = r1->index;
}

template<class P> typename Clipper<P>::Record *Clipper<P>::lower_record(Record *r1, Record *r2)
{
    for (Record *r : { r1, r2 })
        if (!r->bottom_vertex)
            r->bottom_vertex = m_sweeping && r->lowest_count == 1 ? r->lowest : find_bottom_vertex(r->vertices);
    const Vertex *b1 = r1->bottom_vertex, *b2 = r2->bottom_vertex;
    if (b1->point.y != b2->point.y)
        return b1->point.y > b2->point.y ? r1 : r2;
    if (b1->point.x != b2->point.x)
        return b1->point.x < b2->point.x ? r1 : r2;
    if (b1->next == b1)
        return r2;
    if (b2->next == b2)
        return r1;
    return first_is_bottom(b1, b2) ? r1 : r2;
}

template<class P> typename Clipper<P>::Vertex *Clipper<P>::find_bottom_vertex(Vertex *start)
{
    Vertex *best = start, *dup = nullptr;
    for (Vertex *p = start->next; p != start; p = p->next) {
        if (p->point.y > best->point.y || (p->point.y == best->point.y && p->point.x < best->point.x)) {
            best = p;
            dup  = nullptr;
        } else if (p->point.y == best->point.y && p->point.x == best->point.x && p->next != best && p->prev != best) {
            dup = p;
        }
    }
    if (dup) {
        Vertex *const first = best;
        while (dup != first) {
            if (!first_is_bottom(first, dup))
                best = dup;
            // Duplicates share x and y; comparing only those keeps the walk
            // finite when z values differ.
            dup = dup->next;
            while (dup->point.x != best->point.x || dup->point.y != best->point.y)
                dup = dup->next;
        }
    }
    return best;
}

template<class P> bool Clipper<P>::first_is_bottom(const Vertex *b1, const Vertex *b2)
{
    auto steepness = [](const Vertex *b, bool forward) {
        const Vertex *p = forward ? b->next : b->prev;
        while (p->point == b->point && p != b)
            p = forward ? p->next : p->prev;
        const int64_t dy = p->point.y - b->point.y;
        return dy == 0 ? 1.0e40 : std::fabs(double(p->point.x - b->point.x) / double(dy));
    };
    const double back1 = steepness(b1, false), fwd1 = steepness(b1, true);
    const double back2 = steepness(b2, false), fwd2 = steepness(b2, true);
    return (back1 >= back2 && back1 >= fwd2) || (fwd1 >= back2 && fwd1 >= fwd2);
}

template<class P> double Clipper<P>::ring_area(const Vertex *start)
{
    double       a = 0.;
    const Vertex *v = start;
    do {
        a += double(v->prev->point.x + v->point.x) * double(v->prev->point.y - v->point.y);
        v = v->next;
    } while (v != start);
    return a * 0.5;
}

template<class P> void Clipper<P>::reverse_ring(Vertex *start)
{
    Vertex *v = start;
    do {
        std::swap(v->next, v->prev);
        v = v->prev;
    } while (v != start);
}

template<class P> void Clipper<P>::orient_ring(Record *r)
{
    if ((r->is_hole != m_reverse_output) == (ring_area(r->vertices) > 0))
        reverse_ring(r->vertices);
}

template<class P> void Clipper<P>::tidy_polygon(Record *r)
{
    r->bottom_vertex = nullptr;
    const bool keep  = this->m_preserve_collinear || m_strictly_simple;
    Vertex    *pp    = r->vertices;
    Vertex    *last_ok = nullptr;
    for (;;) {
        if (pp->prev == pp || pp->prev == pp->next) {
            free_ring(pp);
            r->vertices = nullptr;
            return;
        }
        if (pp->point == pp->next->point || pp->point == pp->prev->point ||
            (slopes_equal(pp->prev->point, pp->point, pp->next->point, this->m_full_range) &&
             !(keep && pt2_between(pp->prev->point, pp->point, pp->next->point)))) {
            last_ok        = nullptr;
            Vertex *gone   = pp;
            pp->prev->next = pp->next;
            pp->next->prev = pp->prev;
            pp             = pp->prev;
            free_vertex(gone);
        } else if (pp == last_ok) {
            r->vertices = pp;
            return;
        } else {
            if (!last_ok)
                last_ok = pp;
            pp = pp->next;
        }
    }
}

template<class P> void Clipper<P>::tidy_polyline(Record *r)
{
    Vertex *pp = r->vertices, *last = pp->prev;
    while (pp != last) {
        pp = pp->next;
        if (pp->point == pp->prev->point) {
            if (pp == last)
                last = pp->prev;
            Vertex *before = pp->prev;
            before->next   = pp->next;
            pp->next->prev = before;
            free_vertex(pp);
            pp = before;
        }
    }
    if (pp == pp->prev) {
        free_vertex(pp);
        r->vertices = nullptr;
    }
}

namespace detail {
template<class V> size_t ring_size(const V *start)
{
    if (!start)
        return 0;
    size_t   n = 0;
    const V *v = start;
    do {
        ++n;
        v = v->next;
    } while (v != start);
    return n;
}

// Ring points from the predecessor of `start`, following prev.
template<class P, class V> void ring_to_path(const V *start, size_t n, Path<P> &path)
{
    path.reserve(n);
    const V *v = start->prev;
    for (size_t i = 0; i < n; ++i, v = v->prev)
        path.push_back(v->point);
}
} // namespace detail

template<class P> void Clipper<P>::collect_paths(Paths<P> &result)
{
    result.reserve(m_records.size());
    for (auto &r : m_records) {
        const size_t n = detail::ring_size(r->vertices);
        if (n < 2)
            continue;
        result.emplace_back();
        detail::ring_to_path(r->vertices, n, result.back());
    }
}

template<class P> void Clipper<P>::collect_tree(PolyTree<P> &tree)
{
    tree.clear();
    tree.all_nodes.reserve(m_records.size());
    for (auto &rp : m_records) {
        Record      *r = rp.get();
        const size_t n = detail::ring_size(r->vertices);
        if ((r->is_open && n < 2) || (!r->is_open && n < 3))
            continue;
        if (r->owner && (r->owner->is_hole == r->is_hole || !r->owner->vertices)) {
            Record *o = r->owner;
            while (o && (o->is_hole == r->is_hole || !o->vertices))
                o = o->owner;
            r->owner = o;
        }
        tree.all_nodes.emplace_back();
        r->tree_node = &tree.all_nodes.back();
        detail::ring_to_path(r->vertices, n, r->tree_node->contour);
    }
    tree.children.reserve(m_records.size());
    for (auto &rp : m_records) {
        Record *r = rp.get();
        if (!r->tree_node)
            continue;
        if (r->is_open) {
            r->tree_node->is_open = true;
            tree.add_child(*r->tree_node);
        } else if (r->owner && r->owner->tree_node) {
            r->owner->tree_node->add_child(*r->tree_node);
        } else {
            tree.add_child(*r->tree_node);
        }
    }
}

template<class P> void Clipper<P>::release_outputs()
{
    m_records.clear();
    m_vertex_blocks.clear();
    m_free_vertices = nullptr;
    m_block_used    = vertex_block_size;
}

template<class P> typename Clipper<P>::Vertex *Clipper<P>::duplicate_vertex(Vertex *v, bool after)
{
    Vertex *d       = new_vertex();
    d->point        = v->point;
    d->record_index = v->record_index;
    if (after) {
        d->next       = v->next;
        d->prev       = v;
        v->next->prev = d;
        v->next       = d;
    } else {
        d->prev       = v->prev;
        d->next       = v;
        v->prev->next = d;
        v->prev       = d;
    }
    return d;
}

template<class P> void Clipper<P>::renumber(Record *r)
{
    Vertex *v = r->vertices;
    do {
        v->record_index = r->index;
        v = v->prev;
    } while (v != r->vertices);
}

template<class P> void Clipper<P>::hand_over(const Record *from, Record *to)
{
    for (auto &o : m_records)
        if (o->owner == from)
            o->owner = to;
}

template<class P> typename Clipper<P>::Record *Clipper<P>::first_owner_with_vertices(const Record *r)
{
    Record *o = r->owner;
    while (o && !o->vertices)
        o = o->owner;
    return o;
}

// Records owned (through emptied records) by `from` whose rings lie inside `to`
// move to `to`.
template<class P> void Clipper<P>::move_owned_inside(const Record *from, Record *to, bool other_hole_state_only)
{
    for (auto &op : m_records) {
        Record *o = op.get();
        if (o == to || !o->vertices || first_owner_with_vertices(o) != from)
            continue;
        if (other_hole_state_only && o->is_hole == from->is_hole)
            continue;
        if (ring_contains_ring(o->vertices, to->vertices))
            o->owner = to;
    }
}

template<class P> int Clipper<P>::point_in_ring(const P &pt, const Vertex *ring)
{
    return point_in_cycle(
        pt, ring, [](const Vertex *v) -> const P & { return v->point; }, [](const Vertex *v) { return v->next; });
}

template<class P> bool Clipper<P>::ring_contains_ring(const Vertex *a, const Vertex *b)
{
    const Vertex *v = a;
    do {
        const int r = point_in_ring(v->point, b);
        if (r >= 0)
            return r > 0;
        v = v->next;
    } while (v != a);
    return true;
}

// Settles hole flags and owners after ring n was split off ring r; returns the
// one of the two that lies inside the other, or none for separate rings.
template<class P> typename Clipper<P>::Record *Clipper<P>::split_records(Record *r, Record *n)
{
    if (ring_contains_ring(n->vertices, r->vertices)) {
        n->is_hole = !r->is_hole;
        n->owner   = r;
        if (m_using_tree)
            hand_over(n, r);
        return n;
    }
    if (ring_contains_ring(r->vertices, n->vertices)) {
        n->is_hole = r->is_hole;
        r->is_hole = !n->is_hole;
        n->owner   = r->owner;
        r->owner   = n;
        if (m_using_tree)
            hand_over(r, n);
        return r;
    }
    n->is_hole = r->is_hole;
    n->owner   = r->owner;
    if (m_using_tree)
        move_owned_inside(r, n, false);
    return nullptr;
}

template<class P> void Clipper<P>::apply_joins()
{
    for (JoinRecord<P> &j : m_joins) {
        Record *r1 = get_record(j.vertex1->record_index);
        Record *r2 = get_record(j.vertex2->record_index);
        if (!r1->vertices || !r2->vertices || r1->is_open || r2->is_open)
            continue;
        Record *hole_source = r1 == r2                      ? r1
                            : owner_chain_contains(r1, r2) ? r2
                            : owner_chain_contains(r2, r1) ? r1
                                                           : lower_record(r1, r2);
        if (!join_points(j, r1, r2))
            continue;
        if (r1 == r2) {
            r1->vertices      = j.vertex1;
            r1->bottom_vertex = nullptr;
            Record *n         = new_output_record();
            n->vertices       = j.vertex2;
            renumber(n);
            if (m_using_tree)
                move_owned_inside(r1, n, true);
            // The ring that became the inner one of the two takes the orientation of its new role.
            if (Record *inner = split_records(r1, n))
                orient_ring(inner);
        } else {
            r2->vertices      = nullptr;
            r2->bottom_vertex = nullptr;
            r2->index         = r1->index;
            r1->is_hole       = hole_source->is_hole;
            if (hole_source == r2)
                r1->owner = r2->owner;
            r2->owner = r1;
            if (m_using_tree)
                hand_over(r2, r1);
        }
    }
}

template<class P> bool Clipper<P>::join_points(JoinRecord<P> &j, Record *r1, Record *r2)
{
    Vertex *a = j.vertex1, *b = j.vertex2, *a2, *b2;
    const P off        = j.far_point;
    const bool horizontal = a->point.y == off.y;
    // Splices a and b (and their new duplicates) into two rings.
    auto splice = [&](bool up_a) {
        if (up_a) {
            a2      = duplicate_vertex(a, false);
            b2      = duplicate_vertex(b, true);
            a->prev = b;
            b->next = a;
            a2->next = b2;
            b2->prev = a2;
        } else {
            a2      = duplicate_vertex(a, true);
            b2      = duplicate_vertex(b, false);
            a->next = b;
            b->prev = a;
            a2->prev = b2;
            b2->next = a2;
        }
        j.vertex1 = a;
        j.vertex2 = a2;
    };
    auto first_different = [](Vertex *v, const P &pt, bool forward) {
        Vertex *w = forward ? v->next : v->prev;
        while (w != v && w->point == pt)
            w = forward ? w->next : w->prev;
        return w;
    };

    if (horizontal && off == a->point && off == b->point) {
        if (r1 != r2)
            return false;
        a2              = first_different(a, off, true);
        b2              = first_different(b, off, true);
        const bool up_a = a2->point.y > off.y;
        const bool up_b = b2->point.y > off.y;
        if (up_a == up_b)
            return false;
        splice(up_a);
        return true;
    }
    if (horizontal) {
        Vertex *start = a;
        a2            = a;
        while (a->prev->point.y == a->point.y && a->prev != start && a->prev != b)
            a = a->prev;
        while (a2->next->point.y == a2->point.y && a2->next != a && a2->next != b)
            a2 = a2->next;
        if (a2->next == a || a2->next == b)
            return false;
        start = b;
        b2    = b;
        while (b->prev->point.y == b->point.y && b->prev != start && b->prev != a2)
            b = b->prev;
        while (b2->next->point.y == b2->point.y && b2->next != b && b2->next != a)
            b2 = b2->next;
        if (b2->next == b || b2->next == a)
            return false;
        const int64_t left  = std::max(std::min(a->point.x, a2->point.x), std::min(b->point.x, b2->point.x));
        const int64_t right = std::min(std::max(a->point.x, a2->point.x), std::max(b->point.x, b2->point.x));
        if (!(left < right))
            return false;
        auto within = [&](const Vertex *v) { return v->point.x >= left && v->point.x <= right; };
        P    pt;
        bool discard;
        if (within(a)) {
            pt      = a->point;
            discard = a->point.x > a2->point.x;
        } else if (within(b)) {
            pt      = b->point;
            discard = b->point.x > b2->point.x;
        } else if (within(a2)) {
            pt      = a2->point;
            discard = a2->point.x > a->point.x;
        } else {
            pt      = b2->point;
            discard = b2->point.x > b->point.x;
        }
        j.vertex1 = a;
        j.vertex2 = b;
        return join_horizontal(a, a2, b, b2, pt, discard);
    }
    const bool full = this->m_full_range;
    // The neighbour of v along the shared edge, looking up first and then back;
    // none when neither way runs along the edge toward the far point.
    auto along = [&](Vertex *v, bool &up) -> Vertex * {
        Vertex *w = first_different(v, v->point, true);
        up        = w->point.y > v->point.y || !slopes_equal(v->point, w->point, off, full);
        if (up) {
            w = first_different(v, v->point, false);
            if (w->point.y > v->point.y || !slopes_equal(v->point, w->point, off, full))
                return nullptr;
        }
        return w;
    };
    bool up_a, up_b;
    a2 = along(a, up_a);
    if (!a2)
        return false;
    b2 = along(b, up_b);
    if (!b2)
        return false;
    if (a2 == a || b2 == b || a2 == b2 || (r1 == r2 && up_a == up_b))
        return false;
    splice(up_a);
    return true;
}

template<class P>
bool Clipper<P>::join_horizontal(Vertex *a, Vertex *a2, Vertex *b, Vertex *b2, const P &pt, bool discard)
{
    const bool a_ltr = !(a->point.x > a2->point.x);
    const bool b_ltr = !(b->point.x > b2->point.x);
    if (a_ltr == b_ltr)
        return false;
    // Moves v along its horizontal run to the join point and duplicates it there.
    auto place = [&](Vertex *&v, Vertex *&v2, bool ltr) {
        if (ltr) {
            while (v->next->point.x <= pt.x && v->next->point.x >= v->point.x && v->next->point.y == pt.y)
                v = v->next;
            if (discard && v->point.x != pt.x)
                v = v->next;
            v2 = duplicate_vertex(v, !discard);
            if (v2->point != pt) {
                v        = v2;
                v->point = pt;
                v2       = duplicate_vertex(v, !discard);
            }
        } else {
            while (v->next->point.x >= pt.x && v->next->point.x <= v->point.x && v->next->point.y == pt.y)
                v = v->next;
            if (!discard && v->point.x != pt.x)
                v = v->next;
            v2 = duplicate_vertex(v, discard);
            if (v2->point != pt) {
                v        = v2;
                v->point = pt;
                v2       = duplicate_vertex(v, discard);
            }
        }
    };
    place(a, a2, a_ltr);
    place(b, b2, b_ltr);
    if (a_ltr == discard) {
        a->prev  = b;
        b->next  = a;
        a2->next = b2;
        b2->prev = a2;
    } else {
        a->next  = b;
        b->prev  = a;
        a2->prev = b2;
        b2->next = a2;
    }
    return true;
}

template<class P> void Clipper<P>::split_touching()
{
    for (size_t i = 0; i < m_records.size(); ++i) {
        Record *r  = m_records[i].get();
        Vertex *op = r->vertices;
        if (!op || r->is_open)
            continue;
        do {
            for (Vertex *op2 = op->next; op2 != r->vertices; op2 = op2->next) {
                if (op2->point != op->point || op2->next == op || op2->prev == op)
                    continue;
                Vertex *p = op->prev, *q = op2->prev;
                op->prev    = q;
                q->next     = op;
                op2->prev   = p;
                p->next     = op2;
                r->vertices = op;
                Record *n   = new_output_record();
                n->vertices = op2;
                renumber(n);
                split_records(r, n);
                op2 = op;
            }
            op = op->next;
        } while (op != r->vertices);
    }
}

} // namespace Zintra::clipping
