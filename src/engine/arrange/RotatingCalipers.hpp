// Supporting rectangles of a convex outline walked by rotating calipers with
// exact angle comparisons, the two rotation finders built on them, and the
// outline transforms they use.
#pragma once

#include "arrange/NestShapes.hpp"
#include "geometry/ExPolygon.hpp"
#include "geometry/Polygon.hpp"

#include <array>
#include <functional>

namespace Zintra::arrangement::libnest2d {

// One supporting rectangle: its bottom side runs along axis (not normalised);
// both extents are multiplied by the axis length.
struct CaliperBox
{
    Point   axis{ 0, 0 };
    coord_t bottom_extent = 0;
    coord_t right_extent = 0;

    double width() const;
    double height() const;
    // -atan2(axis) brought into (-2 pi, 0].
    double angle_to_x() const;
};

// Calls visitor with every supporting rectangle, the axis-aligned one first,
// until it returns false. Zero-length support edges throw boost::bad_rational.
void rotating_calipers(const Points &polygon, const std::function<bool(const CaliperBox &)> &visitor);

// One rotation step over the cyclic vertex list: advances the supports whose
// edge turns least, relabels them so the deciding one is first; false when
// no support can turn.
bool caliper_step(const Points &vertices, Point &axis, std::array<size_t, 4> &supports);

// Keeps the least-area rectangle; the last of equal ones wins.
class LeastAreaVisitor
{
public:
    bool operator()(const CaliperBox &box);
    const CaliperBox &kept() const { return m_kept; }

private:
    CaliperBox m_kept;
    bool       m_any = false;
};

// Brackets the rotation where the outline's width-to-height ratio drops
// below the bed's ratio.
class FitBoxBracketVisitor
{
public:
    explicit FitBoxBracketVisitor(double ratio) : m_ratio(ratio) {}
    bool operator()(const CaliperBox &box);
    double lower() const { return m_lower; }
    double upper() const { return m_upper; }

private:
    double m_ratio;
    double m_lower = 0.;
    double m_upper = 0.;
};

// The outline turned about the origin, in place; holes too.
void rotate(ExPolygon &outline, const Radians &angle);
void translate(ExPolygon &outline, const Point &shift);
Box rotated_bounding_box(const ExPolygon &outline, const Radians &angle);

// The rotation of the least-area enclosing rectangle; 0 on failure (logged).
Radians min_area_boundingbox_rotation(const ExPolygon &outline);
// A rotation at which the outline's box fits strictly into box, bisected to precision.
Radians rotation_to_fit_box(const ExPolygon &outline, const Box &box, double precision);

} // namespace Zintra::arrangement::libnest2d
