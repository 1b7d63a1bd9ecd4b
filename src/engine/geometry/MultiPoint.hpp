// The ordered point list shared by polygons and polylines, with the operations
// every such list has: transformations, measures, lookups, intersections with
// a segment, clean-up and three simplifications. Also the 3-D point list.
#pragma once

#include "geometry/BoundingBox.hpp"
#include "geometry/Line.hpp"
#include "geometry/Point.hpp"

namespace Zintra {

class MultiPoint
{
public:
    Points points;

    MultiPoint() = default;
    explicit MultiPoint(const Points &points) : points(points) {}
    explicit MultiPoint(Points &&points) : points(std::move(points)) {}
    MultiPoint(const MultiPoint &) = default;
    MultiPoint(MultiPoint &&) = default;
    MultiPoint &operator=(const MultiPoint &) = default;
    MultiPoint &operator=(MultiPoint &&) = default;

    // Where the shape ends: a polygon's first point, a polyline's final point.
    virtual const Point &last_point() const = 0;
    // The shape's segments; a polygon's include the closing one.
    virtual Lines lines() const = 0;

    const Point &first_point() const { return points.front(); }
    size_t       size() const { return points.size(); }
    bool         empty() const { return points.empty(); }

    // Coordinates are multiplied and truncated toward zero.
    void scale(double factor);
    void scale(double factor_x, double factor_y);
    void translate(const Point &v);
    // Rotation about the origin by the given cosine and sine, rounded halves away from zero.
    void rotate(double cos_a, double sin_a);
    // Rotation about center, rounded halves away from zero (unlike Point::rotate).
    void rotate(double angle, const Point &center);
    void reverse() { std::reverse(points.begin(), points.end()); }

    double      length() const;
    BoundingBox bounding_box() const { return BoundingBox(points); }

    // Index of the first point equal to p, -1 when there is none.
    int find_point(const Point &p) const;
    // Index of the nearest point closer than scaled_epsilon (earlier of equals), or -1.
    int find_point(const Point &p, double scaled_epsilon) const;
    // True when two consecutive points are equal.
    bool has_duplicate_points() const;
    // True when p lies within 1e-4 mm of the shape.
    bool passes_through(const Point &p) const;

    bool first_intersection(const Line &line, Point *intersection) const;
    // The intersection nearest to line.a.
    bool intersection(const Line &line, Point *intersection) const;
    bool intersections(const Line &line, Points *intersections) const;

    // Drops points equal to their predecessor; true when any was dropped.
    bool remove_repeated_points();

    static Points douglas_peucker(const Points &pts, double tolerance);
    static Points visvalingam(const Points &pts, double area);
    static Points drop_shallow_concave_points(const Points &pts, double tolerance);

protected:
    // Held by value or by the derived type only, never deleted through the base.
    ~MultiPoint() = default;

    // Of the crossings of line with the edges, the one nearest to line.a (the earlier edge on ties).
    static bool nearest_intersection(const Lines &edges, const Line &line, Point *intersection);
    // Appends every crossing in edge order; true when one was appended.
    static bool all_intersections(const Lines &edges, const Line &line, Points *intersections);
};

// Applies op to every path of the list, then drops the paths left with fewer
// than min_points; true when op reported a change for some path.
template<typename Paths, typename Op> bool apply_and_drop_short(Paths &paths, Op op, size_t min_points)
{
    bool changed = false;
    for (auto &path : paths)
        changed |= op(path);
    std::erase_if(paths, [min_points](const auto &path) { return path.size() < min_points; });
    return changed;
}

// Smallest distance between a point of one list and a segment of the other.
double min_distance_between_paths(const Points &a, const Points &b);

using Points3 = std::vector<Vec3i64>;

class MultiPoint3
{
public:
    Points3 points;

    MultiPoint3() = default;
    explicit MultiPoint3(const Points3 &points) : points(points) {}

    virtual Lines3 lines() const = 0;

    double length() const;
    // Drops points equal to their predecessor; true when any was dropped.
    bool remove_duplicate_points();
    void translate(const Point &v);
    void translate(double x, double y);

protected:
    ~MultiPoint3() = default;
};

class Polyline3 : public MultiPoint3
{
public:
    using MultiPoint3::MultiPoint3;
    Lines3 lines() const override;
};

} // namespace Zintra
