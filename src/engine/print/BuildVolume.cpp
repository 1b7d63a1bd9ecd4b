#include "print/BuildVolume.hpp"

#include "clipping/ClipperUtils.hpp"
#include "platform/Exception.hpp"
#include "geometry/EnclosingCircle.hpp"

#include <boost/log/trivial.hpp>

#include <cmath>
#include <limits>
#include <string>

namespace Zintra {

namespace {

// Scaled coordinates stay below 2^61 so that differences, box sizes and the
// clipper's offsets cannot overflow.
constexpr double max_scaled_coordinate = 2305843009213693952.;

Point scaled_outline_point(const Vec2d &p)
{
    const std::optional<Point> s = checked_scaled_point(p.x(), p.y());
    if (!s || std::abs(double(s->x)) >= max_scaled_coordinate || std::abs(double(s->y)) >= max_scaled_coordinate)
        throw InvalidArgument("BuildVolume: printable area point (" + std::to_string(p.x()) + ", " + std::to_string(p.y()) +
                              ") is not a valid coordinate");
    return *s;
}

// Lower and upper hull chains in millimetres of the hull widened by a
// tolerance; empty when the widening leaves no outline (a hull without area).
ConvexChains widened_hull_chains(const Polygon &hull, double tolerance_mm)
{
    const Polygons widened = offset_polygon(hull, float(tolerance_mm / mm_per_unit), ClipperLib::join_miter, 3.);
    if (widened.empty())
        return {};
    std::vector<Vec2d> points_mm;
    points_mm.reserve(widened.front().points.size());
    for (const Point &p : widened.front().points)
        points_mm.emplace_back(unscaled(double(p.x)), unscaled(double(p.y)));
    return split_convex_chains(points_mm);
}

// Narrows a limit to single precision, limits beyond its range becoming infinite.
float to_float_limit(double v)
{
    constexpr double float_max = std::numeric_limits<float>::max();
    if (v > float_max)
        return std::numeric_limits<float>::infinity();
    if (v < -float_max)
        return -std::numeric_limits<float>::infinity();
    return float(v);
}

bool contains_box(const BoundingBoxf3 &outer, const BoundingBoxf3 &box)
{
    return (outer.min.array() <= box.min.array()).all() && (box.min.array() <= outer.max.array()).all() &&
           (outer.min.array() <= box.max.array()).all() && (box.max.array() <= outer.max.array()).all();
}

// Single-precision test of a circle given in units, widened by a tolerance in millimetres.
struct CircleTest
{
    Vec2f center;
    float radius2;

