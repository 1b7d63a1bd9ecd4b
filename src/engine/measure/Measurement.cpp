#include "measure/Measurement.hpp"

#include "geometry/TransformBuilders.hpp"
#include "measure/CircleClosestPoints.hpp"
#include "measure/MeshMeasurer.hpp"

#include <Eigen/QR>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Zintra::Measure {

namespace {

using Plane = std::tuple<int, Vec3d, Vec3d>;

bool are_parallel(const Vec3d &u, const Vec3d &v) { return std::abs(std::abs(u.dot(v)) - 1.) < 0.0001; }
bool are_perpendicular(const Vec3d &u, const Vec3d &v) { return std::abs(u.dot(v)) < 0.0001; }

bool approx_equal(const Vec3d &a, const Vec3d &b)
{
    return (a - b).squaredNorm() <= 1e-24 * std::min(a.squaredNorm(), b.squaredNorm());
}

Vec3d unit(const Vec3d &v) { return v.squaredNorm() > 0. ? Vec3d(v.normalized()) : v; }

Vec3d direction(const EdgePoints &e) { return unit(e.second - e.first); }

// The first candidate with the smallest distance.
std::optional<DistanceWithPoints> smallest(const std::vector<DistanceWithPoints> &candidates)
{
    std::optional<DistanceWithPoints> best;
    for (const DistanceWithPoints &c : candidates)
        if (!best || c.dist < best->dist)
            best = c;
    return best;
}

struct PointToEdge
{
    DistanceWithPoints infinite, bounded;
};

PointToEdge point_edge(const Vec3d &point, const EdgePoints &edge)
{
    const auto &[s, e] = edge;
    const Vec3d  u     = unit(e - s);
    const Vec3d  proj  = s + u.dot(point - s) * u;
    const double h     = (point - proj).norm();
    PointToEdge  out{{h, point, proj}, {h, point, proj}};
    const double L2 = (e - s).squaredNorm(), A = (proj - s).squaredNorm(), B = (proj - e).squaredNorm();
    if (!(L2 > A && L2 > B))
        out.bounded = {std::sqrt(h * h + std::min(A, B)), point, A < B ? s : e};
    return out;
}

DistanceWithPoints point_circle(const Vec3d &point, const Vec3d &c, double r, const Vec3d &n)
{
    const Vec3d proj = point - n.dot(point - c) * n;
    if (approx_equal(proj, c))
        return {r, c, c + r * orthogonal_unit_vector(n)};
    const double radial = (proj - c).norm() - r;
    return {std::sqrt(radial * radial + (point - proj).squaredNorm()), point, c + r * unit(proj - c)};
}

DistanceWithPoints point_plane(const Vec3d &point, const Vec3d &n, const Vec3d &o)
{
    const double signed_distance = n.dot(point - o);
    return {std::abs(signed_distance), point, point - signed_distance * n};
}

// Whether q, the bounded closest point on the edge, lies on it.
bool lies_on_edge(const Vec3d &q, const EdgePoints &edge)
{
    return (q - edge.first).dot(edge.second - edge.first) >= 0. &&
           (q - edge.first).norm() < (edge.second - edge.first).norm();
}

DistanceWithPoints edge_edge_distance(const EdgePoints &e1, const EdgePoints &e2)
{
    std::vector<DistanceWithPoints> candidates;
    for (const Vec3d &a : {e1.first, e1.second})
        for (const Vec3d &b : {e2.first, e2.second})
            candidates.push_back({(b - a).norm(), a, b});
    const auto end_to_edge = [&](const Vec3d &v, const EdgePoints &other, bool v_on_first) {
        const DistanceWithPoints d = point_edge(v, other).bounded;
        if (lies_on_edge(d.to, other))
            candidates.push_back(v_on_first ? DistanceWithPoints{d.dist, v, d.to} : DistanceWithPoints{d.dist, d.to, v});
    };
    end_to_edge(e1.first, e2, true);
    end_to_edge(e1.second, e2, true);
    end_to_edge(e2.first, e1, false);
    end_to_edge(e2.second, e1, false);
    return *smallest(candidates);
}

DistanceWithPoints edge_circle_distance(const EdgePoints &edge, const Vec3d &c, double r, const Vec3d &n)
{
    std::vector<DistanceWithPoints> candidates{point_circle(edge.first, c, r, n), point_circle(edge.second, c, r, n)};
    const Vec3d u = direction(edge);
    const double along = u.dot(edge.second - edge.first);
    if (along != 0.) {
        const Vec3d crossing = edge.first + (u.dot(c - edge.first) / along) * (edge.second - edge.first);
        if (lies_on_edge(crossing, edge))
            candidates.push_back(point_circle(crossing, c, r, n));
    }
    return *smallest(candidates);
}

// Smallest distance from the plane's edges to something; none without edges
// or when one of them has no distance.
template<class Measure>
std::optional<DistanceWithPoints> via_plane_edges(const Plane &plane, const MeshMeasurer *measurer, Measure &&measure)
{
    if (measurer == nullptr)
        return std::nullopt;
    std::vector<DistanceWithPoints> candidates;
    for (const MeshFeature &f : measurer->get_plane_features(std::get<0>(plane)))
        if (f.get_kind() == FeatureKind::Edge) {
            const std::optional<DistanceWithPoints> d = measure(f);
            if (!d)
                return std::nullopt;
            candidates.push_back(*d);
        }
    return smallest(candidates);
}

} // namespace

