// Axis-aligned boxes over integer points (units), 2-D reals and 3-D reals.
//
// `defined` is not simply "holds points": a box built from a point list is
// defined only with positive extent on every axis, while a box grown point by
// point with merge() is defined as soon as it holds one point.
#pragma once

#include "platform/Exception.hpp"
#include "geometry/Point.hpp"

#include <cmath>

namespace Zintra {

class Polygon;

namespace box_detail {

template<typename T> constexpr int dimensions = T::RowsAtCompileTime;
template<> constexpr int dimensions<Point> = 2;

template<typename T> T zero() { return T::Zero(); }
template<> inline Point zero<Point>() { return Point(); }

template<typename T> double coord(const T &p, int i) { return double(p(i)); }
inline double coord(const Point &p, int i) { return double(i == 0 ? p.x : p.y); }

// True when max exceeds min strictly on every axis.
template<typename T> bool has_extent(const T &min, const T &max)
{
    for (int i = 0; i < dimensions<T>; ++i)
        if (!(coord(max, i) > coord(min, i)))
            return false;
    return true;
}

template<typename T> T midpoint(const T &a, const T &b) { return T((a + b) / typename T::Scalar(2)); }
inline Point midpoint(const Point &a, const Point &b) { return Point((a.x + b.x) / 2, (a.y + b.y) / 2); }

template<typename T> void grow(T &min, T &max, double delta)
{
    min.array() -= typename T::Scalar(delta);
    max.array() += typename T::Scalar(delta);
}
// Integer boxes grow by the delta rounded to whole units, halves away from zero.
inline void grow(Point &min, Point &max, double delta)
{
    const coord_t d = round_coord(delta);
    min -= Point(d, d);
    max += Point(d, d);
}

template<typename T> T scaled(const T &p, double factor) { return T((p.template cast<double>() * factor).template cast<typename T::Scalar>()); }
inline Point scaled(const Point &p, double factor) { return Point(coord_t(double(p.x) * factor), coord_t(double(p.y) * factor)); }

template<typename T> double squared_norm(const T &v) { return v.template cast<double>().squaredNorm(); }
inline double squared_norm(const Point &v) { return double(v.x) * double(v.x) + double(v.y) * double(v.y); }

} // namespace box_detail

template<typename PointT>
class BoundingBoxBase
{
public:
    using PointsType = std::vector<PointT>;

    PointT min     = box_detail::zero<PointT>();
    PointT max     = box_detail::zero<PointT>();
    bool   defined = false;

    BoundingBoxBase() = default;
    BoundingBoxBase(const PointT &min, const PointT &max) : min(min), max(max), defined(box_detail::has_extent(min, max)) {}
    // Component-wise extremes of the points; defined only with positive extent on every axis.
    explicit BoundingBoxBase(const PointsType &points)
    {
        if (points.empty())
            return;
        min = max = points.front();
        for (const PointT &p : points) {
            min = cwise_min(min, p);
            max = cwise_max(max, p);
        }
        defined = box_detail::has_extent(min, max);
    }

    void merge(const PointT &p)
    {
        if (defined) {
            min = cwise_min(min, p);
            max = cwise_max(max, p);
        } else {
            min = max = p;
            defined   = true;
        }
    }
    void merge(const BoundingBoxBase &other)
    {
        if (!other.defined)
            return;
        if (defined) {
            min = cwise_min(min, other.min);
            max = cwise_max(max, other.max);
        } else {
            min     = other.min;
            max     = other.max;
            defined = true;
        }
    }
    // The box of the list merged as a box: a list without extent changes nothing.
    void merge(const PointsType &points) { merge(BoundingBoxBase(points)); }

    PointT size() const { return max - min; }
    PointT center() const { return box_detail::midpoint(min, max); }
    // Half the diagonal.
    double radius() const { return 0.5 * std::sqrt(box_detail::squared_norm(PointT(max - min))); }
    void   offset(double delta) { box_detail::grow(min, max, delta); }
    // Corners are multiplied, not swapped, for negative factors.
    void scale(double factor)
    {
        min = box_detail::scaled(min, factor);
        max = box_detail::scaled(max, factor);
    }
    bool operator==(const BoundingBoxBase &rhs) const { return min == rhs.min && max == rhs.max && defined == rhs.defined; }
};

template<typename PointT>
class BoundingBox3Base : public BoundingBoxBase<PointT>
{
public:
    using Base = BoundingBoxBase<PointT>;
    using typename Base::PointsType;

    BoundingBox3Base() = default;
    BoundingBox3Base(const PointT &min, const PointT &max) : Base(min, max) {}
    explicit BoundingBox3Base(const PointsType &points) : Base(checked(points)) {}

    // In 3-D an empty list is an error, as for the constructor.
    void merge(const PointsType &points) { Base::merge(Base(checked(points))); }
    using Base::merge;

    double max_size() const
    {
        const PointT s = this->size();
        return double(std::max({ s.x(), s.y(), s.z() }));
    }

    // The x-y footprint as a counter-clockwise polygon, converted from
    // millimetres to units (truncated) when scaled is set. Real boxes only.
    Polygon polygon(bool scaled) const;

private:
    static const PointsType &checked(const PointsType &points)
    {
        if (points.empty())
            throw InvalidArgument("Empty point set supplied to BoundingBox3Base constructor");
        return points;
    }
};

class BoundingBox : public BoundingBoxBase<Point>
{
public:
    using BoundingBoxBase::BoundingBoxBase;
    BoundingBox(const BoundingBoxBase &b) : BoundingBoxBase(b) {}

    // Moves min down to the grid of the given step; max stays. The step must be positive.
    void align_to_grid(coord_t step);
    // Box of the four corners rotated about the origin (rounded halves away from zero).
    BoundingBox rotated(double angle) const;
    // Box of the four corners rotated about center (Point::rotate rounding).
    BoundingBox rotated(double angle, const Point &center) const;
    // The outline of the box, counter-clockwise from min.
    Polygon polygon() const;
    void    polygon(Polygon *polygon) const;
};

class BoundingBoxf : public BoundingBoxBase<Vec2d>
{
public:
    using BoundingBoxBase::BoundingBoxBase;
    // Grown point by point, so any non-empty list gives a defined box.
    explicit BoundingBoxf(const Pointfs &points);
};

class BoundingBoxf3 : public BoundingBox3Base<Vec3d>
{
public:
    using BoundingBox3Base::BoundingBox3Base;

    // Box of the eight transformed corners; defined with positive extent on every axis.
    BoundingBoxf3 transformed(const Transform3d &t) const;
};

using BoundingBox3 = BoundingBox3Base<Vec3i64>;

template<> Polygon BoundingBox3Base<Vec3d>::polygon(bool scaled) const;
template<> Polygon BoundingBox3Base<Vec3f>::polygon(bool scaled) const;

class Line;
using Lines = std::vector<Line>;

// Box of both end points of every segment, merged point by point.
BoundingBox get_bounding_box(const Lines &lines);
// Box of the points rotated about the origin; defined whenever there is a point.
BoundingBox get_bounding_box_rotated(const Points &points, double angle);
BoundingBox get_bounding_box_rotated(const MultiPoint &poly, double angle);
// Merge of the boxes of the non-empty point lists; each such box is defined,
// a single point giving a degenerate one.
BoundingBox get_extents(const std::vector<Points> &point_lists);

} // namespace Zintra
