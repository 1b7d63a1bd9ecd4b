// Removal of repeated, spike and collinear points, simplification and edge
// splitting of polygons, singly and in lists.
#include "geometry/PolygonCleanup.hpp"

#include "clipping/ClipperCleanup.hpp"

namespace Zintra {

namespace {

// Whether vertex b between a and c repeats a neighbour or turns back along the outline.
bool is_spike(const Point &a, const Point &b, const Point &c)
{
    const Point u = b - a, v = c - b;
    // 128-bit products: coordinate differences of a large bed overflow 64 bits when multiplied.
    const __int128 dot = __int128(u.x) * v.x + __int128(u.y) * v.y;
    if (dot > 0)
        return false;
    const double uu = double(u.x) * double(u.x) + double(u.y) * double(u.y);
    const double vv = double(v.x) * double(v.x) + double(v.y) * double(v.y);
    if (dot == 0)
        return uu == 0. || vv == 0.;
    const double cross = double(u.x) * double(v.y) - double(u.y) * double(v.x);
    return cross * cross / std::max(uu, vv) < 1e-8;
}

} // namespace

bool Polygon::remove_repeated_points()
{
    const size_t before = points.size();
    MultiPoint::remove_repeated_points();
    if (!points.empty() && points.back() == points.front())
        points.pop_back();
    return points.size() < before;
}

bool Polygon::remove_spikes()
{
    const size_t n = points.size();
    if (n < 3)
        return false;
    Points kept{ points.front() };
    for (size_t i = 1; i + 1 < n; ++i)
        if (!is_spike(kept.back(), points[i], points[i + 1]))
            kept.push_back(points[i]);
    kept.push_back(points.back());
    while (kept.size() >= 3 && is_spike(kept[kept.size() - 2], kept.back(), kept.front()))
        kept.pop_back();
    size_t head = 0;
    while (kept.size() - head >= 3 && is_spike(kept.back(), kept[head], kept[head + 1]))
        ++head;
    kept.erase(kept.begin(), kept.begin() + std::ptrdiff_t(head));
    const bool changed = kept.size() < n;
    points             = std::move(kept);
    return changed;
}

void Polygon::remove_collinear_points()
{
    const size_t n = points.size();
    if (n < 3)
        return;
    // The outline with one neighbour added at each end, so that every point has two.
    Points ring;
    ring.reserve(n + 2);
    ring.push_back(points.back());
    ring.insert(ring.end(), points.begin(), points.end());
    ring.push_back(points.front());
    points.clear();

    const double eps = scaled_epsilon();
    size_t       i   = 0;
    while (i < n) {
        size_t corner = 0;
        for (size_t j = i + 1; j <= n; ++j)
            if (std::sqrt(distance_to_squared(Line(ring[i], ring[j + 1]), ring[j])) >= eps) {
                corner = j;
                break;
            }
        if (corner == 0)
            break;
        if (i != 0)
            points.push_back(ring[i]);
        i = corner;
    }
    points.push_back(ring[i]);
}

namespace {

// Douglas-Peucker over the closed outline, the closing point dropped again.
Points simplified_outline(const Points &points, double tolerance)
{
    if (points.empty())
        return {};
    Points closed = points;
    closed.push_back(points.front());
    closed = MultiPoint::douglas_peucker(closed, tolerance);
    closed.pop_back();
    return closed;
}

} // namespace

void Polygon::simplify(double tolerance)
{
    if (!points.empty())
        points = simplified_outline(points, tolerance);
}

Polygons Polygon::simplified(double tolerance) const
{
    return make_polygons_strictly_simple({ Polygon(simplified_outline(points, tolerance)) }, false);
}

std::vector<float> Polygon::cumulative_lengths() const
{
    std::vector<float> out{ 0.f };
    out.reserve(points.size() + 1);
    auto edge = [](const Point &a, const Point &b) {
        const float dx = float(b.x - a.x), dy = float(b.y - a.y);
        return std::sqrt(dx * dx + dy * dy);
    };
    for (size_t i = 1; i < points.size(); ++i)
        out.push_back(out.back() + edge(points[i - 1], points[i]));
    if (!points.empty())
        out.push_back(out.back() + edge(points.back(), points.front()));
    return out;
}

void Polygon::split_long_edges(float distance, std::vector<float> *lengths)
{
    // Each split would insert a point at the edge's own start, for ever.
    if (!(distance > 0.f) || points.empty())
        return;
    std::vector<float> own;
    if (lengths == nullptr) {
        own     = cumulative_lengths();
        lengths = &own;
    }
    std::vector<float> &l = *lengths;
    for (size_t i = 1; i <= points.size(); ++i) {
        const float diff = l[i] - l[i - 1];
        if (!(distance < diff))
            continue;
        const float  ratio = distance / diff;
        const Point &a     = points[i - 1];
        const Point &b     = points[i % points.size()];
        const Point  p     = a + Point(std::lround(ratio * float(b.x - a.x)), std::lround(ratio * float(b.y - a.y)));
        points.insert(points.begin() + std::ptrdiff_t(i), p);
        l.insert(l.begin() + std::ptrdiff_t(i), l[i - 1] + distance);
    }
}

bool remove_small_polygons(Polygons &polygons, double min_area)
{
    return std::erase_if(polygons, [min_area](const Polygon &p) { return std::abs(p.area()) < min_area; }) > 0;
}

bool remove_degenerate_polygons(Polygons &polygons)
{
    return std::erase_if(polygons, [](const Polygon &p) { return p.size() < 3; }) > 0;
}

bool remove_repeated_points(Polygons &polygons)
{
    return apply_and_drop_short(polygons, [](Polygon &p) { return p.remove_repeated_points(); }, 3);
}

bool remove_spikes(Polygons &polygons)
{
    return apply_and_drop_short(polygons, [](Polygon &p) { return p.remove_spikes(); }, 3);
}

void remove_collinear_points(Polygons &polygons)
{
    for (Polygon &polygon : polygons)
        polygon.remove_collinear_points();
}

Polygons simplify_polygons(const Polygons &polygons, double tolerance, bool strictly_simple)
{
    Polygons out;
    for (const Polygon &polygon : polygons) {
        const Points outline  = simplified_outline(polygon.points, tolerance);
        const bool   positive = ClipperLib::area(outline) > 0;
        ClipperLib::Clipper clipper;
        clipper.set_strictly_simple(strictly_simple);
        clipper.add_path(outline, ClipperLib::role_subject, true);
        ClipperLib::ClipPaths paths;
        clipper.execute(ClipperLib::clip_union, paths, ClipperLib::winding_non_zero, ClipperLib::winding_non_zero);
        for (ClipperLib::ClipPath &path : paths) {
            if (!positive)
                std::reverse(path.begin(), path.end());
            out.emplace_back(std::move(path));
        }
    }
    return out;
}

void simplify_closed_polygons(const Polygons &polygons, double tolerance, Polygons &out)
{
    Polygons simplified;
    simplified.reserve(polygons.size());
    for (const Polygon &polygon : polygons)
        if (!polygon.empty())
            simplified.emplace_back(simplified_outline(polygon.points, tolerance));
    out = make_polygons_strictly_simple(simplified, false);
}

} // namespace Zintra