EdgeAngle edge_edge_angle(const EdgePoints &e1_in, const EdgePoints &e2_in)
{
    EdgePoints e1 = e1_in, e2 = e2_in;
    Vec3d      u1 = direction(e1), u2 = direction(e2);
    if (are_parallel(u1, u2) || u1.squaredNorm() == 0. || u2.squaredNorm() == 0.)
        return no_angle;
    const Vec3d normal  = u1.cross(u2).normalized();
    const auto  project = [&](const Vec3d &p) { return Vec3d(p - normal.dot(p - e1.first) * normal); };
    EdgePoints  p1{project(e1.first), project(e1.second)}, p2{project(e2.first), project(e2.second)};
    const bool  coplanar = (p2.first - e2.first).norm() < 0.0001 && (p2.second - e2.second).norm() < 0.0001;

    Vec3d    axis;
    double   rotation_angle;
    Matrix3d to_z;
    rotation_from_two_vectors(normal, Vec3d::UnitZ(), axis, rotation_angle, &to_z);
    const Vec3d  a = to_z * p1.first, b = to_z * p1.second, c = to_z * p2.first, d = to_z * p2.second;
    const Vec2d  r = (b - a).head<2>(), s = (d - c).head<2>();
    const double det = r.x() * s.y() - r.y() * s.x();
    Vec2d        crossing = a.head<2>();
    if (std::abs(det) > 1e-12) {
        const Vec2d  q = (c - a).head<2>();
        const double t = (q.x() * s.y() - q.y() * s.x()) / det;
        crossing       = a.head<2>() + t * r;
    }
    const Vec3d center = to_z.transpose() * Vec3d(crossing.x(), crossing.y(), a.z());

    const auto orient = [&center](EdgePoints &edge, EdgePoints &projected, Vec3d &u) {
        if ((center - projected.first).norm() > (center - projected.second).norm()) {
            std::swap(edge.first, edge.second);
            std::swap(projected.first, projected.second);
            u = -u;
        }
    };
    orient(e1, p1, u1);
    orient(e2, p2, u2);
    EdgeAngle out;
    out.angle       = std::acos(std::clamp(u1.dot(u2), -1., 1.));
    out.center      = center;
    out.first_edge  = e1;
    out.second_edge = e2;
    out.radius      = std::min((center - 0.5 * (p1.first + p1.second)).norm(), (center - 0.5 * (p2.first + p2.second)).norm());
    out.coplanar    = coplanar;
    return out;
}

EdgeAngle edge_plane_angle(const EdgePoints &edge, const Plane &plane)
{
    const auto &[index, normal, origin] = plane;
    Vec3d u = direction(edge);
    if (are_perpendicular(u, normal))
        return no_angle;
    const Vec3d inter = edge.first + (normal.dot(origin - edge.first) / normal.dot(u)) * u;
    Vec3d       e1 = edge.first, e2 = edge.second;
    if ((e1 - inter).squaredNorm() > (e2 - inter).squaredNorm()) {
        std::swap(e1, e2);
        u = -u;
    }
    if (are_parallel(u, normal)) {
        const double radius = (0.5 * (e1 + e2) - inter).norm();
        Vec3d        w      = orthonormal_basis(u)[1];
        if (w.dot(origin - inter) < 0.)
            w = -w;
        const bool on_plane = approx_equal(inter, e1);
        Vec3d      start = inter, end = inter + radius * w;
        if (!on_plane) {
            start += radius * w;
            end += radius * w;
        }
        EdgeAngle out;
        out.angle       = std::numbers::pi / 2.;
        out.center      = inter;
        out.first_edge  = {e1, e2};
        out.second_edge = {start, end};
        out.radius      = radius;
        out.coplanar    = on_plane;
        return out;
    }
    const Vec3d  t    = normal.cross(e2 - e1);
    const Vec3d  w    = normal.cross(t).normalized();
    const double len  = (e2 - e1).norm();
    Vec3d        leg  = len * w;
    if (leg.cross(e2 - e1).dot(t) < 0.)
        leg = -leg;
    EdgeAngle out = edge_edge_angle({e1, e2}, {origin, origin + leg});
    out.radius    = (inter - 0.5 * (e1 + e2)).norm();
    return out;
}

