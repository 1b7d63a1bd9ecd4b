#include "perimeters/BridgeDirectionDetector.hpp"

#include "clipping/ClipperUtils.hpp"
#include "clipping/PolylineClipping.hpp"
#include "geometry/TransformBuilders.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Zintra {

namespace {

constexpr double pi = std::numbers::pi;

// The direction of a vector folded into [0, pi).
double folded_direction(const Point &from, const Point &to)
{
    double angle = std::atan2(double(to.y - from.y), double(to.x - from.x));
    if (angle < 0.)
        angle += pi;
    if (std::abs(angle - pi) < 1e-4)
        angle = 0.;
    return angle;
}

Polygons to_polygon_list(const ExPolygons &expolygons)
{
    Polygons out;
    for (const ExPolygon &expolygon : expolygons) {
        out.push_back(expolygon.contour);
        out.insert(out.end(), expolygon.holes.begin(), expolygon.holes.end());
    }
    return out;
}

void rotate_all(Polygons &polygons, double angle)
{
    for (Polygon &polygon : polygons)
        polygon.rotate(angle, Point(0, 0));
}

bool in_some_anchor(const ExPolygons &anchors, const Point &p)
{
    return std::any_of(anchors.begin(), anchors.end(), [&p](const ExPolygon &e) { return e.contains(p, true); });
}

struct Candidate
{
    double angle;
    double coverage = 0.;
    double longest = 0.;
};

} // namespace

BridgeDirectionDetector::BridgeDirectionDetector(const ExPolygons &areas, const ExPolygons &lower_areas, coord_t spacing)
    : m_areas(areas), m_lower_areas(lower_areas), m_spacing(spacing)
{
    compute_anchors();
}

BridgeDirectionDetector::BridgeDirectionDetector(ExPolygon area, const ExPolygons &lower_areas, coord_t spacing)
    : m_own_areas{std::move(area)}, m_areas(m_own_areas), m_lower_areas(lower_areas), m_spacing(spacing)
{
    compute_anchors();
}

void BridgeDirectionDetector::compute_anchors()
{
    m_angle_step = pi / 36.;
    m_angle = -1.;
    const Polygons grown = offset_polygons(m_areas, float(m_spacing));
    Polygons       lower_contours;
    for (const ExPolygon &lower : m_lower_areas)
        lower_contours.push_back(lower.contour);
    Polylines outlines;
    for (const Polygon &polygon : grown)
        outlines.push_back(polygon.open_at_point_index(0));
    m_supported_edges = intersection_polylines(outlines, lower_contours);
    m_anchor_regions = intersection_to_expolygons(grown, offset_polygons(m_lower_areas, 10.f));
}

std::vector<double> BridgeDirectionDetector::candidate_angles() const
{
    std::vector<double> angles;
    for (int i = 0; double(i) <= pi / m_angle_step + 1e-9; ++i)
        angles.push_back(double(i) * m_angle_step);
    for (const Line &edge : to_lines(m_areas))
        angles.push_back(folded_direction(edge.a, edge.b));
    for (const Polyline &edge : m_supported_edges)
        if (edge.first_point() != edge.last_point())
            angles.push_back(folded_direction(edge.first_point(), edge.last_point()));
    std::sort(angles.begin(), angles.end());
    const double tolerance = pi / 180.;
    std::vector<double> kept;
    for (double a : angles)
        if (kept.empty() || !angles_parallel(kept.back(), a, tolerance))
            kept.push_back(a);
    if (kept.size() > 1 && angles_parallel(kept.front(), kept.back(), tolerance))
        kept.pop_back();
    return kept;
}

