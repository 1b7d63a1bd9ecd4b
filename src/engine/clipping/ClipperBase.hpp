// Input side of the scanline clipper: edge records built from subject and clip
// paths, bounds rising from local minima, range checks and the rewind that
// precedes every sweep.
#pragma once

#include "clipping/PathGeometry.hpp"

#include <algorithm>
#include <memory>

namespace Zintra::clipping {

template<class P> struct ClipEdge
{
    P        bottom;
    P        current;
    P        top;
    int64_t  delta_x = 0;
    int64_t  delta_y = 0;
    double   inverse_slope = 0.;
    PathRole role = role_subject;
    int32_t  side = 0;
    int32_t  wind_delta = 0;
    int32_t  wind_count = 0;
    int32_t  other_wind_count = 0;
    int32_t  output_index = unassigned_output;
    ClipEdge *next = nullptr;
    ClipEdge *prev = nullptr;
    ClipEdge *next_in_bound = nullptr;
    ClipEdge *next_active = nullptr;
    ClipEdge *prev_active = nullptr;
    ClipEdge *next_sorted = nullptr;
    ClipEdge *prev_sorted = nullptr;
};

template<class P> struct BoundPair
{
    int64_t      y = 0;
    ClipEdge<P> *left_bound = nullptr;
    ClipEdge<P> *right_bound = nullptr;
};

template<class P> bool is_horizontal(const ClipEdge<P> &e) { return e.delta_y == 0; }

template<class P> bool slopes_equal(const ClipEdge<P> &e1, const ClipEdge<P> &e2, bool full_range)
{
    return products_equal(e1.delta_x, e2.delta_y, e1.delta_y, e2.delta_x, full_range);
}

// x of the edge on the scanline at y.
template<class P> int64_t x_at(const ClipEdge<P> &e, int64_t y)
{
    return y == e.top.y ? e.top.x : e.bottom.x + round_to_coord(e.inverse_slope * double(y - e.bottom.y));
}

// Swaps the ends of a horizontal edge in x (and z), keeping whole input vertices.
template<class P> void reverse_horizontal(ClipEdge<P> &e)
{
    std::swap(e.top.x, e.bottom.x);
    if constexpr (PointWithZ<P>)
        std::swap(e.top.z, e.bottom.z);
}

template<class P> class ClipperBase
{
public:
    using Edge = ClipEdge<P>;

    ClipperBase() = default;
    ClipperBase(const ClipperBase &) = delete;
    ClipperBase &operator=(const ClipperBase &) = delete;

    bool add_path(const Path<P> &path, PathRole role, bool closed)
    {
        const ptrdiff_t high = trimmed_high(path, closed);
        if (high < 0)
            return false;
        auto         block = std::make_unique<Edge[]>(size_t(high) + 1);
        const size_t pairs = m_bound_pairs.size();
        try {
            if (!build_path_edges(path, high, role, closed, block.get()))
                return false;
        } catch (...) {
            m_bound_pairs.resize(pairs);
            throw;
        }
        m_edge_blocks.push_back(std::move(block));
        return true;
    }

    bool add_paths(const Paths<P> &paths, PathRole role, bool closed) { return add_paths<Paths<P>>(paths, role, closed); }

    // Every path of a source (anything with size() that iterates paths), with
    // one edge block for all of them; a source of one path takes add_path.
    template<class Source> bool add_paths(const Source &source, PathRole role, bool closed)
    {
        const size_t n = source.size();
        if (n == 0)
            return false;
        if (n == 1)
            return add_path(*source.begin(), role, closed);
        std::vector<ptrdiff_t> highs(n);
        size_t                 total = 0, i = 0;
        for (const Path<P> &path : source) {
            highs[i] = trimmed_high(path, closed);
            if (highs[i] >= 0)
                total += size_t(highs[i]) + 1;
            ++i;
        }
        if (total == 0)
            return false;
        auto         block = std::make_unique<Edge[]>(total);
        const size_t pairs = m_bound_pairs.size();
        size_t       pos   = 0;
        bool         any   = false;
        try {
            i = 0;
            for (const Path<P> &path : source) {
                if (highs[i] >= 0 && build_path_edges(path, highs[i], role, closed, block.get() + pos)) {
                    pos += size_t(highs[i]) + 1;
                    any = true;
                }
                ++i;
            }
        } catch (...) {
            // The bound pairs of this call point into the block released here.
            m_bound_pairs.resize(pairs);
            throw;
        }
        if (any)
            m_edge_blocks.push_back(std::move(block));
        return any;
    }

    void clear()
    {
        m_bound_pairs.clear();
        m_edge_blocks.clear();
        m_full_range     = false;
        m_has_open_paths = false;
    }

    ClipRect get_bounds() const
    {
        ClipRect r;
        if (m_bound_pairs.empty())
            return r;
        r.left = r.right = m_bound_pairs.front().left_bound->bottom.x;
        r.top = r.bottom = m_bound_pairs.front().left_bound->bottom.y;
        for (const BoundPair<P> &bp : m_bound_pairs) {
            r.bottom = std::max(r.bottom, bp.left_bound->bottom.y);
            for (const Edge *e : { bp.left_bound, bp.right_bound }) {
                if (!e)
                    continue;
                for (;;) {
                    r.left  = std::min(r.left, e->bottom.x);
                    r.right = std::max(r.right, e->bottom.x);
                    if (!e->next_in_bound)
                        break;
                    e = e->next_in_bound;
                }
                r.left  = std::min({ r.left, e->bottom.x, e->top.x });
                r.right = std::max({ r.right, e->bottom.x, e->top.x });
                r.top   = std::min(r.top, e->top.y);
            }
        }
        return r;
    }

    void set_preserve_collinear(bool value) { m_preserve_collinear = value; }
    bool preserve_collinear() const { return m_preserve_collinear; }
    bool full_range() const { return m_full_range; }
    bool has_open_paths() const { return m_has_open_paths; }

protected:
    ~ClipperBase() = default;

    // Rewinds the input before a sweep.
    void reset()
    {
        std::stable_sort(m_bound_pairs.begin(), m_bound_pairs.end(),
                         [](const BoundPair<P> &a, const BoundPair<P> &b) { return a.y < b.y; });
        for (BoundPair<P> &bp : m_bound_pairs) {
            init_bound(bp.left_bound, side_left);
            init_bound(bp.right_bound, side_right);
        }
    }

    std::vector<BoundPair<P>> m_bound_pairs;
    bool                      m_full_range = false;
    std::vector<std::unique_ptr<Edge[]>> m_edge_blocks;
    bool                      m_preserve_collinear = false;
    bool                      m_has_open_paths = false;

private:
    static void init_bound(Edge *e, BoundSide side)
    {
        if (!e)
            return;
        e->current      = e->bottom;
        e->side         = side;
        e->output_index = unassigned_output;
    }

    // Index of the last point kept after dropping repeats; -1 when the path is too short.
    static ptrdiff_t trimmed_high(const Path<P> &path, bool closed)
    {
        ptrdiff_t high = ptrdiff_t(path.size()) - 1;
        if (closed)
            while (high > 0 && path[high] == path[0])
                --high;
        while (high > 0 && path[high] == path[high - 1])
            --high;
        if ((closed && high < 2) || (!closed && high < 1))
            return -1;
        return high;
    }

    void check_range(const P &pt)
    {
        auto magnitude = [](int64_t v) { return v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v); };
        const uint64_t m = std::max(magnitude(pt.x), magnitude(pt.y));
        if (!m_full_range && m > low_range)
            m_full_range = true;
        if (m_full_range && m > high_range)
            throw ClipperException<P>("Coordinate outside allowed range");
    }

