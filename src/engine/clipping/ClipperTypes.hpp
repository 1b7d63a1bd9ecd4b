// Enumerations, limits, the exception type and the point with a z value that
// both builds of the clipping engine share.
#pragma once

#include "geometry/Point.hpp"

#include <concepts>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace ClipperLib_Z {

// Point of the z-carrying build: z is opaque user data carried through clipping.
struct ClipPoint
{
    int64_t x = 0;
    int64_t y = 0;
    int64_t z = 0;

    constexpr ClipPoint() = default;
    constexpr ClipPoint(int64_t x, int64_t y, int64_t z = 0) : x(x), y(y), z(z) {}
    constexpr bool operator==(const ClipPoint &) const = default;
};

} // namespace ClipperLib_Z

namespace Zintra::clipping {

enum ClipOperation { clip_intersection = 0, clip_union = 1, clip_difference = 2, clip_xor = 3 };
enum WindingRule { winding_even_odd = 0, winding_non_zero = 1, winding_positive = 2, winding_negative = 3 };
enum PathRole { role_subject = 0, role_clip = 1 };
enum BoundSide { side_left = 1, side_right = 2 };
enum ClipperOption { option_reverse_output = 1, option_strictly_simple = 2, option_preserve_collinear = 4 };
enum JoinStyle { join_square = 0, join_round = 1, join_miter = 2 };
enum EndStyle { end_closed_polygon = 0, end_closed_line = 1, end_open_butt = 2, end_open_square = 3, end_open_round = 4 };
enum ContourFilter { filter_any = 0, filter_open = 1, filter_closed = 2 };

inline constexpr int      unassigned_output = -1;
inline constexpr int      skip_output       = -2;
inline constexpr double   horizontal_slope  = -1.0e40;
inline constexpr uint64_t low_range         = 0x3FFFFFFF;
inline constexpr uint64_t high_range        = 0x3FFFFFFFFFFFFFFF;

// Points of the z-carrying build; the plain build's point has only x and y.
template<class P> concept PointWithZ = requires(P p) { p.z; };

template<class P> using Path  = std::vector<P>;
template<class P> using Paths = std::vector<Path<P>>;

struct ClipRect
{
    int64_t left = 0, top = 0, right = 0, bottom = 0;
};

// The engine's exception; one distinct type per build.
template<class P> class ClipperException : public std::exception
{
public:
    explicit ClipperException(const char *what) : m_what(what) {}
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    std::string m_what;
};

// Doubles become coordinates rounded half away from zero; values beyond the
// 64-bit range saturate instead of overflowing, NaN becomes 0.
inline int64_t round_to_coord(double v)
{
    constexpr double limit = 9.2233720368547748e18;
    if (!(v > -limit && v < limit))
        return v != v ? 0 : (v < 0 ? INT64_MIN : INT64_MAX);
    return v < 0 ? int64_t(v - 0.5) : int64_t(v + 0.5);
}

// Twin of a point at new x and y; the z of a new point is 0.
template<class P> constexpr P make_point(int64_t x, int64_t y) { return P(x, y); }

} // namespace Zintra::clipping
