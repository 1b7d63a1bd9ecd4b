// Measures and small edits of integer paths, for both builds of the clipping
// engine: area, orientation, point containment, slope tests, clean-up,
// reversal, translation and text output. Only x and y enter the geometry.
#pragma once

#include "clipping/ClipperTypes.hpp"

#include <algorithm>
#include <cstdlib>
#include <ostream>

namespace Zintra::clipping {

// Signed area, positive for a counter-clockwise path (y up); 0 below three points.
template<class P> double area(const Path<P> &path)
{
    const size_t n = path.size();
    if (n < 3)
        return 0.;
    double sum = 0.;
    for (size_t i = 0, j = n - 1; i < n; j = i++)
        sum += (double(path[j].x) + double(path[i].x)) * (double(path[j].y) - double(path[i].y));
    return -sum * 0.5;
}

template<class P> bool orientation(const Path<P> &path) { return area(path) >= 0; }

// Point containment over any closed cycle of points: `first` starts the walk,
// `point_of` reads a position and `next_of` steps to the following one.
// 1 inside, 0 outside, -1 on the outline.
template<class P, class Pos, class PointOf, class NextOf>
int point_in_cycle(const P &pt, Pos first, PointOf point_of, NextOf next_of)
{
    int result = 0;
    Pos pos    = first;
    for (;;) {
        const Pos np = next_of(pos);
        const P  &ip = point_of(pos);
        const P  &nx = point_of(np);
        if (nx.y == pt.y && (nx.x == pt.x || (ip.y == pt.y && ((nx.x > pt.x) == (ip.x < pt.x)))))
            return -1;
        if ((ip.y < pt.y) != (nx.y < pt.y)) {
            const bool ip_right = ip.x >= pt.x;
            const bool nx_right = nx.x > pt.x;
            if (ip_right && nx_right) {
                result = 1 - result;
            } else if (ip_right != nx_right) {
                const double d = double(ip.x - pt.x) * double(nx.y - pt.y) - double(nx.x - pt.x) * double(ip.y - pt.y);
                if (d == 0.)
                    return -1;
                if ((d > 0.) == (nx.y > ip.y))
                    result = 1 - result;
            }
        }
        pos = np;
        if (pos == first)
            return result;
    }
}

// 1 inside, 0 outside, -1 on the outline; 0 for a path of fewer than three points.
template<class P> int point_in_polygon(const P &pt, const Path<P> &path)
{
    const size_t n = path.size();
    if (n < 3)
        return 0;
    return point_in_cycle(
        pt, size_t(0), [&](size_t i) -> const P & { return path[i]; }, [n](size_t i) { return i + 1 == n ? size_t(0) : i + 1; });
}

// a*d == b*c, exactly: in 64 bits while coordinates are small, else in 128 bits.
inline bool products_equal(int64_t a, int64_t d, int64_t b, int64_t c, bool full_range)
{
    if (full_range)
        return __int128(a) * d == __int128(b) * c;
    return a * d == b * c;
}

// The three points lie on one line.
template<class P> bool slopes_equal(const P &p1, const P &p2, const P &p3, bool full_range)
{
    return products_equal(p1.x - p2.x, p2.y - p3.y, p1.y - p2.y, p2.x - p3.x, full_range);
}

// p2 lies strictly between p1 and p3 (which are taken to be collinear with it).
template<class P> bool pt2_between(const P &p1, const P &p2, const P &p3)
{
    if (p1 == p3 || p1 == p2 || p3 == p2)
        return false;
    if (p1.x != p3.x)
        return (p2.x > p1.x) == (p2.x < p3.x);
    return (p2.y > p1.y) == (p2.y < p3.y);
}

template<class P> void reverse_path(Path<P> &path) { std::reverse(path.begin(), path.end()); }
template<class P> void reverse_paths(Paths<P> &paths)
{
    for (Path<P> &path : paths)
        reverse_path(path);
}

// Shifted copies are new points: their z is 0.
template<class P> void translate_path(const Path<P> &input, Path<P> &output, const P &offset)
{
    output.resize(input.size());
    for (size_t i = 0; i < input.size(); ++i)
        output[i] = make_point<P>(input[i].x + offset.x, input[i].y + offset.y);
}

namespace detail {

template<class P> double distance_squared(const P &a, const P &b)
{
    const double dx = double(a.x - b.x), dy = double(a.y - b.y);
    return dx * dx + dy * dy;
}

template<class P> double distance_from_line_squared(const P &q, const P &a, const P &b)
{
    const double A = double(a.y - b.y);
    const double B = double(b.x - a.x);
    double       C = A * double(a.x) + B * double(a.y);
    C              = A * double(q.x) + B * double(q.y) - C;
    return C * C / (A * A + B * B);
}

template<class P> bool slopes_near_collinear(const P &p1, const P &p2, const P &p3, double limit)
{
    if (std::abs(p1.x - p2.x) > std::abs(p1.y - p2.y)) {
        if ((p1.x > p2.x) == (p1.x < p3.x))
            return distance_from_line_squared(p1, p2, p3) < limit;
        if ((p2.x > p1.x) == (p2.x < p3.x))
            return distance_from_line_squared(p2, p1, p3) < limit;
        return distance_from_line_squared(p3, p1, p2) < limit;
    }
    if ((p1.y > p2.y) == (p1.y < p3.y))
        return distance_from_line_squared(p1, p2, p3) < limit;
    if ((p2.y > p1.y) == (p2.y < p3.y))
        return distance_from_line_squared(p2, p1, p3) < limit;
    return distance_from_line_squared(p3, p1, p2) < limit;
}

} // namespace detail

// Drops vertices closer than `distance` to a neighbour and vertices within
// `distance` of the line through their neighbours; fewer than three left give
// an empty output. Input and output may be the same path.
template<class P> void clean_polygon(const Path<P> &input, Path<P> &output, double distance)
{
    const size_t n = input.size();
    if (n == 0) {
        output.clear();
        return;
    }
    struct Node
    {
        P     pt;
        Node *next;
        Node *prev;
        bool  visited;
    };
    std::vector<Node> nodes(n);
    for (size_t i = 0; i < n; ++i) {
        nodes[i].pt      = input[i];
        nodes[i].next    = &nodes[(i + 1) % n];
        nodes[i].prev    = &nodes[(i + n - 1) % n];
        nodes[i].visited = false;
    }
    const double limit = distance * distance;
    size_t       count = n;
    Node        *op    = &nodes[0];
    auto         remove = [&count](Node *v) {
        v->prev->next    = v->next;
        v->next->prev    = v->prev;
        v->prev->visited = false;
        --count;
        return v->prev;
    };
    while (!op->visited && op->next != op->prev) {
        if (detail::distance_squared(op->pt, op->prev->pt) <= limit) {
            op = remove(op);
        } else if (detail::distance_squared(op->prev->pt, op->next->pt) <= limit) {
            remove(op->next);
            op = remove(op);
        } else if (detail::slopes_near_collinear(op->prev->pt, op->pt, op->next->pt, limit)) {
            op = remove(op);
        } else {
            op->visited = true;
            op          = op->next;
        }
    }
    if (count < 3)
        count = 0;
    output.resize(count);
    for (size_t i = 0; i < count; ++i) {
        output[i] = op->pt;
        op        = op->next;
    }
}

template<class P> void clean_polygon(Path<P> &path, double distance) { clean_polygon(path, path, distance); }

// `output` must already hold at least as many paths as `input`.
template<class P> void clean_polygons(const Paths<P> &input, Paths<P> &output, double distance)
{
    for (size_t i = 0; i < input.size(); ++i)
        clean_polygon(input[i], output[i], distance);
}

template<class P> void clean_polygons(Paths<P> &paths, double distance)
{
    for (Path<P> &path : paths)
        clean_polygon(path, distance);
}

// Text output for diagnostics; z is not written.
template<class P>
    requires requires(P p) { p.x; p.y; }
std::ostream &operator<<(std::ostream &os, const P &p)
{
    return os << "(" << p.x << "," << p.y << ")";
}

template<class P> std::ostream &operator<<(std::ostream &os, const Path<P> &path)
{
    for (size_t i = 0; i < path.size(); ++i)
        os << "(" << path[i].x << "," << path[i].y << (i + 1 == path.size() ? ")\n" : "), ");
    return os;
}

template<class P> std::ostream &operator<<(std::ostream &os, const Paths<P> &paths)
{
    for (const Path<P> &path : paths)
        os << path;
    return os << "\n";
}

} // namespace Zintra::clipping
