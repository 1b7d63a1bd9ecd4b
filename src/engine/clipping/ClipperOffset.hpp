// Offsetting of closed polygons and of open or closed polylines by a signed
// distance: raw outlines per path, then a union that removes self-overlaps.
#pragma once

#include "clipping/Clipper.hpp"

#include <climits>
#include <cmath>
#include <numbers>

namespace Zintra::clipping {

template<class P> class ClipperOffset
{
public:
    explicit ClipperOffset(double miter_limit = 2., double arc_tolerance = 0.25, double shortest_edge_length = 0.)
        : miter_limit(miter_limit), arc_tolerance(arc_tolerance), shortest_edge_length(shortest_edge_length)
    {}
    ~ClipperOffset() { clear(); }
    ClipperOffset(const ClipperOffset &) = delete;
    ClipperOffset &operator=(const ClipperOffset &) = delete;

    // Largest distance of a mitre point from its vertex, as a multiple of |delta|; at least 2.
    double miter_limit;
    // Largest deviation of round joins from the true arc; 0 or less means 0.25.
    double arc_tolerance;
    // When positive, points closer than this to the previous kept point are dropped.
    double shortest_edge_length;

    void add_path(const Path<P> &path, JoinStyle join_style, EndStyle end_style);
    void execute(Paths<P> &solution, double delta);
    void execute(PolyTree<P> &solution, double delta);

    void clear()
    {
        for (PolyNode<P> *node : m_poly_nodes.children)
            delete node;
        m_poly_nodes.children.clear();
        m_lowest.x = -1;
    }

private:
    struct Normal
    {
        double x, y;
    };

    Paths<P>            m_dest_polys;
    Path<P>             m_src_poly;
    Path<P>             m_dest_poly;
    std::vector<Normal> m_normals;
    double              m_delta = 0., m_sin_a = 0., m_sin = 0., m_cos = 0., m_miter_lim = 0., m_steps_per_rad = 0.;
    P                   m_lowest = make_point<P>(-1, 0);
    PolyNode<P>         m_poly_nodes;

    static Normal unit_normal(const P &a, const P &b)
    {
        if (a.x == b.x && a.y == b.y)
            return { 0., 0. };
        const double dx = double(b.x - a.x), dy = double(b.y - a.y);
        const double f  = 1. / std::sqrt(dx * dx + dy * dy);
        return { dy * f, -dx * f };
    }
    void push(double x, double y) { m_dest_poly.push_back(make_point<P>(round_to_coord(x), round_to_coord(y))); }
    void push_along(size_t j, const Normal &n, double scale)
    {
        push(double(m_src_poly[j].x) + n.x * scale, double(m_src_poly[j].y) + n.y * scale);
    }
    static double dot(const Normal &a, const Normal &b) { return a.x * b.x + a.y * b.y; }

    void fix_orientations();
    void do_offset(double delta);
    void offset_point(size_t j, size_t &k, int join);
    void do_square(size_t j, size_t k);
    void do_miter(size_t j, size_t k, double r);
    void do_round(size_t j, size_t k);
    void union_outlines(Clipper<P> &clipper, double delta, const auto &execute);
};

template<class P> void ClipperOffset<P>::add_path(const Path<P> &path, JoinStyle join_style, EndStyle end_style)
{
    ptrdiff_t high = ptrdiff_t(path.size()) - 1;
    if (high < 0)
        return;
    auto node        = std::make_unique<PolyNode<P>>();
    node->join_style = join_style;
    node->end_style  = end_style;
    const double min2     = shortest_edge_length > 0 ? shortest_edge_length * shortest_edge_length : 0.;
    auto         coincide = [&](const P &a, const P &b) {
        return shortest_edge_length > 0 ? detail::distance_squared(a, b) < min2 : a == b;
    };
    if (end_style == end_closed_polygon || end_style == end_closed_line)
        while (high > 0 && coincide(path[high], path[0]))
            --high;
    Path<P> &kept = node->contour;
    kept.reserve(size_t(high) + 1);
    kept.push_back(path[0]);
    size_t j = 0, k = 0;
    for (ptrdiff_t i = 1; i <= high; ++i)
        if (!coincide(kept[j], path[i])) {
            kept.push_back(path[i]);
            ++j;
            if (path[i].y > kept[k].y || (path[i].y == kept[k].y && path[i].x < kept[k].x))
                k = j;
        }
    if (end_style == end_closed_polygon && j < 2)
        return;
    m_poly_nodes.add_child(*node.release());
    if (end_style != end_closed_polygon)
        return;
    const int64_t index = int64_t(m_poly_nodes.child_count() - 1);
    if (m_lowest.x < 0) {
        m_lowest = make_point<P>(index, int64_t(k));
        return;
    }
    const P &low = m_poly_nodes.children[size_t(m_lowest.x)]->contour[size_t(m_lowest.y)];
    const P &np  = m_poly_nodes.children.back()->contour[k];
    if (np.y > low.y || (np.y == low.y && np.x < low.x))
        m_lowest = make_point<P>(index, int64_t(k));
}

template<class P> void ClipperOffset<P>::fix_orientations()
{
    if (m_lowest.x >= 0 && !orientation(m_poly_nodes.children[size_t(m_lowest.x)]->contour)) {
        for (PolyNode<P> *node : m_poly_nodes.children)
            if (node->end_style == end_closed_polygon || (node->end_style == end_closed_line && orientation(node->contour)))
                reverse_path(node->contour);
    } else {
        for (PolyNode<P> *node : m_poly_nodes.children)
            if (node->end_style == end_closed_line && !orientation(node->contour))
                reverse_path(node->contour);
    }
}

template<class P> void ClipperOffset<P>::do_offset(double delta)
{
    m_dest_polys.clear();
    m_delta = delta;
    if (delta > -1e-20 && delta < 1e-20) {
        m_dest_polys.reserve(m_poly_nodes.child_count());
        for (const PolyNode<P> *node : m_poly_nodes.children)
            if (node->end_style == end_closed_polygon)
                m_dest_polys.push_back(node->contour);
        return;
    }
    constexpr double pi = std::numbers::pi;
    m_miter_lim         = miter_limit > 2 ? 2. / (miter_limit * miter_limit) : 0.5;
    const double y      = arc_tolerance <= 0 ? 0.25 : std::min(std::fabs(delta) * 0.25, arc_tolerance);
    // NaN when |delta| is below y / 2: no arc steps are made then.
    const double steps  = std::min(pi / std::acos(1. - y / std::fabs(delta)), std::fabs(delta) * pi);
    m_sin               = std::sin(2. * pi / steps);
    m_cos               = std::cos(2. * pi / steps);
    m_steps_per_rad     = steps / (2. * pi);
    if (delta < 0)
        m_sin = -m_sin;

    m_dest_polys.reserve(m_poly_nodes.child_count() * 2);
    for (const PolyNode<P> *node : m_poly_nodes.children) {
        m_src_poly       = node->contour;
        const size_t len = m_src_poly.size();
        const int    end = node->end_style;
        if (len == 0 || (delta <= 0 && (len < 3 || end != end_closed_polygon)))
            continue;
        m_dest_poly.clear();
        if (len == 1) {
            if (node->join_style == join_round) {
                double u = 1., v = 0.;
                for (int j = 1; j <= steps; ++j) {
                    push_along(0, { u, v }, delta);
                    const double u0 = u;
                    u               = u * m_cos - m_sin * v;
                    v               = u0 * m_sin + v * m_cos;
                }
            } else {
                for (const Normal &corner : { Normal{ -1, -1 }, Normal{ 1, -1 }, Normal{ 1, 1 }, Normal{ -1, 1 } })
                    push_along(0, corner, delta);
            }
            m_dest_polys.push_back(m_dest_poly);
            continue;
        }
        m_normals.clear();
        m_normals.reserve(len);
        for (size_t j = 0; j + 1 < len; ++j)
            m_normals.push_back(unit_normal(m_src_poly[j], m_src_poly[j + 1]));
        if (end == end_closed_polygon || end == end_closed_line)
            m_normals.push_back(unit_normal(m_src_poly[len - 1], m_src_poly[0]));
        else
            m_normals.push_back(m_normals[len - 2]);

        auto flip = [](const Normal &n) { return Normal{ -n.x, -n.y }; };
        if (end == end_closed_polygon) {
            size_t k = len - 1;
            for (size_t j = 0; j < len; ++j)
                offset_point(j, k, node->join_style);
            m_dest_polys.push_back(m_dest_poly);
        } else if (end == end_closed_line) {
            size_t k = len - 1;
            for (size_t j = 0; j < len; ++j)
                offset_point(j, k, node->join_style);
            m_dest_polys.push_back(m_dest_poly);
            m_dest_poly.clear();
            const Normal n = m_normals[len - 1];
            for (size_t j = len - 1; j > 0; --j)
                m_normals[j] = flip(m_normals[j - 1]);
            m_normals[0] = flip(n);
            k            = 0;
            for (size_t j = len; j-- > 0;)
                offset_point(j, k, node->join_style);
            m_dest_polys.push_back(m_dest_poly);
        } else {
            size_t k = 0;
            for (size_t j = 1; j + 1 < len; ++j)
                offset_point(j, k, node->join_style);
            const size_t last = len - 1;
            if (end == end_open_butt) {
                push_along(last, m_normals[last], delta);
                push_along(last, m_normals[last], -delta);
            } else {
                m_sin_a          = 0;
                m_normals[last] = flip(m_normals[last]);
                if (end == end_open_square)
                    do_square(last, len - 2);
                else
                    do_round(last, len - 2);
            }
            for (size_t j = len - 1; j > 0; --j)
                m_normals[j] = flip(m_normals[j - 1]);
            m_normals[0] = flip(m_normals[1]);
            k            = len - 1;
            for (size_t j = len - 2; j > 0; --j)
                offset_point(j, k, node->join_style);
            if (end == end_open_butt) {
                push_along(0, m_normals[0], -delta);
                push_along(0, m_normals[0], delta);
            } else {
                m_sin_a = 0;
                if (end == end_open_square)
                    do_square(0, 1);
                else
                    do_round(0, 1);
            }
            m_dest_polys.push_back(m_dest_poly);
        }
    }
}

template<class P> void ClipperOffset<P>::offset_point(size_t j, size_t &k, int join)
{
    const Normal &nk = m_normals[k], &nj = m_normals[j];
    m_sin_a = nk.x * nj.y - nj.x * nk.y;
    if (std::fabs(m_sin_a * m_delta) < 1.0) {
        if (dot(nk, nj) > 0) {
            push_along(j, nk, m_delta);
            return;
        }
    } else if (m_sin_a > 1.0) {
        m_sin_a = 1.0;
    } else if (m_sin_a < -1.0) {
        m_sin_a = -1.0;
    }
    if (m_sin_a * m_delta < 0) {
        push_along(j, nk, m_delta);
        m_dest_poly.push_back(m_src_poly[j]);
        push_along(j, nj, m_delta);
    } else {
        switch (join) {
        case join_miter: {
            const double r = 1. + dot(nj, nk);
            if (r >= m_miter_lim)
                do_miter(j, k, r);
            else
                do_square(j, k);
            break;
        }
        case join_square: do_square(j, k); break;
        case join_round: do_round(j, k); break;
        default: break;
        }
    }
    k = j;
}

template<class P> void ClipperOffset<P>::do_square(size_t j, size_t k)
{
    const Normal &nk = m_normals[k], &nj = m_normals[j];
    const double  dx = std::tan(std::atan2(m_sin_a, dot(nk, nj)) / 4.);
    const double  x = double(m_src_poly[j].x), y = double(m_src_poly[j].y);
    push(x + m_delta * (nk.x - nk.y * dx), y + m_delta * (nk.y + nk.x * dx));
    push(x + m_delta * (nj.x + nj.y * dx), y + m_delta * (nj.y - nj.x * dx));
}

template<class P> void ClipperOffset<P>::do_miter(size_t j, size_t k, double r)
{
    const Normal &nk = m_normals[k], &nj = m_normals[j];
    push_along(j, { nk.x + nj.x, nk.y + nj.y }, m_delta / r);
}

template<class P> void ClipperOffset<P>::do_round(size_t j, size_t k)
{
    const double a = std::atan2(m_sin_a, dot(m_normals[k], m_normals[j]));
    // The step count is guarded against NaN and overflow: at least one step.
    const double s = double(round_to_coord(m_steps_per_rad * std::fabs(a)));
    const int    steps = s >= 1. ? int(std::min(s, double(INT_MAX))) : 1;
    double       u = m_normals[k].x, v = m_normals[k].y;
    for (int i = 0; i < steps; ++i) {
        push_along(j, { u, v }, m_delta);
        const double u0 = u;
        u               = u * m_cos - m_sin * v;
        v               = u0 * m_sin + v * m_cos;
    }
    push_along(j, m_normals[j], m_delta);
}

// Unions the raw outlines: positive offsets directly, others inside an
// enclosing rectangle with reversed output, whose removal the caller does.
template<class P> void ClipperOffset<P>::union_outlines(Clipper<P> &clipper, double delta, const auto &execute)
{
    clipper.add_paths(m_dest_polys, role_subject, true);
    if (delta > 0) {
        execute(winding_positive);
        return;
    }
    const ClipRect r = clipper.get_bounds();
    const Path<P>  outer{ make_point<P>(r.left - 10, r.bottom + 10), make_point<P>(r.right + 10, r.bottom + 10),
                          make_point<P>(r.right + 10, r.top - 10), make_point<P>(r.left - 10, r.top - 10) };
    clipper.add_path(outer, role_subject, true);
    clipper.set_reverse_output(true);
    execute(winding_negative);
}

template<class P> void ClipperOffset<P>::execute(Paths<P> &solution, double delta)
{
    solution.clear();
    fix_orientations();
    do_offset(delta);
    Clipper<P> clipper;
    union_outlines(clipper, delta, [&](WindingRule rule) { clipper.execute(clip_union, solution, rule, rule); });
    if (delta <= 0 && !solution.empty())
        solution.erase(solution.begin());
}

template<class P> void ClipperOffset<P>::execute(PolyTree<P> &solution, double delta)
{
    solution.clear();
    fix_orientations();
    do_offset(delta);
    Clipper<P> clipper;
    union_outlines(clipper, delta, [&](WindingRule rule) { clipper.execute(clip_union, solution, rule, rule); });
    if (delta <= 0)
        solution.strip_outer_node();
}

} // namespace Zintra::clipping
