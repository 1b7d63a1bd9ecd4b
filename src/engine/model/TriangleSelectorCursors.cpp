// Construction and geometric tests of the selector's brush cursors.
#include "model/TriangleSelectorCursors.hpp"

#include "geometry/Transformation.hpp"

#include <cmath>

namespace Zintra {

namespace {

// Component of v perpendicular to the unit direction dir.
Vec3f perpendicular(const Vec3f &v, const Vec3f &dir) { return v - v.dot(dir) * dir; }

bool segment_meets_ball(const Vec3f &a, const Vec3f &b, const Vec3f &c, float r_sqr)
{
    if (r_sqr >= (a - c).squaredNorm() || r_sqr >= (b - c).squaredNorm())
        return true;
    const Vec3f d = b - a, f = a - c;
    const float A = d.dot(d), B = d.dot(f), D = B * B - (f.dot(f) - r_sqr) * A;
    if (D < 0.f)
        return false;
    const float root = std::sqrt(D);
    const float t1 = (-B - root) / A, t2 = (root - B) / A;
    return (t1 >= 0.f && t1 <= 1.f) || (root > 0.f && t2 >= 0.f && t2 <= 1.f);
}

bool point_in_cylinder(const Vec3f &x, const Vec3f &c1, const Vec3f &c2, float r)
{
    const Vec3f d = c2 - c1;
    return d.dot(c1 - x) <= 0.f && d.dot(c2 - x) >= 0.f && r >= (c1 - x).cross(d).norm() / d.norm();
}

// The cylinder between c1 and c2 is closed by the planes through its ends.
bool segment_meets_cylinder(const Vec3f &a, const Vec3f &b, const Vec3f &c1, const Vec3f &c2, float r)
{
    if (point_in_cylinder(a, c1, c2, r) || point_in_cylinder(b, c1, c2, r))
        return true;
    const Vec3f m = a - c1, n = b - a, d = c2 - c1;
    const float md = m.dot(d), nd = n.dot(d), dd = d.dot(d), nn = n.dot(n), mn = m.dot(n);
    const float A = dd * nn - nd * nd, B = dd * mn - nd * md, C = dd * (m.dot(m) - r * r) - md * md;
    const float D = B * B - A * C;
    if (D < 0.f)
        return false;
    const float root = std::sqrt(D);
    for (const float t : {(-B - root) / A, (root - B) / A})
        if (t >= 0.f && t <= 1.f && md + t * nd >= 0.f && md + t * nd <= dd)
            return true;
    return false;
}

// Does the edge (a, b) come within radius of the view line through center?
bool edge_near_view_line(const Vec3f &a, const Vec3f &b, const Vec3f &center, const Vec3f &dir, float r_sqr)
{
    const float length = (b - a).norm();
    const Vec3f u = length == 0.f ? Vec3f(b - a) : Vec3f((b - a) / length);
    const float t = (center - a).dot(u);
    const Vec3f v = a + t * u - center;
    const float along = v.dot(dir);
    return r_sqr > v.squaredNorm() - along * along && t >= 0.f && t <= length;
}

// Does the edge (a, b) cross the plane (point, normal) at a point whose
// position along axis lies between lo and hi?
bool edge_crosses_plane_between(const Vec3f &a, const Vec3f &b, const Vec3f &point, const Vec3f &normal,
                                const Vec3f &axis, float lo, float hi)
{
    const float m = normal.dot(b - a);
    if (m == 0.f)
        return false;
    const float h = (normal.dot(point) - normal.dot(a)) / m;
    if (h < 0.f || h > 1.f)
        return false;
    const float x = axis.dot(a + h * (b - a));
    return lo <= x && x <= hi;
}

} // namespace

TriangleSelector::Cursor::Cursor(const Vec3f &source_, float radius_world, const Transform3d &trafo_,
                                 const ClippingPlane &clipping_plane_)
    : trafo(trafo_.cast<float>()), source(source_), clipping_plane(clipping_plane_)
{
    const Vec3d sf = Transformation(trafo_).scaling_factors();
    if (std::abs(sf.x() - sf.y()) < 0.0001 && std::abs(sf.y() - sf.z()) < 0.0001) {
        uniform_scaling = true;
        const double r = double(radius_world) / sf.x();
        radius = float(r);
        radius_sqr = float(r * r);
    } else {
        uniform_scaling = false;
        source = trafo * source;
        radius = radius_world;
        radius_sqr = radius_world * radius_world;
        normal_trafo = trafo.linear().inverse().transpose();
    }
}

std::array<Vec3f, 3> TriangleSelector::Cursor::frame_triangle(const Triangle &t, const std::vector<Vertex> &v) const
{
    return {to_frame(v[t.vertex_indices[0]].position), to_frame(v[t.vertex_indices[1]].position),
            to_frame(v[t.vertex_indices[2]].position)};
}

int TriangleSelector::Cursor::count_vertices_inside(const Triangle &t, const std::vector<Vertex> &v) const
{
    int n = 0;
    for (int i : t.vertex_indices)
        n += contains_point(v[i].position) ? 1 : 0;
    return n;
}

bool TriangleSelector::Cursor::pierces_at(const Vec3f &center, const Vec3f &p1_, const Vec3f &p2_,
                                         const Vec3f &p3_) const
{
    const Vec3f p1 = to_frame(p1_), p2 = to_frame(p2_), p3 = to_frame(p3_);
    const Vec3f q1 = center + dir, q2 = center - dir;
    auto S = [](const Vec3f &a, const Vec3f &b, const Vec3f &c, const Vec3f &d) {
        return (b - a).cross(c - a).dot(d - a) > 0.f;
    };
    if (S(q2, p1, p2, p3) == S(q1, p1, p2, p3))
        return false;
    const bool s1 = S(q1, q2, p1, p2);
    return s1 == S(q1, q2, p2, p3) && s1 == S(q1, q2, p3, p1);
}

bool TriangleSelector::Cursor::faces_viewer(int facet, const std::vector<Vec3f> &face_normals) const
{
    Vec3f n = face_normals[facet];
    if (!uniform_scaling)
        n = normal_trafo * n;
    return n.dot(dir) < 0.f;
}

TriangleSelector::SinglePointCursor::SinglePointCursor(const Vec3f &center_, const Vec3f &source_,
                                                       float radius_world, const Transform3d &trafo_,
                                                       const ClippingPlane &clipping_plane_)
    : Cursor(source_, radius_world, trafo_, clipping_plane_), center(to_frame(center_))
{
    const Vec3f d = center - source;
    dir = d.squaredNorm() > 0.f ? Vec3f(d / d.norm()) : d;
}

bool TriangleSelector::SinglePointCursor::pierces_triangle(const Vec3f &p1, const Vec3f &p2, const Vec3f &p3) const
{
    return pierces_at(center, p1, p2, p3);
}

TriangleSelector::DoublePointCursor::DoublePointCursor(const Vec3f &first_center_, const Vec3f &second_center_,
                                                       const Vec3f &source_, float radius_world,
                                                       const Transform3d &trafo_,
                                                       const ClippingPlane &clipping_plane_)
    : Cursor(source_, radius_world, trafo_, clipping_plane_)
    , first_center(to_frame(first_center_))
    , second_center(to_frame(second_center_))
{
    const Vec3f d = first_center - source;
    dir = d.squaredNorm() > 0.f ? Vec3f(d / d.norm()) : d;
}

bool TriangleSelector::DoublePointCursor::pierces_triangle(const Vec3f &p1, const Vec3f &p2, const Vec3f &p3) const
{
    return pierces_at(first_center, p1, p2, p3) || pierces_at(second_center, p1, p2, p3);
}

bool TriangleSelector::Sphere::contains_point(const Vec3f &p) const
{
    return !clipping_plane.is_point_clipped(p) && radius_sqr > (center - to_frame(p)).squaredNorm();
}

bool TriangleSelector::Sphere::touches_edges(const Triangle &t, const std::vector<Vertex> &v) const
{
    const auto p = frame_triangle(t, v);
    for (int i = 0; i < 3; ++i)
        if (segment_meets_ball(p[i], p[(i + 1) % 3], center, radius_sqr))
            return true;
    return false;
}

bool TriangleSelector::Circle::contains_point(const Vec3f &p) const
{
    return !clipping_plane.is_point_clipped(p) && radius_sqr > perpendicular(center - to_frame(p), dir).squaredNorm();
}

bool TriangleSelector::Circle::touches_edges(const Triangle &t, const std::vector<Vertex> &v) const
{
    const auto p = frame_triangle(t, v);
    for (int i = 0; i < 3; ++i)
        if (edge_near_view_line(p[i], p[(i + 1) % 3], center, dir, radius_sqr))
            return true;
    return false;
}

TriangleSelector::HeightRange::HeightRange(float z_bottom_, float height_, const Vec3f &source_,
                                           const Transform3d &trafo_, const ClippingPlane &clipping_plane_)
    : SinglePointCursor(Vec3f::Zero(), source_, 1.f, trafo_, clipping_plane_), z_bottom(z_bottom_), height(height_)
{}

bool TriangleSelector::HeightRange::contains_point(const Vec3f &p) const
{
    const float z = (trafo * p).z();
    return z > z_bottom - 0.02f && z < z_bottom + height + 0.02f;
}

bool TriangleSelector::HeightRange::touches_edges(const Triangle &t, const std::vector<Vertex> &v) const
{
    const float lo = float(double(z_bottom) - 0.0001);
    const float hi = float(double(z_bottom + height) + 0.0001);
    int below = 0, above = 0;
    for (int i : t.vertex_indices) {
        const float z = (trafo * v[i].position).z();
        below += z < lo ? 1 : 0;
        above += z > hi ? 1 : 0;
    }
    return below < 3 && above < 3;
}

bool TriangleSelector::Capsule3D::contains_point(const Vec3f &p_) const
{
    if (clipping_plane.is_point_clipped(p_))
        return false;
    const Vec3f p = to_frame(p_);
    if (radius_sqr > (first_center - p).squaredNorm() || radius_sqr > (second_center - p).squaredNorm())
        return true;
    const Vec3f a = second_center - first_center;
    return a.dot(first_center - p) <= 0.f && a.dot(second_center - p) >= 0.f &&
           radius >= (first_center - p).cross(a).norm() / a.norm();
}

bool TriangleSelector::Capsule3D::touches_edges(const Triangle &t, const std::vector<Vertex> &v) const
{
    const auto p = frame_triangle(t, v);
    for (int i = 0; i < 3; ++i) {
        const Vec3f &a = p[i], &b = p[(i + 1) % 3];
        if (segment_meets_ball(a, b, first_center, radius_sqr) || segment_meets_ball(a, b, second_center, radius_sqr) ||
            segment_meets_cylinder(a, b, first_center, second_center, radius))
            return true;
    }
    return false;
}

bool TriangleSelector::Capsule2D::contains_point(const Vec3f &p_) const
{
    if (clipping_plane.is_point_clipped(p_))
        return false;
    const Vec3f p = to_frame(p_);
    const Vec3f d1 = perpendicular(first_center - p, dir), d2 = perpendicular(second_center - p, dir);
    if (radius_sqr > d1.squaredNorm() || radius_sqr > d2.squaredNorm())
        return true;
    const Vec3f a = second_center - first_center, a_perp = perpendicular(a, dir);
    if (!(d1.dot(a_perp) <= 0.f && d2.dot(a_perp) >= 0.f))
        return false;
    const Vec3f q = a.cross(dir);
    const Vec3f side = q.squaredNorm() == 0.f ? q : Vec3f(radius * q / q.norm());
    return (first_center - side - p).dot(q) <= 0.f && (first_center + side - p).dot(q) >= 0.f;
}

bool TriangleSelector::Capsule2D::touches_edges(const Triangle &t, const std::vector<Vertex> &v) const
{
    const auto  p = frame_triangle(t, v);
    const Vec3f a = second_center - first_center, q = a.cross(dir);
    const Vec3f side = radius * q / q.norm();
    const Vec3f L1 = first_center - side, L2 = first_center + side;
    const float lo = a.dot(first_center), hi = a.dot(second_center);
    for (int i = 0; i < 3; ++i) {
        const Vec3f &A = p[i], &B = p[(i + 1) % 3];
        if (edge_near_view_line(A, B, first_center, dir, radius_sqr) ||
            edge_near_view_line(A, B, second_center, dir, radius_sqr) ||
            edge_crosses_plane_between(A, B, L1, L2 - L1, a, lo, hi) ||
            edge_crosses_plane_between(A, B, L2, L1 - L2, a, lo, hi))
            return true;
    }
    return false;
}

} // namespace Zintra