    CircleTest(const CircleFit &circle, double tolerance_mm)
        : center((circle.center * mm_per_unit).cast<float>())
    {
        const float radius = float(circle.radius * mm_per_unit + tolerance_mm);
        radius2            = radius * radius;
    }
    bool operator()(const Vec3f &p) const
    {
        const float dx = p.x() - center.x(), dy = p.y() - center.y();
        return dx * dx + dy * dy <= radius2;
    }
};

// The bed plane a mesh may sink below.
constexpr float bed_plane_z = -0.0001f;

// Counts the transformed vertices that inside() accepts; with
// may_be_below_bed only those on or above the bed plane count, and when these
// cannot decide, the crossings of face edges with the plane decide.
template<typename InsideFn>
BuildVolume::PlacementState count_placement(const indexed_triangle_set &its, const Transform3f &trafo,
                                            bool may_be_below_bed, InsideFn inside)
{
    using State = BuildVolume::PlacementState;
    const size_t n_vertices = its.vertices.size();
    bool inside_seen = false, outside_seen = false;
    if (may_be_below_bed) {
        std::vector<Vec3f>  transformed;
        std::vector<int8_t> side;
        transformed.reserve(n_vertices);
        side.reserve(n_vertices);
        size_t n_up = 0, n_in = 0;
        for (const Vec3f &v : its.vertices) {
            const Vec3f  p = trafo * v;
            const int8_t s = p.z() > bed_plane_z ? int8_t(1) : p.z() < bed_plane_z ? int8_t(-1) : int8_t(0);
            transformed.push_back(p);
            side.push_back(s);
            if (s >= 0) {
                ++n_up;
                if (inside(p))
                    ++n_in;
            }
        }
        if (n_up == 0)
            return State::BelowBed;
        inside_seen  = n_in > 0;
        outside_seen = n_in < n_up;
        if (n_up < n_vertices && (n_in == 0 || n_in == n_up)) {
            for (const Vec3i &face : its.indices) {
                const int8_t s[3] = { side[face[0]], side[face[1]], side[face[2]] };
                if (std::max({ s[0], s[1], s[2] }) != 1 || std::min({ s[0], s[1], s[2] }) != -1)
                    continue;
                for (int e = 0; e < 3; ++e) {
                    const int i = face[e], j = face[(e + 1) % 3];
                    if (side[i] * side[j] != -1)
                        continue;
                    const Vec3f &a = transformed[i], &b = transformed[j];
                    // The two ends lie on opposite sides of the plane, so b.z != a.z.
                    const float t = (bed_plane_z - a.z()) / (b.z() - a.z());
                    const Vec3f crossing(a.x() + t * (b.x() - a.x()), a.y() + t * (b.y() - a.y()), bed_plane_z);
                    (inside(crossing) ? inside_seen : outside_seen) = true;
                }
                if (inside_seen && outside_seen)
                    break;
            }
        }
    } else {
        size_t n_in = 0;
        for (const Vec3f &v : its.vertices)
            if (inside(Vec3f(trafo * v)))
                ++n_in;
        inside_seen  = n_in > 0;
        outside_seen = n_in < n_vertices;
    }
    if (inside_seen && outside_seen)
        return State::Straddling;
    return inside_seen ? State::Inside : State::Outside;
}

} // namespace

BuildVolume::BuildVolume(const Pointfs &outline, double max_height) : m_outline(outline), m_max_height(max_height)
{
    if (!std::isfinite(max_height) || max_height < 0.)
        throw InvalidArgument("BuildVolume: the printable height must be zero or positive");

    m_scaled_outline.points.reserve(outline.size());
    for (const Vec2d &p : outline)
        m_scaled_outline.points.push_back(scaled_outline_point(p));
    m_hull         = convex_hull(m_scaled_outline.points);
    m_hull_box     = BoundingBox(m_hull.points);
    m_outline_area = m_scaled_outline.area();

    const BoundingBoxf box2d(outline);
    m_volume_box = BoundingBoxf3(Vec3d(box2d.min.x(), box2d.min.y(), 0.), Vec3d(box2d.max.x(), box2d.max.y(), max_height));

    const double scene_tolerance_units = scene_tolerance / mm_per_unit;
    const double area_tolerance        = scene_tolerance_units * scene_tolerance_units;
    const Point  hull_size             = m_hull_box.size();
    if (outline.size() >= 4 && std::abs(m_outline_area - double(hull_size.x) * double(hull_size.y)) < area_tolerance) {
        m_kind   = BedKind::Rectangle;
        m_circle = CircleFit{ (m_hull_box.min.to_vec2d() + m_hull_box.max.to_vec2d()) * 0.5, m_hull_box.radius() };
    } else {
        if (outline.size() > 3) {
            const CircleFit fit = fit_circle_ransac(outline, 20);
            bool            is_circle = true;
            Vec2d           previous  = outline.back();
            for (const Vec2d &p : outline) {
                // Vertices on the circle, and no edge cutting deep into it.
                if (std::abs((p - fit.center).norm() - fit.radius) > 0.005 ||
                    fit.radius - ((previous + p) * 0.5 - fit.center).norm() > 3.) {
                    is_circle = false;
                    break;
                }
                previous = p;
            }
            if (is_circle) {
                m_kind   = BedKind::Circle;
                m_circle = CircleFit{ fit.center / mm_per_unit, fit.radius / mm_per_unit };
            }
        }
        if (outline.size() >= 3 && m_kind == BedKind::Invalid)
            classify_convex_or_custom();
    }
    BOOST_LOG_TRIVIAL(debug) << "BuildVolume printable_area clasified as: " << kind_name(m_kind);
}

void BuildVolume::classify_convex_or_custom()
{
    const double scene_tolerance_units = scene_tolerance / mm_per_unit;
    const auto [center, radius2]       = min_enclosing_circle(m_hull.points, scene_tolerance_units);
    m_circle            = CircleFit{ center, std::sqrt(radius2) };
    m_kind              = m_hull.area() - m_outline_area < scene_tolerance_units * scene_tolerance_units ? BedKind::Convex
                                                                                                           : BedKind::Custom;
    m_hull_chains_scene = widened_hull_chains(m_hull, scene_tolerance);
    m_hull_chains_bed   = widened_hull_chains(m_hull, bed_tolerance);
}

std::string_view BuildVolume::kind_name(BedKind kind)
{
    switch (kind) {
    case BedKind::Invalid: return "Invalid";
    case BedKind::Rectangle: return "Rectangle";
    case BedKind::Circle: return "Circle";
    case BedKind::Convex: return "Convex";
    case BedKind::Custom: return "Custom";
    }
    return "Invalid";
}

BoundingBoxf3 BuildVolume::grown_volume(double tolerance, bool ignore_bottom) const
{
    BoundingBoxf3 box = m_volume_box;
    box.offset(tolerance);
    if (m_max_height == 0.)
        box.max.z() = std::numeric_limits<double>::max();
    if (ignore_bottom)
        box.min.z() = -std::numeric_limits<double>::max();
    return box;
}

BuildVolume::PlacementState BuildVolume::mesh_placement(const indexed_triangle_set &its, const Transform3f &trafo,
                                                        bool may_be_below_bed, bool ignore_bottom) const
{
    // Meshes must stay strictly below the widened top.
    const bool  limited = m_max_height != 0.;
    const float z_max   = to_float_limit(m_max_height + scene_tolerance);
    switch (m_kind) {
    case BedKind::Rectangle: {
        const BoundingBoxf3 volume = grown_volume(scene_tolerance, ignore_bottom);
        Vec3f min, max;
        for (int i = 0; i < 3; ++i) {
            min[i] = to_float_limit(volume.min[i]);
            max[i] = to_float_limit(volume.max[i]);
        }
        return count_placement(its, trafo, may_be_below_bed, [&](const Vec3f &p) {
            return (min.array() <= p.array()).all() && (p.array() <= max.array()).all();
        });
    }
    case BedKind::Circle: {
        const CircleTest in_circle(m_circle, scene_tolerance);
        return count_placement(its, trafo, may_be_below_bed,
                               [&](const Vec3f &p) { return in_circle(p) && (!limited || p.z() < z_max); });
    }
    case BedKind::Convex:
    case BedKind::Custom:
        return count_placement(its, trafo, may_be_below_bed, [&](const Vec3f &p) {
            return inside_convex_polygon(m_hull_chains_scene, Vec2d(p.x(), p.y())) && (!limited || p.z() < z_max);
        });
    case BedKind::Invalid: break;
    }
    return PlacementState::Inside;
}

BuildVolume::PlacementState BuildVolume::box_placement(const BoundingBoxf3 &box, bool ignore_bottom) const
{
    const BoundingBoxf3 volume = grown_volume(scene_tolerance, ignore_bottom);
    if (contains_box(volume, box))
        return PlacementState::Inside;
    const bool overlap = (volume.min.array() < box.max.array()).all() && (box.min.array() < volume.max.array()).all();
    return overlap ? PlacementState::Straddling : PlacementState::Outside;
}

bool BuildVolume::toolpaths_inside(const std::vector<Vec3f> &extrusion_positions, const BoundingBoxf3 &paths_box,
                                   bool ignore_bottom) const
{
    const bool  limited = m_max_height != 0.;
    const float z_max   = to_float_limit(m_max_height + bed_tolerance);
    switch (m_kind) {
    case BedKind::Rectangle: return contains_box(grown_volume(bed_tolerance, ignore_bottom), paths_box);
    case BedKind::Circle: {
        const CircleTest in_circle(m_circle, bed_tolerance);
        for (const Vec3f &p : extrusion_positions)
            if (!in_circle(p) || (limited && !(p.z() <= z_max)))
                return false;
        return true;
    }
    case BedKind::Convex:
    case BedKind::Custom:
        for (const Vec3f &p : extrusion_positions)
            if (!inside_convex_polygon(m_hull_chains_bed, Vec2d(p.x(), p.y())) || (limited && !(p.z() <= z_max)))
                return false;
        return true;
    case BedKind::Invalid: break;
    }
    return true;
}

} // namespace Zintra
