// Circular arc records that arc fitting produces and polylines carry per span,
// the operations that keep an arc consistent when its path is trimmed, split
// or reversed, and the single-precision measures of G2/G3 moves.
#pragma once

#include "geometry/Line.hpp"
#include "geometry/Point.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Zintra {

enum class ArcTurn : uint8_t
{
    Unknown          = 0,
    CounterClockwise = 1,
    Clockwise        = 2,
};

// Polar angle of the vector from -> to, in [0, 2 pi).
double polar_angle(const Point &from, const Point &to);

class FittedArc
{
public:
    Point   center;
    double  radius = 0.;
    bool    valid  = false;
    // Arc length in units: |sweep| * radius.
    double  length = 0.;
    // Signed: positive counter-clockwise, negative clockwise.
    double  sweep       = 0.;
    double  start_angle = 0.;
    double  end_angle   = 0.;
    Point   start_point;
    Point   end_point;
    ArcTurn turn = ArcTurn::Unknown;

    FittedArc() = default;
    // Valid only for a non-zero radius and start, end and centre all distinct.
    FittedArc(const Point &center, double radius, const Point &start_point, const Point &end_point, ArcTurn turn);

    bool operator==(const FittedArc &) const = default;

    // Angles, sweep and length from the centre, radius, end points and turn.
    void recompute();
    // True when the direction of p from the centre lies strictly inside the sweep.
    bool sweeps_over(const Point &p) const;
    // Move one end to p projected radially onto the circle; false (arc
    // unchanged) when the arc is invalid or p lies outside the sweep.
    bool move_end_to(const Point &p);
    bool move_start_to(const Point &p);
    // The two parts of the arc divided at p projected onto the circle; the arc stays as it is.
    bool divide_at(const Point &p, FittedArc *first, FittedArc *second) const;
    // Runs the arc the other way round; false for an invalid arc.
    bool reverse();

    // Whether the ray from the centre in the given direction crosses the segment.
    bool ray_crosses(const Vec2d &direction, const Line &segment) const;
    // Whether the last two points of a run keep going round the arc in its turn
    // without crossing its end radii.
    bool follows_run(std::span<const Point> points) const;
    // The arc that fits the whole run within tolerance, if any.
    static std::optional<FittedArc> fit_run(std::span<const Point> points, double expected_length, double max_radius,
                                            double tolerance, double length_tolerance);

private:
    // p projected radially onto the circle, or nothing when the arc cannot be cut at p.
    std::optional<Point> cut_point(const Point &p) const;
    // Moves the given end point (start_point or end_point) to p cut onto the arc.
    bool move_to(const Point &p, Point FittedArc::*end);
};

enum class SpanKind : uint8_t
{
    None                = 0,
    Straight            = 1,
    ClockwiseArc        = 2,
    CounterClockwiseArc = 3,
};

// The kind of span an arc makes.
inline SpanKind span_kind_of(const FittedArc &arc)
{
    return arc.turn == ArcTurn::CounterClockwise ? SpanKind::CounterClockwiseArc : SpanKind::ClockwiseArc;
}

// A run of points first..last (inclusive) of a fitted point list. Consecutive
// spans share their boundary point; an arc span's arc starts at point `first`
// and ends at point `last`.
struct FitSpan
{
    uint64_t  first = 0;
    uint64_t  last  = 0;
    SpanKind  kind  = SpanKind::None;
    FittedArc arc;

    bool is_arc() const { return kind == SpanKind::ClockwiseArc || kind == SpanKind::CounterClockwiseArc; }
    bool operator==(const FitSpan &) const = default;
};

using FitSpans = std::vector<FitSpan>;

// Swept angle of a G2 (counter_clockwise false) or G3 move, in (0, 2 pi];
// start equal to end means a full circle.
float arc_sweep_angle(const Vec3f &start, const Vec3f &end, const Vec3f &center, bool counter_clockwise);
// Length of the move with the radius taken at the start point.
float arc_length(const Vec3f &start, const Vec3f &end, const Vec3f &center, bool counter_clockwise);
// Planar distance of two points.
float arc_radius(const Vec3f &a, const Vec3f &b);
// Unit direction of travel at a point of the arc; zero at the centre.
Vec3f arc_tangent(const Vec3f &point, const Vec3f &center, bool counter_clockwise);

} // namespace Zintra
