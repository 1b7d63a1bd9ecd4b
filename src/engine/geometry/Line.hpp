// Plane segments between integer points, their intersections, directions and
// distances, Liang-Barsky clipping to a box, and the 3-D segment of doubles.
#pragma once

#include "geometry/BoundingBox.hpp"
#include "geometry/Point.hpp"

#include <vector>

namespace Zintra {

class Line
{
public:
    Point a;
    Point b;

    Line() = default;
    Line(const Point &a, const Point &b) : a(a), b(b) {}

    bool operator==(const Line &) const = default;

    double length() const { return std::sqrt(distance_squared(a, b)); }
    Point  vector() const { return b - a; }
    void   reverse() { std::swap(a, b); }

    // Intersection of the two segments, computed along this one; false for
    // (nearly) parallel segments or when they do not meet.
    bool intersection(const Line &other, Point *point) const;
    // Intersection of the two infinite lines; false for (nearly) parallel lines
    // and when the crossing lies outside the 64-bit coordinate range.
    bool intersection_infinite(const Line &other, Point *point) const;
    // Angle of the undirected segment in [0, pi).
    double direction() const;
    // Angle of the directed segment in [0, 2 pi).
    double orientation() const;
    bool   parallel_to(const Line &other) const;
    bool   parallel_to(double angle) const;
    bool   perpendicular_to(const Line &other) const;
    bool   perpendicular_to(double angle) const;
    // Distance from p to the infinite line through a and b.
    double perp_distance_to(const Point &p) const;
    // Squared distance from p to the infinite line through a and b; foot gets
    // the foot of the perpendicular truncated to units (a for a zero-length segment).
    double squared_distance_to_infinite(const Point &p, Point *foot) const;
    // Lengthens the segment by distance at both ends.
    void extend(double distance);
    // Clips the segment to the box; false (segment unchanged) when it misses.
    bool clip_with_bbox(const BoundingBox &bbox);
};

using Lines = std::vector<Line>;

// A 3-D segment of integer points with heights.
struct Line3
{
    Vec3i64 a;
    Vec3i64 b;
};
using Lines3 = std::vector<Line3>;

class Line3d
{
public:
    Vec3d a;
    Vec3d b;

    Line3d() = default;
    Line3d(const Vec3d &a, const Vec3d &b) : a(a), b(b) {}

    // The point of the line at height z; a horizontal segment has no such point.
    Vec3d  point_at_height(double z) const;
    Line3d transformed(const Transform3d &t) const;
};

// Squared distance from p to the segment, with the foot of the perpendicular
// clamped to the end points (foot truncated to units, distance from the exact foot).
double distance_to_squared(const Line &segment, const Point &p, Point *foot);
double distance_to_squared(const Line &segment, const Point &p);
// Squared distance from p to the segment a-b, measured to the foot rounded to units.
double distance_to_segment_squared(const Point &p, const Point &a, const Point &b);

// Liang-Barsky: the parameter range [t0, t1] of x0 + t v, t in [0, 1], inside the box.
bool clip_segment_to_box(const Vec2d &x0, const Vec2d &v, const BoundingBoxf &bbox, double *t0, double *t1);
bool clip_segment_points_to_box(const Vec2d &x0, const Vec2d &x1, const BoundingBoxf &bbox, Vec2d *y0, Vec2d *y1);

} // namespace Zintra
