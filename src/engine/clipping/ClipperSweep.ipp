// The sweep of the scanline clipper: scanbeams, winding numbers, crossings,
// scanbeam tops, local maxima and horizontal edges. Included by Clipper.hpp.
#pragma once

#include <cmath>

namespace Zintra::clipping {

template<class P> void Clipper<P>::reset()
{
    ClipperBase<P>::reset();
    std::vector<int64_t>().swap(m_scanlines);
    m_maxima.clear();
    m_active = nullptr;
    m_sorted = nullptr;
    for (size_t i = this->m_bound_pairs.size(); i-- > 0;)
        push_scanline(this->m_bound_pairs[i].y);
}

template<class P> bool Clipper<P>::execute_internal()
{
    bool ok = true;
    try {
        reset();
        m_sweeping = true;
        if (!this->m_bound_pairs.empty()) {
            int64_t bottom_y = pop_scanline();
            do {
                start_bounds_at(bottom_y);
                sweep_horizontals();
                m_provisional_joins.clear();
                if (m_scanlines.empty())
                    break;
                const int64_t top_y = pop_scanline();
                ok = resolve_crossings(top_y);
                if (!ok)
                    break;
                advance_to_top(top_y);
                bottom_y = top_y;
            } while (!m_scanlines.empty() || !this->m_bound_pairs.empty());
        }
        m_sweeping = false;
        if (ok) {
            for (auto &r : m_records)
                if (r->vertices && !r->is_open)
                    orient_ring(r.get());
            apply_joins();
            for (auto &r : m_records)
                if (r->vertices) {
                    if (r->is_open)
                        tidy_polyline(r.get());
                    else
                        tidy_polygon(r.get());
                }
            if (m_strictly_simple)
                split_touching();
        }
    } catch (...) {
        ok = false;
    }
    m_sweeping = false;
    m_joins.clear();
    m_provisional_joins.clear();
    return ok;
}

template<class P> bool Clipper<P>::sorts_before(const Edge *n, const Edge *l)
{
    if (n->current.x != l->current.x)
        return n->current.x < l->current.x;
    if (n->top.y > l->top.y)
        return n->top.x < x_at(*l, n->top.y);
    return x_at(*n, l->top.y) < l->top.x;
}

template<class P> void Clipper<P>::insert_into_active(Edge *e, Edge *start)
{
    if (!m_active) {
        e->prev_active = e->next_active = nullptr;
        m_active = e;
    } else if (!start && sorts_before(e, m_active)) {
        e->prev_active         = nullptr;
        e->next_active         = m_active;
        m_active->prev_active  = e;
        m_active               = e;
    } else {
        if (!start)
            start = m_active;
        while (start->next_active && !sorts_before(e, start->next_active))
            start = start->next_active;
        e->next_active = start->next_active;
        if (start->next_active)
            start->next_active->prev_active = e;
        e->prev_active     = start;
        start->next_active = e;
    }
}

template<class P> void Clipper<P>::start_bounds_at(int64_t y)
{
    auto overlap = [](int64_t a1, int64_t a2, int64_t b1, int64_t b2) {
        return std::min(a1, a2) < std::max(b1, b2) && std::min(b1, b2) < std::max(a1, a2);
    };
    while (!this->m_bound_pairs.empty() && this->m_bound_pairs.back().y == y) {
        const BoundPair<P> bp = this->m_bound_pairs.back();
        this->m_bound_pairs.pop_back();
        Edge   *lb = bp.left_bound, *rb = bp.right_bound;
        Vertex *first_vertex = nullptr;
        if (!lb) {
            insert_into_active(rb);
            compute_winding(rb);
            if (edge_contributes(rb))
                first_vertex = append_vertex(rb, rb->bottom);
        } else if (!rb) {
            insert_into_active(lb);
            compute_winding(lb);
            if (edge_contributes(lb))
                append_vertex(lb, lb->bottom);
            push_scanline(lb->top.y);
            continue;
        } else {
            insert_into_active(lb);
            insert_into_active(rb, lb);
            compute_winding(lb);
            rb->wind_count       = lb->wind_count;
            rb->other_wind_count = lb->other_wind_count;
            if (edge_contributes(lb))
                first_vertex = open_output_at_minimum(lb, rb, lb->bottom);
            push_scanline(lb->top.y);
        }
        if (is_horizontal(*rb))
            push_sorted(rb);
        else
            push_scanline(rb->top.y);
        if (!lb)
            continue;

        if (first_vertex && is_horizontal(*rb) && !m_provisional_joins.empty() && rb->wind_delta != 0)
            for (const JoinRecord<P> &j : m_provisional_joins)
                if (overlap(j.vertex1->point.x, j.far_point.x, rb->bottom.x, rb->top.x))
                    add_join(j.vertex1, first_vertex, j.far_point);

        Edge *p = lb->prev_active;
        if (lb->output_index >= 0 && p && p->current.x == lb->bottom.x && p->output_index >= 0 && equal_slopes(p, lb) &&
            lb->wind_delta != 0 && p->wind_delta != 0) {
            Vertex *v = append_vertex(p, lb->bottom);
            add_join(first_vertex, v, lb->top);
        }
        if (lb->next_active != rb) {
            Edge *q = rb->prev_active;
            if (rb->output_index >= 0 && q->output_index >= 0 && equal_slopes(q, rb) && rb->wind_delta != 0 &&
                q->wind_delta != 0) {
                Vertex *v = append_vertex(q, rb->bottom);
                add_join(first_vertex, v, rb->top);
            }
            for (Edge *e = lb->next_active; e && e != rb; e = e->next_active) {
                P pt = lb->current;
                cross_edges(rb, e, pt);
            }
        }
    }
}

template<class P> void Clipper<P>::compute_winding(Edge *edge)
{
    Edge *e = edge->prev_active;
    while (e && (e->role != edge->role || e->wind_delta == 0))
        e = e->prev_active;
    if (!e) {
        edge->wind_count       = edge->wind_delta != 0 ? edge->wind_delta : 1;
        edge->other_wind_count = 0;
        e                      = m_active;
    } else if (edge->wind_delta == 0 && m_operation != clip_union) {
        edge->wind_count       = 1;
        edge->other_wind_count = e->other_wind_count;
        e                      = e->next_active;
    } else if (own_rule(edge) == winding_even_odd) {
        if (edge->wind_delta == 0) {
            bool inside = true;
            for (Edge *e2 = e->prev_active; e2; e2 = e2->prev_active)
                if (e2->role == e->role && e2->wind_delta != 0)
                    inside = !inside;
            edge->wind_count = inside ? 0 : 1;
        } else {
            edge->wind_count = edge->wind_delta;
        }
        edge->other_wind_count = e->other_wind_count;
        e                      = e->next_active;
    } else {
        if (e->wind_count * e->wind_delta < 0) {
            if (std::abs(e->wind_count) > 1)
                edge->wind_count = e->wind_delta * edge->wind_delta < 0 ? e->wind_count : e->wind_count + edge->wind_delta;
            else
                edge->wind_count = edge->wind_delta != 0 ? edge->wind_delta : 1;
        } else {
            if (edge->wind_delta == 0)
                edge->wind_count = e->wind_count < 0 ? e->wind_count - 1 : e->wind_count + 1;
            else if (e->wind_delta * edge->wind_delta < 0)
                edge->wind_count = e->wind_count;
            else
                edge->wind_count = e->wind_count + edge->wind_delta;
        }
        edge->other_wind_count = e->other_wind_count;
        e                      = e->next_active;
    }
    if (other_rule(edge) == winding_even_odd) {
        for (; e != edge; e = e->next_active)
            if (e->wind_delta != 0)
                edge->other_wind_count = edge->other_wind_count == 0 ? 1 : 0;
    } else {
        for (; e != edge; e = e->next_active)
            edge->other_wind_count += e->wind_delta;
    }
}

template<class P> bool Clipper<P>::edge_contributes(const Edge *e) const
{
    switch (own_rule(e)) {
    case winding_even_odd:
        if (e->wind_delta == 0 && e->wind_count != 1)
            return false;
        break;
    case winding_non_zero:
        if (std::abs(e->wind_count) != 1)
            return false;
        break;
    case winding_positive:
        if (e->wind_count != 1)
            return false;
        break;
    default:
        if (e->wind_count != -1)
            return false;
    }
    const int         o     = e->other_wind_count;
    const WindingRule other = other_rule(e);
    auto inside = [&] { return other == winding_positive ? o > 0 : other == winding_negative ? o < 0 : o != 0; };
    switch (m_operation) {
    case clip_intersection:
        return inside();
    case clip_union:
        return !inside();
    case clip_difference:
        return e->role == role_subject ? !inside() : inside();
    case clip_xor:
        return e->wind_delta == 0 ? !inside() : true;
    default:
        return true;
    }
}

template<class P> void Clipper<P>::set_z(P &pt, const Edge *e1, const Edge *e2)
{
    if constexpr (PointWithZ<P>) {
        if (pt.z != 0 || !this->z_fill)
            return;
        for (const P *end : { &e1->bottom, &e1->top, &e2->bottom, &e2->top })
            if (pt == *end)
                return;
        this->z_fill(e1->bottom, e1->top, e2->bottom, e2->top, pt);
    } else {
        (void) pt;
        (void) e1;
        (void) e2;
    }
}

template<class P> void Clipper<P>::cross_edges(Edge *e1, Edge *e2, P &pt)
{
    set_z(pt, e1, e2);
    const bool c1 = e1->output_index >= 0;
    const bool c2 = e2->output_index >= 0;

    if (e1->wind_delta == 0 || e2->wind_delta == 0) {
        if (e1->wind_delta == 0 && e2->wind_delta == 0)
            return;
        if (e1->role == e2->role) {
            if (m_operation != clip_union)
                return;
            if (e1->wind_delta == 0) {
                if (c2) {
                    append_vertex(e1, pt);
                    if (c1)
                        e1->output_index = unassigned_output;
                }
            } else if (c1) {
                append_vertex(e2, pt);
                if (c2)
                    e2->output_index = unassigned_output;
            }
        } else if (e1->wind_delta == 0 && std::abs(e2->wind_count) == 1 &&
                   (m_operation != clip_union || e2->other_wind_count == 0)) {
            append_vertex(e1, pt);
            if (c1)
                e1->output_index = unassigned_output;
        } else if (e2->wind_delta == 0 && std::abs(e1->wind_count) == 1 &&
                   (m_operation != clip_union || e1->other_wind_count == 0)) {
            append_vertex(e2, pt);
            if (c2)
                e2->output_index = unassigned_output;
        }
        return;
    }

    if (e1->role == e2->role) {
        if (own_rule(e1) == winding_even_odd) {
            std::swap(e1->wind_count, e2->wind_count);
        } else {
            e1->wind_count = e1->wind_count + e2->wind_delta == 0 ? -e1->wind_count : e1->wind_count + e2->wind_delta;
            e2->wind_count = e2->wind_count - e1->wind_delta == 0 ? -e2->wind_count : e2->wind_count - e1->wind_delta;
        }
    } else {
        if (own_rule(e2) == winding_even_odd)
            e1->other_wind_count = e1->other_wind_count == 0 ? 1 : 0;
        else
            e1->other_wind_count += e2->wind_delta;
        if (own_rule(e1) == winding_even_odd)
            e2->other_wind_count = e2->other_wind_count == 0 ? 1 : 0;
        else
            e2->other_wind_count -= e1->wind_delta;
    }

    auto read = [](int count, WindingRule rule) {
        return rule == winding_positive ? count : rule == winding_negative ? -count : std::abs(count);
    };
    const int  w1 = read(e1->wind_count, own_rule(e1));
    const int  w2 = read(e2->wind_count, own_rule(e2));
    const bool w1_01 = w1 == 0 || w1 == 1, w2_01 = w2 == 0 || w2 == 1;
    auto swap_outputs = [&] {
        std::swap(e1->side, e2->side);
        std::swap(e1->output_index, e2->output_index);
    };

    if (c1 && c2) {
        if (!w1_01 || !w2_01 || (e1->role != e2->role && m_operation != clip_xor)) {
            close_output_at_maximum(e1, e2, pt);
        } else {
            append_vertex(e1, pt);
            append_vertex(e2, pt);
            swap_outputs();
        }
    } else if (c1) {
        if (w2_01) {
            append_vertex(e1, pt);
            swap_outputs();
        }
    } else if (c2) {
        if (w1_01) {
            append_vertex(e2, pt);
            swap_outputs();
        }
    } else if (w1_01 && w2_01) {
        const int o1 = read(e1->other_wind_count, other_rule(e1));
        const int o2 = read(e2->other_wind_count, other_rule(e2));
        if (e1->role != e2->role) {
            open_output_at_minimum(e1, e2, pt);
        } else if (w1 == 1 && w2 == 1) {
            bool open = false;
            switch (m_operation) {
            case clip_intersection: open = o1 > 0 && o2 > 0; break;
            case clip_union: open = o1 <= 0 && o2 <= 0; break;
            case clip_difference:
                open = (e1->role == role_clip && o1 > 0 && o2 > 0) || (e1->role == role_subject && o1 <= 0 && o2 <= 0);
                break;
            case clip_xor: open = true; break;
            }
            if (open)
                open_output_at_minimum(e1, e2, pt);
        } else {
            std::swap(e1->side, e2->side);
        }
    }
}

template<class P> bool Clipper<P>::resolve_crossings(int64_t top_y)
{
    if (!m_active)
        return true;
    try {
        collect_crossings(top_y);
        if (m_crossings.empty())
            return true;
        if (m_crossings.size() > 1 && !order_crossings()) {
            m_crossings.clear();
            m_sorted = nullptr;
            return false;
        }
        for (CrossingRecord<P> &c : m_crossings) {
            cross_edges(c.edge1, c.edge2, c.point);
            swap_active(c.edge1, c.edge2);
        }
        m_crossings.clear();
        m_sorted = nullptr;
        return true;
    } catch (...) {
        m_sorted = nullptr;
        m_crossings.clear();
        throw ClipperException<P>("ProcessIntersections error");
    }
}

template<class P> void Clipper<P>::collect_crossings(int64_t top_y)
{
    m_sorted = m_active;
    for (Edge *e = m_active; e; e = e->next_active) {
        e->prev_sorted = e->prev_active;
        e->next_sorted = e->next_active;
        e->current.x   = x_at(*e, top_y);
    }
    for (;;) {
        bool  swapped = false;
        Edge *e       = m_sorted;
        if (!e)
            break;
        while (e->next_sorted) {
            Edge *n = e->next_sorted;
            if (e->current.x > n->current.x) {
                m_crossings.push_back({ e, n, crossing_point(e, n) });
                swap_sorted(e, n);
                swapped = true;
            } else {
                e = n;
            }
        }
        if (!e->prev_sorted || !swapped)
            break;
        e->prev_sorted->next_sorted = nullptr;
    }
    m_sorted = nullptr;
}

template<class P> bool Clipper<P>::order_crossings()
{
    copy_active_to_sorted();
    std::sort(m_crossings.begin(), m_crossings.end(),
              [](const CrossingRecord<P> &a, const CrossingRecord<P> &b) { return a.point.y > b.point.y; });
    auto adjacent = [](const CrossingRecord<P> &c) {
        return c.edge1->next_sorted == c.edge2 || c.edge1->prev_sorted == c.edge2;
    };
    const size_t n = m_crossings.size();
    for (size_t i = 0; i < n; ++i) {
        if (!adjacent(m_crossings[i])) {
            size_t j = i + 1;
            while (j < n && !adjacent(m_crossings[j]))
                ++j;
            if (j == n)
                return false;
            std::swap(m_crossings[i], m_crossings[j]);
        }
        swap_sorted(m_crossings[i].edge1, m_crossings[i].edge2);
    }
    return true;
}

template<class P> P Clipper<P>::crossing_point(const Edge *e1, const Edge *e2)
{
    P ip = make_point<P>(0, 0);
    if (e1->inverse_slope == e2->inverse_slope) {
        ip.y = e1->current.y;
        ip.x = x_at(*e1, ip.y);
        return ip;
    }
    if (e1->delta_x == 0) {
        ip.x = e1->bottom.x;
        if (is_horizontal(*e2)) {
            ip.y = e2->bottom.y;
        } else {
            const double b2 = double(e2->bottom.y) - double(e2->bottom.x) / e2->inverse_slope;
            ip.y            = round_to_coord(double(ip.x) / e2->inverse_slope + b2);
        }
    } else if (e2->delta_x == 0) {
        ip.x = e2->bottom.x;
        if (is_horizontal(*e1)) {
            ip.y = e1->bottom.y;
        } else {
            const double b1 = double(e1->bottom.y) - double(e1->bottom.x) / e1->inverse_slope;
            ip.y            = round_to_coord(double(ip.x) / e1->inverse_slope + b1);
        }
    } else {
        const double b1 = double(e1->bottom.x) - double(e1->bottom.y) * e1->inverse_slope;
        const double b2 = double(e2->bottom.x) - double(e2->bottom.y) * e2->inverse_slope;
        const double q  = (b2 - b1) / (e1->inverse_slope - e2->inverse_slope);
        ip.y            = round_to_coord(q);
        ip.x = std::fabs(e1->inverse_slope) < std::fabs(e2->inverse_slope) ? round_to_coord(e1->inverse_slope * q + b1)
                                                                           : round_to_coord(e2->inverse_slope * q + b2);
    }
    if (ip.y < e1->top.y || ip.y < e2->top.y) {
        ip.y = std::max(e1->top.y, e2->top.y);
        ip.x = std::fabs(e1->inverse_slope) < std::fabs(e2->inverse_slope) ? x_at(*e1, ip.y) : x_at(*e2, ip.y);
    }
    if (ip.y > e1->current.y) {
        ip.y = e1->current.y;
        ip.x = std::fabs(e1->inverse_slope) > std::fabs(e2->inverse_slope) ? x_at(*e2, ip.y) : x_at(*e1, ip.y);
    }
    return ip;
}

template<class P> typename Clipper<P>::Edge *Clipper<P>::maximum_partner(Edge *e)
{
    Edge *r = nullptr;
    if (e->next->top == e->top && !e->next->next_in_bound)
        r = e->next;
    else if (e->prev->top == e->top && !e->prev->next_in_bound)
        r = e->prev;
    if (r && (r->output_index == skip_output || (r->next_active == r->prev_active && !is_horizontal(*r))))
        return nullptr;
    return r;
}

template<class P> void Clipper<P>::advance_edge(Edge *&e)
{
    if (!e->next_in_bound)
        throw ClipperException<P>("UpdateEdgeIntoAEL: invalid call");
    Edge *n         = e->next_in_bound;
    n->output_index = e->output_index;
    Edge *prev = e->prev_active, *next = e->next_active;
    if (prev)
        prev->next_active = n;
    else
        m_active = n;
    if (next)
        next->prev_active = n;
    n->side             = e->side;
    n->wind_delta       = e->wind_delta;
    n->wind_count       = e->wind_count;
    n->other_wind_count = e->other_wind_count;
    e                   = n;
    e->current          = e->bottom;
    e->prev_active      = prev;
    e->next_active      = next;
    if (!is_horizontal(*e))
        push_scanline(e->top.y);
}

template<class P> void Clipper<P>::advance_to_top(int64_t top_y)
{
    Edge *e = m_active;
    while (e) {
        bool is_max = e->top.y == top_y && !e->next_in_bound;
        if (is_max) {
            const Edge *partner = maximum_partner(e);
            is_max              = !(partner && is_horizontal(*partner));
        }
        if (is_max) {
            if (m_strictly_simple)
                m_maxima.push_back(e->top.x);
            Edge *prev = e->prev_active;
            close_maximum(e);
            e = prev ? prev->next_active : m_active;
            continue;
        }
        if (e->top.y == top_y && e->next_in_bound && is_horizontal(*e->next_in_bound)) {
            advance_edge(e);
            if (e->output_index >= 0)
                append_vertex(e, e->bottom);
            push_sorted(e);
        } else {
            e->current.x = x_at(*e, top_y);
            e->current.y = top_y;
        }
        if (m_strictly_simple) {
            Edge *p = e->prev_active;
            if (e->output_index >= 0 && e->wind_delta != 0 && p && p->output_index >= 0 && p->wind_delta != 0 &&
                p->current.x == e->current.x) {
                P pt = e->current;
                set_z(pt, p, e);
                Vertex *v1 = append_vertex(p, pt);
                Vertex *v2 = append_vertex(e, pt);
                add_join(v1, v2, pt);
            }
        }
        e = e->next_active;
    }

    std::sort(m_maxima.begin(), m_maxima.end());
    sweep_horizontals();
    m_maxima.clear();

    for (e = m_active; e; e = e->next_active) {
        if (e->top.y != top_y || !e->next_in_bound)
            continue;
        Vertex *v = e->output_index >= 0 ? append_vertex(e, e->top) : nullptr;
        advance_edge(e);
        if (!v)
            continue;
        for (Edge *n : { e->prev_active, e->next_active })
            if (n && n->current == e->bottom && n->output_index >= 0 && n->current.y > n->top.y && equal_slopes(e, n) &&
                e->wind_delta != 0 && n->wind_delta != 0) {
                Vertex *v2 = append_vertex(n, e->bottom);
                add_join(v, v2, e->top);
                break;
            }
    }
}

template<class P> void Clipper<P>::close_maximum(Edge *e)
{
    Edge *partner = maximum_partner(e);
    if (!partner) {
        if (e->output_index >= 0)
            append_vertex(e, e->top);
        remove_active(e);
        return;
    }
    for (Edge *n = e->next_active; n && n != partner; n = e->next_active) {
        P pt = e->top;
        cross_edges(e, n, pt);
        swap_active(e, n);
    }
    if (e->output_index == unassigned_output && partner->output_index == unassigned_output) {
        remove_active(e);
        remove_active(partner);
    } else if (e->output_index >= 0 && partner->output_index >= 0) {
        close_output_at_maximum(e, partner, e->top);
        remove_active(e);
        remove_active(partner);
    } else if (e->wind_delta == 0) {
        if (e->output_index >= 0) {
            append_vertex(e, e->top);
            e->output_index = unassigned_output;
        }
        remove_active(e);
        if (partner->output_index >= 0) {
            append_vertex(partner, e->top);
            partner->output_index = unassigned_output;
        }
        remove_active(partner);
    } else {
        throw ClipperException<P>("DoMaxima error");
    }
}

template<class P> void Clipper<P>::sweep_horizontals()
{
    while (Edge *h = m_sorted) {
        remove_sorted(h);
        sweep_horizontal(h);
    }
}

// Joins a vertex written along horizontal h with the output horizontals still
// waiting in the sorted list that overlap it.
template<class P> void Clipper<P>::join_overlapping_horizontals(Edge *h, Vertex *v)
{
    for (Edge *s = m_sorted; s; s = s->next_sorted)
        if (s->output_index >= 0 && std::min(h->bottom.x, h->top.x) < std::max(s->bottom.x, s->top.x) &&
            std::min(s->bottom.x, s->top.x) < std::max(h->bottom.x, h->top.x))
            add_join(last_vertex(s), v, s->top);
}

template<class P> void Clipper<P>::sweep_horizontal(Edge *h)
{
    const bool open = h->output_index >= 0 && m_records[h->output_index]->is_open;
    bool       ltr;
    int64_t    left, right;
    auto       direction = [&] {
        ltr   = h->bottom.x < h->top.x;
        left  = std::min(h->bottom.x, h->top.x);
        right = std::max(h->bottom.x, h->top.x);
    };
    direction();
    Edge *last = h;
    while (last->next_in_bound && is_horizontal(*last->next_in_bound))
        last = last->next_in_bound;
    Edge *partner = last->next_in_bound ? nullptr : maximum_partner(last);

    // Cursor into the sorted maxima: -1 or size() mean past the end.
    const ptrdiff_t count = ptrdiff_t(m_maxima.size());
    ptrdiff_t       mi    = -1;
    auto            place_cursor = [&] {
        if (m_maxima.empty())
            return;
        if (ltr) {
            mi = ptrdiff_t(std::upper_bound(m_maxima.begin(), m_maxima.end(), h->bottom.x) - m_maxima.begin());
            if (mi < count && m_maxima[mi] >= last->top.x)
                mi = count;
        } else {
            mi = count - 1;
            while (mi >= 0 && m_maxima[mi] > h->bottom.x)
                --mi;
            if (mi >= 0 && m_maxima[mi] <= last->top.x)
                mi = -1;
        }
    };
    place_cursor();

    Vertex *join_vertex = nullptr;
    for (;;) {
        const bool is_last = h == last;
        Edge      *e       = ltr ? h->next_active : h->prev_active;
        while (e) {
            if (!m_maxima.empty()) {
                while (ltr ? (mi >= 0 && mi < count && m_maxima[mi] < e->current.x)
                           : (mi >= 0 && mi < count && m_maxima[mi] > e->current.x)) {
                    if (h->output_index >= 0 && !open)
                        append_vertex(h, make_point<P>(m_maxima[mi], h->bottom.y));
                    mi += ltr ? 1 : -1;
                }
            }
            if ((ltr && e->current.x > right) || (!ltr && e->current.x < left))
                break;
            if (e->current.x == h->top.x && h->next_in_bound && e->inverse_slope < h->next_in_bound->inverse_slope)
                break;
            if (h->output_index >= 0 && !open) {
                join_vertex = append_vertex(h, e->current);
                join_overlapping_horizontals(h, join_vertex);
                add_provisional_join(join_vertex, h->bottom);
            }
            if (e == partner && is_last) {
                if (h->output_index >= 0)
                    close_output_at_maximum(h, partner, h->top);
                remove_active(h);
                remove_active(partner);
                return;
            }
            P pt = make_point<P>(e->current.x, h->current.y);
            if (ltr)
                cross_edges(h, e, pt);
            else
                cross_edges(e, h, pt);
            Edge *next = ltr ? e->next_active : e->prev_active;
            swap_active(h, e);
            e = next;
        }
        if (!h->next_in_bound || !is_horizontal(*h->next_in_bound))
            break;
        advance_edge(h);
        if (h->output_index >= 0)
            append_vertex(h, h->bottom);
        const bool was_ltr = ltr;
        direction();
        if (ltr != was_ltr)
            place_cursor();
    }

    if (h->output_index >= 0 && !join_vertex) {
        join_vertex = last_vertex(h);
        join_overlapping_horizontals(h, join_vertex);
        add_provisional_join(join_vertex, h->top);
    }

    if (h->next_in_bound) {
        if (h->output_index >= 0) {
            Vertex *v = append_vertex(h, h->top);
            advance_edge(h);
            if (h->wind_delta == 0)
                return;
            for (Edge *n : { h->prev_active, h->next_active })
                if (n && n->current == h->bottom && n->wind_delta != 0 && n->output_index >= 0 && n->current.y > n->top.y &&
                    equal_slopes(h, n)) {
                    Vertex *v2 = append_vertex(n, h->bottom);
                    add_join(v, v2, h->top);
                    break;
                }
        } else {
            advance_edge(h);
        }
    } else {
        if (h->output_index >= 0)
            append_vertex(h, h->top);
        remove_active(h);
    }
}

} // namespace Zintra::clipping