    static Edge *remove_edge(Edge *e)
    {
        e->prev->next = e->next;
        e->next->prev = e->prev;
        Edge *result  = e->next;
        e->prev       = nullptr;
        return result;
    }

    static void init_edge_geometry(Edge *e, PathRole role)
    {
        if (e->current.y >= e->next->current.y) {
            e->bottom = e->current;
            e->top    = e->next->current;
        } else {
            e->top    = e->current;
            e->bottom = e->next->current;
        }
        e->delta_x       = e->top.x - e->bottom.x;
        e->delta_y       = e->top.y - e->bottom.y;
        e->inverse_slope = e->delta_y == 0 ? horizontal_slope : double(e->delta_x) / double(e->delta_y);
        e->role          = role;
    }

    bool build_path_edges(const Path<P> &path, ptrdiff_t high, PathRole role, bool closed, Edge *edges)
    {
        if (!closed && role == role_clip)
            throw ClipperException<P>("AddPath: Open paths must be subject.");
        auto init = [&](ptrdiff_t i) {
            check_range(path[i]);
            edges[i].next         = &edges[i == high ? 0 : i + 1];
            edges[i].prev         = &edges[i == 0 ? high : i - 1];
            edges[i].current      = path[i];
            edges[i].output_index = unassigned_output;
        };
        init(0);
        init(high);
        for (ptrdiff_t i = high - 1; i >= 1; --i)
            init(i);

        Edge *e = &edges[0], *start = e, *stop = e;
        for (;;) {
            if (e->current == e->next->current && (closed || e->next != start)) {
                if (e == e->next)
                    break;
                if (e == start)
                    start = e->next;
                e    = remove_edge(e);
                stop = e;
                continue;
            }
            if (e->prev == e->next)
                break;
            if (closed && slopes_equal(e->prev->current, e->current, e->next->current, m_full_range) &&
                (!m_preserve_collinear || !pt2_between(e->prev->current, e->current, e->next->current))) {
                if (e == start)
                    start = e->next;
                e    = remove_edge(e);
                e    = e->prev;
                stop = e;
                continue;
            }
            e = e->next;
            if (e == stop || (!closed && e->next == start))
                break;
        }
        if ((!closed && e == e->next) || (closed && e->prev == e->next))
            return false;
        if (!closed) {
            m_has_open_paths           = true;
            start->prev->output_index = skip_output;
        }

        e         = start;
        bool flat = true;
        do {
            init_edge_geometry(e, role);
            e = e->next;
            if (flat && e->current.y != start->current.y)
                flat = false;
        } while (e != start);

        if (flat) {
            if (closed)
                return false;
            e->prev->output_index = skip_output;
            BoundPair<P> bp{ e->bottom.y, nullptr, e };
            e->side       = side_right;
            e->wind_delta = 0;
            for (;;) {
                if (e->bottom.x != e->prev->top.x)
                    reverse_horizontal(*e);
                if (e->next->output_index == skip_output)
                    break;
                e->next_in_bound = e->next;
                e                = e->next;
            }
            m_bound_pairs.push_back(bp);
            return true;
        }

        Edge *first_minimum = nullptr;
        if (e->prev->bottom == e->prev->top)
            e = e->next;
        for (;;) {
            e = find_next_minimum(e);
            if (e == first_minimum)
                break;
            if (!first_minimum)
                first_minimum = e;
            BoundPair<P> bp;
            bp.y = e->bottom.y;
            bool left_forward;
            if (e->inverse_slope < e->prev->inverse_slope) {
                bp.left_bound  = e->prev;
                bp.right_bound = e;
                left_forward   = false;
            } else {
                bp.left_bound  = e;
                bp.right_bound = e->prev;
                left_forward   = true;
            }
            bp.left_bound->side  = side_left;
            bp.right_bound->side = side_right;
            if (!closed)
                bp.left_bound->wind_delta = 0;
            else
                bp.left_bound->wind_delta = bp.left_bound->next == bp.right_bound ? -1 : 1;
            bp.right_bound->wind_delta = -bp.left_bound->wind_delta;

            e = link_bound(bp.left_bound, left_forward);
            if (e->output_index == skip_output)
                e = link_bound(e, left_forward);
            Edge *e2 = link_bound(bp.right_bound, !left_forward);
            if (e2->output_index == skip_output)
                e2 = link_bound(e2, !left_forward);

            if (bp.left_bound->output_index == skip_output)
                bp.left_bound = nullptr;
            else if (bp.right_bound->output_index == skip_output)
                bp.right_bound = nullptr;
            m_bound_pairs.push_back(bp);
            if (!left_forward)
                e = e2;
        }
        return true;
    }

