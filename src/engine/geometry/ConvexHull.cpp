#include "geometry/ConvexHull.hpp"

#include <algorithm>
#include <cmath>

namespace Zintra {

namespace {

// Beyond this magnitude the exact 128-bit evaluation below could overflow.
constexpr coord_t exact_turn_limit = coord_t(1) << 62;

bool fits_exact(coord_t v) { return v > -exact_turn_limit && v < exact_turn_limit; }
bool fits_exact(const Point &p) { return fits_exact(p.x) && fits_exact(p.y); }

// Sign-exact cross product (B - A) x (P - A): 128-bit integers for all
// practical coordinates, doubles only for the extremes.
bool is_left_turn(const Point &a, const Point &b, const Point &p)
{
    if (fits_exact(a) && fits_exact(b) && fits_exact(p)) {
        using i128 = __int128;
        const i128 cross = i128(p.x) * a.y - i128(p.y) * a.x - (i128(b.y) * p.x - i128(b.x) * p.y) +
                           (i128(b.y) * a.x - i128(b.x) * a.y);
        return cross > 0;
    }
    const double cross = double(p.x) * double(a.y) - double(p.y) * double(a.x) -
                         (double(b.y) * double(p.x) - double(b.x) * double(p.y)) +
                         (double(b.y) * double(a.x) - double(b.x) * double(a.y));
    return cross > 0.;
}

// Monotone chain over points already sorted by x, then y; returns the hull's
// indices into that order, counter-clockwise, without the closing repeat.
template<typename PointAt>
std::vector<size_t> monotone_chain(size_t n, PointAt point_at)
{
    std::vector<size_t> hull;
    if (n < 3)
        return hull;
    hull.resize(2 * n);
    size_t k = 0;
    auto turns_left = [&](size_t i) { return is_left_turn(point_at(hull[k - 2]), point_at(hull[k - 1]), point_at(i)); };
    for (size_t i = 0; i < n; ++i) {
        while (k >= 2 && !turns_left(i))
            --k;
        hull[k++] = i;
    }
    for (size_t i = n - 1, t = k + 1; i > 0; --i) {
        while (k >= t && !turns_left(i - 1))
            --k;
        hull[k++] = i - 1;
    }
    hull.resize(k > 0 ? k - 1 : 0);
    return hull;
}

} // namespace

std::optional<Point> checked_scaled_point(double x_mm, double y_mm)
{
    // 2^63 as a double: the first value that no longer fits.
    constexpr double limit = 9223372036854775808.;
    const double x = x_mm / mm_per_unit, y = y_mm / mm_per_unit;
    if (!(std::abs(x) < limit) || !(std::abs(y) < limit))
        return std::nullopt;
    return Point(coord_t(x), coord_t(y));
}

Polygon convex_hull(Points points)
{
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    Polygon hull;
    for (size_t i : monotone_chain(points.size(), [&](size_t i) { return points[i]; }))
        hull.points.push_back(points[i]);
    return hull;
}

Polygon convex_hull(const Polygons &polygons)
{
    Points points;
    for (const Polygon &polygon : polygons)
        points.insert(points.end(), polygon.points.begin(), polygon.points.end());
    return convex_hull(std::move(points));
}

Polygon convex_hull(const std::vector<ExPolygon> &expolygons)
{
    Points points;
    for (const ExPolygon &expolygon : expolygons)
        points.insert(points.end(), expolygon.contour.points.begin(), expolygon.contour.points.end());
    return convex_hull(std::move(points));
}

std::vector<Vec3d> convex_hull(std::vector<Vec3d> points)
{
    std::vector<std::pair<Vec3d, Point>> scaled;
    scaled.reserve(points.size());
    for (const Vec3d &p : points)
        if (std::optional<Point> s = checked_scaled_point(p.x(), p.y()))
            scaled.emplace_back(p, *s);
    std::sort(scaled.begin(), scaled.end(), [](const auto &a, const auto &b) {
        return a.first.x() < b.first.x() || (a.first.x() == b.first.x() && a.first.y() < b.first.y());
    });
    std::vector<Vec3d> hull;
    for (size_t i : monotone_chain(scaled.size(), [&](size_t i) { return scaled[i].second; }))
        hull.push_back(scaled[i].first);
    return hull;
}

ConvexChains split_convex_chains(const std::vector<Vec2d> &polygon)
{
    ConvexChains chains;
    if (polygon.empty())
        return chains;
    auto x_then_y = [](const Vec2d &a, const Vec2d &b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); };
    const auto left  = std::min_element(polygon.begin(), polygon.end(), x_then_y);
    // Both searches return the first of equal extremes.
    const auto right = std::max_element(polygon.begin(), polygon.end(), x_then_y);
    if (left == right)
        return chains;
    auto &[bottom, top] = chains;
    if (left < right) {
        bottom.assign(left, right + 1);
        top.assign(right, polygon.end());
        top.insert(top.end(), polygon.begin(), left + 1);
    } else {
        bottom.assign(left, polygon.end());
        bottom.insert(bottom.end(), polygon.begin(), right + 1);
        top.assign(right, left + 1);
    }
    // A vertical run at a chain's end is reduced to its first point.
    auto trim_vertical_end = [](std::vector<Vec2d> &chain) {
        if (chain.size() < 2)
            return;
        const double x = chain.back().x();
        size_t first = chain.size() - 1;
        while (first > 0 && chain[first - 1].x() == x)
            --first;
        chain.resize(first + 1);
    };
    trim_vertical_end(bottom);
    trim_vertical_end(top);
    std::reverse(top.begin(), top.end());
    if (bottom.size() < 2 || top.size() < 2) {
        bottom.clear();
        top.clear();
    }
    return chains;
}

bool inside_convex_polygon(const ConvexChains &chains, const Vec2d &p)
{
    const auto &[bottom, top] = chains;
    auto x_below = [](const Vec2d &v, double x) { return v.x() < x; };
    const auto b = std::lower_bound(bottom.begin(), bottom.end(), p.x(), x_below);
    const auto t = std::lower_bound(top.begin(), top.end(), p.x(), x_below);
    if (b == bottom.end() || t == top.end())
        return false;
    if (b == bottom.begin())
        return b->x() <= p.x() && b->y() <= p.y() && p.y() <= t->y();
    if (t == top.begin())
        return false;
    auto cross = [](const Vec2d &u, const Vec2d &v) { return u.x() * v.y() - u.y() * v.x(); };
    const Vec2d &b0 = *(b - 1), &t0 = *(t - 1);
    if (cross(*b - b0, p - b0) < 0.)
        return false;
    return cross(*t - t0, p - t0) <= 0.;
}

} // namespace Zintra
