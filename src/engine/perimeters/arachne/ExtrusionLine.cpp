#include "perimeters/arachne/ExtrusionLine.hpp"

#include "geometry/Line.hpp"
#include "perimeters/arachne/IntegerVectors.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace Zintra::Arachne {

int64_t ExtrusionLine::length() const
{
    int64_t total = 0;
    for (size_t i = 1; i < junctions.size(); ++i)
        total += truncated_distance(junctions[i - 1].position, junctions[i].position);
    if (is_closed && junctions.size() > 1)
        total += truncated_distance(junctions.back().position, junctions.front().position);
    return total;
}

double ExtrusionLine::area() const
{
    if (junctions.size() < 3)
        return 0.;
    double twice = 0.;
    const Point *previous = &junctions.back().position;
    for (const ExtrusionJunction &j : junctions) {
        twice += double(previous->x) * double(j.position.y) - double(j.position.x) * double(previous->y);
        previous = &j.position;
    }
    return twice / 2.;
}

bool ExtrusionLine::is_outline() const { return is_closed && area() < 0.; }

double distance_to_line_squared(const Point &p, const Point &a, const Point &b)
{
    const double dx = double(b.x - a.x), dy = double(b.y - a.y);
    const double ex = double(p.x - a.x), ey = double(p.y - a.y);
    const double c  = dx * dx + dy * dy;
    if (c == 0.)
        return ex * ex + ey * ey;
    const double t = (ex * dx + ey * dy) / c;
    const double qx = t * dx - ex, qy = t * dy - ey;
    return qx * qx + qy * qy;
}

int64_t extrusionAreaDeviation(const ExtrusionJunction &a, const ExtrusionJunction &b, const ExtrusionJunction &c,
                               int64_t *weighted_average_width)
{
    const int64_t ab    = truncated_distance(a.position, b.position);
    const int64_t bc    = truncated_distance(b.position, c.position);
    const int64_t delta = std::max(std::abs(a.width - b.width), std::abs(b.width - c.width));
    if (delta <= 1) {
        if (weighted_average_width)
            *weighted_average_width = a.width;
        return delta * std::min(ab, bc);
    }
    const int64_t w_ab  = (a.width + b.width) / 2;
    const int64_t w_bc  = (b.width + c.width) / 2;
    const int64_t total = ab * w_ab + bc * w_bc;
    // Coinciding junctions carry no area, whatever their widths.
    const int64_t width = ab + bc == 0 ? 0 : total / (ab + bc);
    if (weighted_average_width)
        *weighted_average_width = width;
    const int64_t ac = truncated_distance(a.position, c.position);
    return std::abs(total - ac * width);
}

void ExtrusionLine::simplifyJunctions(int64_t smallest_segment_sq, int64_t allowed_error_sq, int64_t max_area_deviation)
{
    const size_t n = junctions.size();
    if (is_closed ? n <= 3 : n <= 2)
        return;
    // Segments shorter than this always go, and vertices closer than this to
    // the line through their neighbours are dropped when the volume allows.
    const int64_t min_segment_sq = int64_t(0.025 / mm_per_unit);
    const int64_t min_height_sq  = int64_t(0.001 / mm_per_unit);

    ExtrusionJunctions out;
    out.reserve(n);
    out.push_back(junctions.front());
    ExtrusionJunction previous          = junctions.front();
    ExtrusionJunction previous_previous = is_closed ? junctions[n - 2] : junctions.front();
    int64_t           accumulated       = cross(previous.position, junctions[1].position);

    const size_t last = is_closed ? n - 1 : n - 2;
    for (size_t i = 1; i <= last; ++i) {
        const ExtrusionJunction current = i == n - 1 ? out.front() : junctions[i];
        if (is_closed && out.size() + (n - i) <= 3) {
            out.push_back(current);
            continue;
        }
        const ExtrusionJunction &next = is_closed && i + 2 >= n ? out[i + 2 - n] : junctions[i + 1];

        const int64_t r = cross(current.position, next.position);
        accumulated += r;
        const int64_t k  = cross(next.position, previous.position);
        const int64_t l  = length_squared(current.position - previous.position);
        if (l < min_segment_sq)
            continue;
        const int64_t base = length_squared(next.position - previous.position);
        if (base == 0)
            continue;
        const double  area_2 = double(accumulated + k);
        const int64_t height = int64_t(area_2 * area_2 / double(base));
        if (height <= min_height_sq &&
            std::sqrt(distance_to_line_squared(current.position, previous.position, next.position)) <= 1000.0 &&
            extrusionAreaDeviation(previous, current, next) <= max_area_deviation)
            continue;
        if (l < smallest_segment_sq && height <= allowed_error_sq) {
            if (length_squared(current.position - next.position) <= 4 * smallest_segment_sq)
                continue;
            Point crossing;
            if (Line(previous_previous.position, previous.position)
                    .intersection_infinite(Line(current.position, next.position), &crossing) &&
                distance_to_line_squared(crossing, previous.position, current.position) <= double(allowed_error_sq) &&
                length_squared(crossing - previous.position) <= smallest_segment_sq &&
                length_squared(crossing - current.position) <= smallest_segment_sq) {
                const ExtrusionJunction corner(crossing, current.width, current.wall_index);
                if (!out.empty()) {
                    out.pop_back();
                    previous = previous_previous;
                }
                accumulated       = r;
                previous_previous = previous;
                previous          = corner;
                out.push_back(corner);
                continue;
            }
        }
        accumulated       = r;
        previous_previous = previous;
        previous          = current;
        out.push_back(current);
    }
    if (is_closed)
        out.front().position = out.back().position;
    else
        out.push_back(junctions.back());
    junctions = std::move(out);
}

ThickPolyline as_thick_polyline(const ExtrusionLine &line)
{
    assert(line.size() >= 2);
    ThickPolyline out;
    out.points.reserve(line.size());
    out.widths.reserve(2 * (line.size() - 1));
    for (const ExtrusionJunction &j : line.junctions)
        out.points.push_back(j.position);
    for (size_t k = 1; k < line.size(); ++k) {
        out.widths.push_back(double(line.junctions[k - 1].width));
        out.widths.push_back(double(line.junctions[k].width));
    }
    return out;
}

coord_t min_junction_width(const ExtrusionJunctions &junctions)
{
    coord_t width = std::numeric_limits<coord_t>::max();
    for (const ExtrusionJunction &j : junctions)
        width = std::min(width, j.width);
    return width;
}

} // namespace Zintra::Arachne