EdgeAngle plane_plane_angle(const Plane &first, const Plane &second)
{
    const auto &[ia, na, oa] = first;
    const auto &[ib, nb, ob] = second;
    if (are_parallel(na, nb))
        return no_angle;
    const Vec3d dir = na.cross(nb).normalized();
    Eigen::Matrix<double, 2, 3> m;
    m.row(0) = na.transpose();
    m.row(1) = nb.transpose();
    const Vec3d x = m.colPivHouseholderQr().solve(Eigen::Vector2d(oa.dot(na), ob.dot(nb)));
    const auto  on_line = [&](const Vec3d &p) { return Vec3d(x + dir.dot(p - x) * dir); };
    const Vec3d pa = on_line(oa), pb = on_line(ob);
    const Vec3d ua = unit(oa - pa), ub = unit(ob - pb);
    const double radius = std::max({10., (oa - pa).norm(), (ob - pb).norm()});
    EdgeAngle out = edge_edge_angle({pa + radius * ua, pa + 2. * radius * ua}, {pb + radius * ub, pb + 2. * radius * ub});
    out.radius    = radius;
    return out;
}

FeatureMeasurement get_measurement(const MeshFeature &a, const MeshFeature &b, const MeshMeasurer *measurer)
{
    const bool         swap = int(b.get_kind()) < int(a.get_kind());
    const MeshFeature &f1 = swap ? b : a, &f2 = swap ? a : b;
    const FeatureKind  k1 = f1.get_kind(), k2 = f2.get_kind();
    FeatureMeasurement out;

    if (k1 == FeatureKind::Point) {
        const Vec3d &p = f1.get_point();
        switch (k2) {
        case FeatureKind::Point: {
            const Vec3d &q        = f2.get_point();
            out.distance_bounded  = DistanceWithPoints{(q - p).norm(), p, q};
            out.distance_per_axis = (q - p).cwiseAbs();
            break;
        }
        case FeatureKind::Edge: {
            const PointToEdge d  = point_edge(p, f2.get_edge());
            out.distance         = d.infinite;
            out.distance_bounded = d.bounded;
            break;
        }
        case FeatureKind::Circle: {
            const auto [c, r, n] = f2.get_circle();
            out.distance_bounded = point_circle(p, c, r, n);
            break;
        }
        case FeatureKind::Plane: {
            const auto [index, n, o] = f2.get_plane();
            out.distance             = point_plane(p, n, o);
            break;
        }
        }
    } else if (k1 == FeatureKind::Edge) {
        const EdgePoints e = f1.get_edge();
        if (k2 == FeatureKind::Edge) {
            out.distance = edge_edge_distance(e, f2.get_edge());
            out.angle    = edge_edge_angle(e, f2.get_edge());
        } else if (k2 == FeatureKind::Circle) {
            const auto [c, r, n] = f2.get_circle();
            out.distance         = edge_circle_distance(e, c, r, n);
        } else {
            const Plane plane        = f2.get_plane();
            const auto [index, n, o] = plane;
            if (are_perpendicular(direction(e), n)) {
                const DistanceWithPoints s = point_plane(e.first, n, o), t = point_plane(e.second, n, o);
                out.distance               = t.dist < s.dist ? t : s;
            } else
                out.distance = via_plane_edges(plane, measurer, [&e](const MeshFeature &f) {
                    return get_measurement(f, MeshFeature(FeatureKind::Edge, e.first, e.second)).distance;
                });
            out.angle = edge_plane_angle(e, plane);
        }
    } else if (k1 == FeatureKind::Circle) {
        const auto [c, r, n] = f1.get_circle();
        if (k2 == FeatureKind::Circle) {
            const auto [c2, r2, n2]       = f2.get_circle();
            const CirclesClosestPoints cp = closest_points_of_circles({c, r, n}, {c2, r2, n2});
            out.distance                  = DistanceWithPoints{std::sqrt(cp.squared_distance), cp.on_first, cp.on_second};
        } else {
            const Plane plane         = f2.get_plane();
            const auto [index, pn, o] = plane;
            if (!(are_parallel(n, pn) && std::abs(n.dot(o - c)) < 0.0001))
                out.distance = via_plane_edges(plane, measurer, [&f1](const MeshFeature &f) {
                    return get_measurement(f, f1).distance;
                });
        }
    } else {
        const auto [ia, na, oa] = f1.get_plane();
        const auto [ib, nb, ob] = f2.get_plane();
        if (are_parallel(na, nb))
            out.distance = point_plane(ob, na, oa);
        else
            out.angle = plane_plane_angle(f1.get_plane(), f2.get_plane());
    }
    return out;
}

} // namespace Zintra::Measure
