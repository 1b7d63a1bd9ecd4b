// The plain shapes of the nesting engine: an axis-aligned box with a defined
// flag, a circle, and an angle that carries its sine and cosine.
#pragma once

#include "geometry/ExPolygon.hpp"
#include "geometry/Point.hpp"

#include <cmath>
#include <limits>

namespace Zintra::arrangement::libnest2d {

// Half of each coordinate truncated toward zero before adding: the centre the
// nesting compares positions with.
inline Point half_sum(const Point &a, const Point &b) { return Point(a.x / 2 + b.x / 2, a.y / 2 + b.y / 2); }

struct Box
{
    Point minc{ std::numeric_limits<coord_t>::max(), std::numeric_limits<coord_t>::max() };
    Point maxc{ std::numeric_limits<coord_t>::min(), std::numeric_limits<coord_t>::min() };
    bool  defined = false;

    Box() = default;
    Box(const Point &minc, const Point &maxc, bool defined = true) : minc(minc), maxc(maxc), defined(defined) {}

    coord_t width() const { return maxc.x - minc.x; }
    coord_t height() const { return maxc.y - minc.y; }
    Point   center() const { return half_sum(minc, maxc); }
    // Exact in 128 bits: the infinite bed's area does not fit 64.
    __int128 area() const { return __int128(width()) * __int128(height()); }
};

// Box of the points; an empty list gives the inverted extreme corners.
Box points_box(const Points &points);
// The smallest box holding both.
Box merged(const Box &a, const Box &b);

struct Circle
{
    Point  center;
    double radius = 0.;
};

// An angle in radians with its sine and cosine.
class Radians
{
public:
    Radians(double value = 0.) : m_value(value), m_sin(std::sin(value)), m_cos(std::cos(value)) {}
    operator double() const { return m_value; }
    double sin() const { return m_sin; }
    double cos() const { return m_cos; }

private:
    double m_value;
    double m_sin;
    double m_cos;
};

} // namespace Zintra::arrangement::libnest2d
