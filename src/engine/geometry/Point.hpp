// Integer points in scaled units, the real vectors used beside them, the global
// scale between units and millimetres, and small point helpers.
#pragma once

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace Zintra {

using coord_t = int64_t;

// Millimetres per coordinate unit. One process-wide value: 1e-6 at start; the
// window code switches it to 1e-5 for beds larger than 2147 mm. Every
// conversion reads it at the time it runs.
extern double mm_per_unit;

// 1e-4 mm expressed in units: the recurring small length of the geometry code.
inline double scaled_epsilon() { return 0.0001 / mm_per_unit; }

// Millimetres to units, truncating toward zero.
inline coord_t scaled(double mm) { return coord_t(mm / mm_per_unit); }
inline double unscaled(double units) { return units * mm_per_unit; }

using Vec2d   = Eigen::Matrix<double, 2, 1, Eigen::DontAlign>;
using Vec3d   = Eigen::Matrix<double, 3, 1, Eigen::DontAlign>;
using Vec2f   = Eigen::Matrix<float, 2, 1, Eigen::DontAlign>;
using Vec3f   = Eigen::Matrix<float, 3, 1, Eigen::DontAlign>;
using Vec3i   = Eigen::Matrix<int32_t, 3, 1, Eigen::DontAlign>;
using Vec3i64 = Eigen::Matrix<int64_t, 3, 1, Eigen::DontAlign>;
using Matrix3d    = Eigen::Matrix<double, 3, 3, Eigen::DontAlign>;
using Matrix3f    = Eigen::Matrix<float, 3, 3, Eigen::DontAlign>;
using Transform3d = Eigen::Transform<double, 3, Eigen::Affine, Eigen::DontAlign>;
using Transform3f = Eigen::Transform<float, 3, Eigen::Affine, Eigen::DontAlign>;

using Pointfs  = std::vector<Vec2d>;
using Pointf3s = std::vector<Vec3d>;

class Line;
class MultiPoint;
struct Point;
using Points = std::vector<Point>;

// A point in scaled units: two signed 64-bit coordinates.
struct Point
{
    coord_t x = 0;
    coord_t y = 0;

    constexpr Point() = default;
    constexpr Point(coord_t x, coord_t y) : x(x), y(y) {}
    // From real coordinates, each rounded to the nearest unit, halves away from zero.
    static Point rounded_from(double x, double y);

    constexpr bool operator==(const Point &) const = default;
    // Lexicographic by x, then y: the order the duplicate-point helpers sort by.
    constexpr bool operator<(const Point &rhs) const { return x < rhs.x || (x == rhs.x && y < rhs.y); }

    constexpr Point &operator+=(const Point &v) { x += v.x; y += v.y; return *this; }
    constexpr Point &operator-=(const Point &v) { x -= v.x; y -= v.y; return *this; }

    Vec2d to_vec2d() const { return Vec2d(double(x), double(y)); }

    // Cross product of (p2 - p1) and (this - p1): positive when this point lies
    // left of the directed line p1 -> p2.
    double ccw(const Point &p1, const Point &p2) const;
    // Counter-clockwise turn from the direction this -> p1 to this -> p2, in (0, 2 pi].
    double ccw_angle(const Point &p1, const Point &p2) const;
    Point projection_onto(const Line &line) const;
    // Nearest place on the shape's segments; the shape must not be empty.
    Point projection_onto(const MultiPoint &poly) const;
    // Index of the nearest point, the later one of equally near points; -1 when empty.
    int nearest_point_index(const Points &points) const;
    // Rotates about center; coordinates are rounded with halves going up.
    void rotate(double angle, const Point &center);
    // Rotated about the origin by the given cosine and sine, rounded halves away from zero.
    Point rotated(double cos_a, double sin_a) const;
};

constexpr Point operator+(Point a, const Point &b) { return a += b; }
constexpr Point operator-(Point a, const Point &b) { return a -= b; }
constexpr Point operator-(const Point &a) { return Point(-a.x, -a.y); }

// Component-wise extremes, shared with the real vectors by the box templates.
constexpr Point cwise_min(const Point &a, const Point &b) { return Point(std::min(a.x, b.x), std::min(a.y, b.y)); }
constexpr Point cwise_max(const Point &a, const Point &b) { return Point(std::max(a.x, b.x), std::max(a.y, b.y)); }
template<typename Derived>
auto cwise_min(const Eigen::MatrixBase<Derived> &a, const Eigen::MatrixBase<Derived> &b) { return Derived(a.cwiseMin(b)); }
template<typename Derived>
auto cwise_max(const Eigen::MatrixBase<Derived> &a, const Eigen::MatrixBase<Derived> &b) { return Derived(a.cwiseMax(b)); }

// Squared Euclidean distance in doubles.
inline double distance_squared(const Point &a, const Point &b)
{
    const double dx = double(b.x - a.x), dy = double(b.y - a.y);
    return dx * dx + dy * dy;
}

// Rounds to the nearest integer, halves away from zero.
inline coord_t round_coord(double v) { return coord_t(std::llround(v)); }

inline Point Point::rounded_from(double x, double y) { return Point(round_coord(x), round_coord(y)); }

inline Point Point::rotated(double cos_a, double sin_a) const
{
    const double dx = double(x), dy = double(y);
    return Point(round_coord(dx * cos_a - dy * sin_a), round_coord(dy * cos_a + dx * sin_a));
}

// Points that occur more than once, each once, in ascending order.
Points collect_duplicate_points(Points points);
// Sorts the list in place; true when any point occurs twice.
bool has_duplicate_points(Points &points);

Pointf3s transform_points(const Pointf3s &points, const Transform3d &t);

// Centre of the circle through a, b and c; for (nearly) collinear points the
// midpoint of the two points farthest apart.
Vec2d circle_center_of_three(const Vec2d &a, const Vec2d &b, const Vec2d &c, double epsilon);

} // namespace Zintra

template<>
struct std::hash<Zintra::Point>
{
    size_t operator()(const Zintra::Point &p) const noexcept
    {
        return std::hash<int64_t>()(p.x) ^ (std::hash<int64_t>()(p.y) * 0x9e3779b97f4a7c15ull);
    }
};