    static Edge *find_next_minimum(Edge *e)
    {
        for (;;) {
            while (e->bottom != e->prev->bottom || e->current == e->top)
                e = e->next;
            if (!is_horizontal(*e) && !is_horizontal(*e->prev))
                break;
            while (is_horizontal(*e->prev))
                e = e->prev;
            Edge *h = e;
            while (is_horizontal(*e))
                e = e->next;
            if (e->top.y == e->prev->bottom.y)
                continue;
            if (h->prev->bottom.x < e->bottom.x)
                e = h;
            break;
        }
        return e;
    }

    // Links one bound up from e; returns the edge just beyond it.
    Edge *link_bound(Edge *e, bool forward)
    {
        auto  ahead  = [forward](Edge *x) { return forward ? x->next : x->prev; };
        auto  behind = [forward](Edge *x) { return forward ? x->prev : x->next; };
        Edge *result = e;
        if (e->output_index == skip_output) {
            Edge *start = e;
            while (e->top.y == ahead(e)->bottom.y)
                e = ahead(e);
            while (e != start && is_horizontal(*e))
                e = behind(e);
            if (e == start)
                return ahead(start);
            Edge        *f = ahead(start);
            BoundPair<P> bp{ f->bottom.y, nullptr, f };
            f->wind_delta = 0;
            result        = link_bound(f, forward);
            m_bound_pairs.push_back(bp);
            return result;
        }
        if (is_horizontal(*e)) {
            Edge *s = behind(e);
            if (e->bottom.x != s->bottom.x && (!is_horizontal(*s) || e->bottom.x != s->top.x))
                reverse_horizontal(*e);
        }
        Edge *start = e;
        while (result->top.y == ahead(result)->bottom.y && ahead(result)->output_index != skip_output)
            result = ahead(result);
        if (is_horizontal(*result) && ahead(result)->output_index != skip_output) {
            Edge *h = result;
            while (is_horizontal(*behind(h)))
                h = behind(h);
            const int64_t hx = behind(h)->top.x, rx = ahead(result)->top.x;
            if (forward ? hx > rx : hx >= rx)
                result = behind(h);
        }
        auto reverse_if_needed = [&](Edge *x) {
            if (is_horizontal(*x) && x != start && x->bottom.x != behind(x)->top.x)
                reverse_horizontal(*x);
        };
        while (e != result) {
            e->next_in_bound = ahead(e);
            reverse_if_needed(e);
            e = ahead(e);
        }
        reverse_if_needed(e);
        return ahead(result);
    }
};

} // namespace Zintra::clipping