bool BridgeDirectionDetector::find_angle(double override_angle)
{
    if (m_supported_edges.empty() || m_anchor_regions.empty() || m_spacing <= 0)
        return false;
    std::vector<Candidate> candidates;
    for (double a : override_angle != 0. ? std::vector<double>{override_angle} : candidate_angles())
        candidates.push_back({a});
    const Polygons clip_area = offset_polygons(m_areas, float(m_spacing / 2.));
    bool           covered_any = false;
    for (Candidate &candidate : candidates) {
        const BoundingBox box = get_bounding_box_rotated(m_anchor_regions, -candidate.angle);
        const double      c = std::cos(candidate.angle), s = std::sin(candidate.angle);
        const auto        turned = [c, s](double x, double y) {
            return Point(coord_t(std::round(x * c - y * s)), coord_t(std::round(x * s + y * c)));
        };
        Lines lines;
        for (coord_t y = box.min.y; y <= box.max.y; y += m_spacing)
            lines.emplace_back(turned(double(box.min.x), double(y)), turned(double(box.max.x), double(y)));
        double coverage = 0., longest = 0.;
        for (const Line &line : clip_lines(ClipperLib::clip_intersection, lines, clip_area))
            if (in_some_anchor(m_anchor_regions, line.a) && in_some_anchor(m_anchor_regions, line.b)) {
                coverage += line.length();
                longest = std::max(longest, line.length());
            }
        if (coverage != 0.) {
            candidate.coverage = coverage;
            candidate.longest = longest;
            covered_any = true;
        }
    }
    if (!covered_any)
        return false;
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate &l, const Candidate &r) { return l.coverage > r.coverage; });
    size_t best = 0;
    for (size_t i = 1; i < candidates.size() && candidates[best].coverage - candidates[i].coverage < double(m_spacing); ++i)
        if (candidates[i].longest < candidates[best].longest)
            best = i;
    m_angle = candidates[best].angle >= pi ? candidates[best].angle - pi : candidates[best].angle;
    return true;
}

Polygons BridgeDirectionDetector::covered_area(double angle, bool precise) const
{
    if (angle == -1.)
        angle = m_angle;
    if (angle == -1. || m_spacing <= 0)
        return {};
    const double rotation = pi / 2. - angle;
    Polygons     anchors = to_polygon_list(m_anchor_regions);
    rotate_all(anchors, rotation);
    const coord_t quarter = m_spacing / 4;

    Polygons covered;
    for (const ExPolygon &area : m_areas) {
        ExPolygon turned = area;
        turned.rotate(rotation);
        for (const ExPolygon &grown : offset_to_expolygons(turned, float(m_spacing / 2.))) {
            for (Polygon &trapezoid : precise ? grown.spaced_trapezoids(m_spacing) : grown.vertical_trapezoids(pi / 2.)) {
                size_t supports = 0;
                if (precise) {
                    const Polygons pieces = intersection_polygons(Polygons{trapezoid}, anchors);
                    supports = pieces.size();
                    if (supports >= 2) {
                        coord_t low = std::numeric_limits<coord_t>::max(), high = std::numeric_limits<coord_t>::lowest();
                        for (const Polygon &piece : pieces) {
                            const coord_t y = piece.bounding_box().center().y;
                            low = std::min(low, y);
                            high = std::max(high, y);
                        }
                        const BoundingBox box = trapezoid.bounding_box();
                        const coord_t     middle = (box.min.x + box.max.x) / 2;
                        for (Point &p : trapezoid.points) {
                            p.y = std::clamp(p.y, low, high);
                            if (box.min.x - quarter - 1 < p.x && p.x < middle)
                                p.x = box.min.x - quarter - 1;
                            else if (middle < p.x && p.x < box.max.x + quarter + 1)
                                p.x = box.max.x + quarter + 1;
                        }
                    }
                } else {
                    for (const Line &edge : clip_lines(ClipperLib::clip_intersection, trapezoid.lines(), anchors))
                        if (edge.length() >= double(m_spacing))
                            ++supports;
                }
                if (supports >= 2)
                    covered.push_back(std::move(trapezoid));
            }
        }
    }
    Polygons result = union_polygons(covered);
    rotate_all(result, -rotation);
    return result;
}

Polylines BridgeDirectionDetector::unanchored_edges(double angle) const
{
    if (angle == -1.)
        angle = m_angle;
    Polylines out;
    if (angle == -1.)
        return out;
    const Polygons grown_lower = offset_polygons(m_lower_areas, float(m_spacing));
    for (const ExPolygon &area : m_areas)
        for (const Polyline &piece : difference_polylines(area.to_polylines(), grown_lower))
            for (const Line &segment : piece.lines())
                if (!angles_parallel(segment.direction(), angle, 0.))
                    out.push_back(Polyline(Points{segment.a, segment.b}));
    return out;
}

} // namespace Zintra
