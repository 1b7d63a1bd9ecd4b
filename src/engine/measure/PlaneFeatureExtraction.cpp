// Edges and circles of one plane from its traced borders: whole-border circles
// and regular polygons, arcs of equal angles and lengths, straight edges with
// collinear neighbours merged, and the plane itself with its origin.
#include "measure/MeshMeasurer.hpp"

#include "geometry/CircleFitting.hpp"
#include "geometry/TransformBuilders.hpp"

#include <cmath>
#include <limits>
#include <numbers>

namespace Zintra::Measure {

namespace {

constexpr double pi = std::numbers::pi;

struct FittedCircle
{
    Vec3d  center;
    double radius;
    double error;
};

// Fits a circle to points of the plane in the plane's own frame.
FittedCircle fit_circle_in_plane(const std::vector<Vec3d> &points, const Matrix3d &to_z, const Matrix3d &from_z)
{
    Pointfs flat;
    flat.reserve(points.size());
    double z = 0.;
    for (const Vec3d &p : points) {
        const Vec3d r = to_z * p;
        flat.emplace_back(r.x(), r.y());
        z = r.z();
    }
    const size_t trials = points.size() <= 9 ? 2 : points.size() < 100 ? 4 : 6;
    double       error  = std::numeric_limits<double>::max();
    const CircleFit fit = fit_circle_ransac(flat, trials, &error);
    return {from_z * Vec3d(fit.center.x(), fit.center.y(), z), fit.radius, error};
}

using Edge = std::pair<Vec3d, Vec3d>;

// A circle or a regular polygon made of the whole border, if it is one.
bool whole_border_shape(const std::vector<Vec3d> &p, const Vec3d &normal, const Matrix3d &to_z,
                        const Matrix3d &from_z, std::vector<MeshFeature> &out)
{
    const size_t n = p.size();
    if (n <= 4)
        return false;
    const FittedCircle fit = fit_circle_in_plane(p, to_z, from_z);
    if (!(fit.error < 0.05))
        return false;
    for (size_t i = 2; i < n; ++i)
        if (!(std::abs((p[i] - p[i - 1]).squaredNorm() - (p[i - 1] - p[i - 2]).squaredNorm()) < 0.01))
            return false;
    if (n <= 8) {
        for (size_t i = 0; i < n; ++i)
            out.emplace_back(FeatureKind::Edge, p[(i + n - 1) % n], p[i], fit.center);
    } else
        out.emplace_back(FeatureKind::Circle, fit.center, normal, std::nullopt, fit.radius);
    return true;
}

struct Arc
{
    size_t start, end;
};

void border_features(const std::vector<Vec3d> &p, const Vec3d &normal, const Matrix3d &to_z, const Matrix3d &from_z,
                     std::vector<MeshFeature> &out)
{
    if (whole_border_shape(p, normal, to_z, from_z, out))
        return;
    const size_t             n = p.size();
    std::vector<MeshFeature> circles;
    std::vector<Edge>        edges;

    const auto at = [n](size_t i, long d) { return size_t((long(i) + d % long(n) + long(n)) % long(n)); };
    std::vector<double> angles(n), lengths(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec3d a = p[i] - p[at(i, -1)], b = p[at(i, 1)] - p[i];
        double      angle = std::atan2(-normal.dot(b.cross(a)), -b.dot(a)) + pi;
        if (angle > pi)
            angle = 2. * pi - angle;
        angles[i]  = angle;
        lengths[i] = a.norm();
    }
    const auto same = [](double x, double y) { return std::abs(x - y) < 0.01; };
    size_t first_different = 0;
    for (size_t i = 1; i < n; ++i)
        if (!same(angles[i], angles[i - 1])) {
            first_different = i;
            break;
        }

    // Arcs: runs of equal angles.
    std::vector<Arc>   arcs;
    bool               open      = false;
    size_t             arc_start = 0;
    std::vector<Vec3d> arc_points;
    double             arc_length = 0.;
    const size_t       start = at(first_different, 1), before_start = first_different;
    for (size_t t = 0; t < n; ++t) {
        const size_t i = at(start, long(t));
        if (same(angles[i], angles[at(i, -1)]) && i != before_start && !(open && arc_start == i)) {
            if (!open) {
                open       = true;
                arc_start  = at(i, -2);
                arc_points = {p[at(i, -2)], p[at(i, -1)]};
                arc_length = lengths[at(i, -1)];
            }
            arc_points.push_back(p[i]);
            arc_length += lengths[i];
            continue;
        }
        if (!open)
            continue;
        if (arc_points.size() >= 5) {
            arc_points.push_back(p[i]);
            arc_length += lengths[i];
            bool equal_lengths = true;
            for (size_t j = at(arc_start, 3); j != i; j = at(j, 1))
                if (!same(lengths[j], lengths[at(j, -1)])) {
                    equal_lengths = false;
                    break;
                }
            const FittedCircle fit = fit_circle_in_plane(arc_points, to_z, from_z);
            if (equal_lengths && fit.error < 0.05 && arc_length / fit.radius > 0.45 * pi) {
                arcs.push_back({arc_start, i});
                circles.emplace_back(FeatureKind::Circle, fit.center, normal, std::nullopt, fit.radius);
            }
        }
        open = false;
    }

    if (arcs.empty()) {
        for (size_t i = 1; i < n; ++i)
            edges.emplace_back(p[i - 1], p[i]);
        edges.emplace_back(p[0], p[n - 1]);
    } else if (!(arcs.size() == 1 && arcs.front().start == arcs.front().end)) {
        size_t next_arc = 1, i = arcs.front().end;
        // Every index is stepped over at most once per arc jump.
        for (size_t guard = 0; i != arcs.front().start && guard < 2 * n + arcs.size(); ++guard) {
            const size_t j = at(i, 1);
            edges.emplace_back(p[i], p[j]);
            i = j;
            if (next_arc < arcs.size() && i == arcs[next_arc].start)
                i = arcs[next_arc++].end;
        }
    }

    // Merge collinear neighbours, the last edge with the first included.
    const auto joins = [](const Edge &earlier, const Edge &later) {
        const Vec3d gap = (earlier.second - later.first).cwiseAbs();
        if (!(gap.x() < 0.0001 && gap.y() < 0.0001 && gap.z() < 0.0001))
            return false;
        const double dot = (earlier.second - earlier.first).normalized().dot((later.second - later.first).normalized());
        return std::abs(dot - 1.) < 0.0001;
    };
    for (size_t i = edges.size(); i-- > 0 && edges.size() > 1;) {
        Edge &earlier = edges[i == 0 ? edges.size() - 1 : i - 1];
        if (joins(earlier, edges[i])) {
            earlier.second = edges[i].second;
            edges.erase(edges.begin() + long(i));
        }
    }
    out.insert(out.end(), circles.begin(), circles.end());
    for (const Edge &e : edges)
        out.emplace_back(FeatureKind::Edge, e.first, e.second);
}

} // namespace

void MeshMeasurer::extract_features(int plane_index) const
{
    MeshPlane &plane = m_planes[plane_index];
    plane.features.clear();
    // A plane of zero-area facets has no direction to measure edges in.
    if (plane.normal.squaredNorm() > 0.) {
        Vec3d    axis;
        double   angle;
        Matrix3d to_z;
        rotation_from_two_vectors(plane.normal, Vec3d::UnitZ(), axis, angle, &to_z);
        const Matrix3d from_z = to_z.transpose();
        for (const std::vector<Vec3d> &border : plane.borders)
            if (border.size() >= 2)
                border_features(border, plane.normal, to_z, from_z, plane.features);
    }

    Vec3d  sum   = Vec3d::Zero();
    size_t count = 0;
    for (const std::vector<Vec3d> &border : plane.borders)
        for (size_t i = 1; i < border.size(); ++i, ++count)
            sum += border[i];
    if (count == 0)
        // No border points: the centroid of the facets' corners.
        for (int facet : plane.facets)
            for (int k = 0; k < 3; ++k, ++count)
                sum += m_its.vertices[m_its.indices[facet][k]].cast<double>();
    const Vec3d origin = count > 0 ? Vec3d(sum / double(count)) : Vec3d::Zero();
    plane.features.emplace_back(FeatureKind::Plane, plane.normal, origin, std::nullopt, plane_index + 0.0001);
    plane.borders.clear();
    plane.borders.shrink_to_fit();
    plane.features_extracted = true;
}

} // namespace Zintra::Measure
