#include "print/ExtrusionLoopSloped.hpp"

#include <cmath>

namespace Zintra {

namespace {

// Appends b, halving (a, b) first while it is longer than max_length. A
// midpoint that rounds onto an end stops the halving, so tiny or invalid
// limits still end.
void append_resampled(Points &out, const Point &a, const Point &b, double max_length)
{
    if (max_length >= std::sqrt(distance_squared(a, b))) {
        out.push_back(b);
        return;
    }
    const Point mid((a.x + b.x) / 2, (a.y + b.y) / 2);
    if (mid == a || mid == b) {
        out.push_back(b);
        return;
    }
    append_resampled(out, a, mid, max_length);
    append_resampled(out, mid, b, max_length);
}

Polyline resampled(const Polyline &polyline, double max_length)
{
    Polyline out;
    out.points.push_back(polyline.points.front());
    // Below one unit no segment could be split to fit: keep the segments whole.
    if (!(max_length >= 1.)) {
        out.points.insert(out.points.end(), polyline.points.begin() + 1, polyline.points.end());
        return out;
    }
    for (size_t i = 1; i < polyline.points.size(); ++i)
        append_resampled(out.points, polyline.points[i - 1], polyline.points[i], max_length);
    return out;
}

} // namespace

ExtrusionLoopSloped::ExtrusionLoopSloped(const ExtrusionPaths &input_paths, double seam_gap, double slope_min_length,
                                         double slope_max_segment_length, double start_slope_ratio, WallLoopRole role)
    : ExtrusionLoop(role)
{
    double remaining = slope_min_length;
    double start     = start_slope_ratio;
    size_t consumed  = 0;
    if (slope_min_length > 0.) {
        for (; consumed < input_paths.size() && remaining > 0.; ++consumed) {
            const ExtrusionPath &path = input_paths[consumed];
            const double length_mm = path.length() * mm_per_unit;
            if (length_mm <= remaining) {
                remaining -= length_mm;
                const double r   = remaining / slope_min_length;
                const double end = r * start_slope_ratio + (1. - r);
                add_slope(path, path.polyline, start, end, seam_gap, slope_max_segment_length);
                start = end;
            } else {
                Polyline ramp, rest;
                path.polyline.split_at_length(remaining / mm_per_unit, &ramp, &rest);
                add_slope(path, ramp, start, 1., seam_gap, slope_max_segment_length);
                paths.emplace_back(std::move(rest), path);
                remaining = 0.;
            }
        }
    }
    paths.insert(paths.end(), input_paths.begin() + std::ptrdiff_t(consumed), input_paths.end());
}

void ExtrusionLoopSloped::add_slope(const ExtrusionPath &source, const Polyline &polyline, double start_ratio,
                                    double end_ratio, double seam_gap, double max_segment_length)
{
    if (polyline.empty())
        return;
    Polyline ramp = resampled(polyline, max_segment_length);
    starts.emplace_back(ramp, source, SlopeRatios{ start_ratio, start_ratio }, SlopeRatios{ end_ratio, end_ratio });

    double pass_end_ratio = end_ratio;
    if (std::abs(end_ratio - 1.) < 1e-4 && seam_gap > 0.) {
        const double length = ramp.length();
        if (length > seam_gap) {
            Polyline kept, gap;
            ramp.split_at_length(length - seam_gap, &kept, &gap);
            ramp = std::move(kept);
            const double h = (length - seam_gap) / length;
            pass_end_ratio = (1. - h) * start_ratio + h * end_ratio;
        } else {
            ramp = Polyline();
        }
    }
    if (!ramp.empty())
        ends.emplace_back(ramp, source, SlopeRatios{ 1., 1. - start_ratio }, SlopeRatios{ 1., 1. - pass_end_ratio });
}

void ExtrusionLoopSloped::clip_slope(double gap)
{
    Zintra::clip_end(ends, gap);
    if (!(2. * gap > 0.))
        return;
    double distance = 2. * gap;
    if (role() == ExtrusionRole::InnerWall) {
        double ramp_length = 0.;
        for (const ExtrusionPathSloped &path : starts)
            ramp_length += path.length();
        distance = 0.4 * ramp_length;
    }
    while (distance > 0. && !starts.empty()) {
        ExtrusionPathSloped &first  = starts.front();
        const double         length = first.length();
        if (distance < length) {
            first.polyline.reverse();
            first.polyline.trim_end(distance);
            first.polyline.reverse();
            return;
        }
        distance -= length;
        starts.erase(starts.begin());
    }
}

std::vector<const ExtrusionPath *> ExtrusionLoopSloped::get_all_paths() const
{
    std::vector<const ExtrusionPath *> out;
    out.reserve(starts.size() + paths.size() + ends.size());
    for (const ExtrusionPath &path : starts)
        out.push_back(&path);
    for (const ExtrusionPath &path : paths)
        out.push_back(&path);
    for (const ExtrusionPath &path : ends)
        out.push_back(&path);
    return out;
}

} // namespace Zintra
