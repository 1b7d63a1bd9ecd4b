#include "print/ExtrusionPath.hpp"

#include "clipping/ClipperUtils.hpp"
#include "print/Flow.hpp"

#include <limits>

namespace Zintra {

namespace {

void append_offset_polyline(Polygons &out, const Polyline &polyline, float delta)
{
    append_polygons(out, offset_polyline(polyline, delta, ClipperLib::join_square, 0., ClipperLib::end_open_butt));
}

} // namespace

ExtrusionPath::ExtrusionPath(const Polyline &polyline, const ExtrusionPath &attributes)
    : ExtrusionPath(Polyline(polyline), attributes)
{}

ExtrusionPath::ExtrusionPath(Polyline &&polyline, const ExtrusionPath &attributes)
    : overhang_degree(attributes.overhang_degree), curve_degree(attributes.curve_degree),
      mm3_per_mm(attributes.mm3_per_mm), width(attributes.width), height(attributes.height),
      no_extrusion(attributes.no_extrusion), m_can_reverse(attributes.m_can_reverse), m_role(attributes.m_role)
{
    this->polyline = std::move(polyline);
}

void ExtrusionPath::append_width_polygons(Polygons &out, float scaled_epsilon) const
{
    append_offset_polyline(out, polyline, float(width * 0.5 / mm_per_unit) + scaled_epsilon);
}

void ExtrusionPath::append_spacing_polygons(Polygons &out, float scaled_epsilon) const
{
    const float spacing = is_bridge(m_role) ? Flow::bridge_extrusion_spacing(width) : Flow::spacing_of_width(width, height);
    append_offset_polyline(out, polyline, float(coord_t(spacing / mm_per_unit)) * 0.5f + scaled_epsilon);
}

void ExtrusionPath::collect_polylines(Polylines &dst) const
{
    if (!polyline.empty())
        dst.push_back(polyline);
}

void ExtrusionPath::collect_points(Points &dst) const
{
    dst.insert(dst.end(), polyline.points.begin(), polyline.points.end());
}

double ExtrusionPath::total_volume() const { return length() * mm_per_unit * mm3_per_mm; }

void ExtrusionPath::simplify(double tolerance) { polyline.simplify(tolerance); }

void ExtrusionPath::simplify_by_fitting_arc(double tolerance) { polyline.simplify_by_fitting_arc(tolerance); }

void ExtrusionPathChain::reverse()
{
    for (ExtrusionPath &path : paths)
        path.reverse();
    std::reverse(paths.begin(), paths.end());
}

Point ExtrusionPathChain::first_point() const { return paths.empty() ? Point() : paths.front().first_point(); }

void ExtrusionPathChain::append_width_polygons(Polygons &out, float scaled_epsilon) const
{
    for (const ExtrusionPath &path : paths)
        path.append_width_polygons(out, scaled_epsilon);
}

void ExtrusionPathChain::append_spacing_polygons(Polygons &out, float scaled_epsilon) const
{
    for (const ExtrusionPath &path : paths)
        path.append_spacing_polygons(out, scaled_epsilon);
}

double ExtrusionPathChain::min_mm3_per_mm() const
{
    double out = std::numeric_limits<double>::max();
    for (const ExtrusionPath &path : paths)
        out = std::min(out, path.mm3_per_mm);
    return out;
}

void ExtrusionPathChain::collect_polylines(Polylines &dst) const
{
    if (Polyline polyline = as_polyline(); !polyline.empty())
        dst.push_back(std::move(polyline));
}

void ExtrusionPathChain::collect_points(Points &dst) const
{
    size_t count = dst.size();
    for (const ExtrusionPath &path : paths)
        count += path.polyline.size();
    dst.reserve(count);
    for (const ExtrusionPath &path : paths)
        path.collect_points(dst);
}

double ExtrusionPathChain::length() const
{
    double out = 0.;
    for (const ExtrusionPath &path : paths)
        out += path.length();
    return out;
}

double ExtrusionPathChain::total_volume() const
{
    double out = 0.;
    for (const ExtrusionPath &path : paths)
        out += path.total_volume();
    return out;
}

Point ExtrusionMultiPath::last_point() const { return paths.empty() ? Point() : paths.back().last_point(); }

Polyline ExtrusionMultiPath::as_polyline() const
{
    Polyline out;
    for (const ExtrusionPath &path : paths) {
        const Points &pts = path.polyline.points;
        if (pts.empty())
            continue;
        out.points.insert(out.points.end(), out.points.empty() ? pts.begin() : pts.begin() + 1, pts.end());
    }
    return out;
}

} // namespace Zintra
