#include "clipping/VariableOffset.hpp"

#include "clipping/ClipperDrivers.hpp"
#include "platform/Exception.hpp"

#include <algorithm>
#include <cmath>

namespace Zintra {

using ClipperLib::ClipPath;
using ClipperLib::ClipPaths;
using ClipperLib::WindingRule;

namespace {

struct Vec
{
    double x, y;
};

Vec normal(const Point &a, const Point &b)
{
    const double dx = double(b.x - a.x), dy = double(b.y - a.y);
    const double len = std::sqrt(dx * dx + dy * dy);
    return len == 0 ? Vec{ dy, -dx } : Vec{ dy / len, -dx / len };
}

double distance2(const Point &a, const Point &b)
{
    const double dx = double(b.x - a.x), dy = double(b.y - a.y);
    return dx * dx + dy * dy;
}

void emit(ClipPath &out, const Point &m, double x, double y)
{
    out.emplace_back(clipping::round_to_coord(double(m.x) + x), clipping::round_to_coord(double(m.y) + y));
}

enum class Direction { inward, outward };

// The contour's and the holes' clean-up runs of one direction.
ClipPaths clean_contour(Direction dir, const ClipPath &raw)
{
    return dir == Direction::inward ? clean_after_inward_offset(raw, ClipperLib::winding_negative, true)
                                    : clean_after_outward_offset(raw, ClipperLib::winding_positive, false);
}

ClipPaths clean_hole(Direction dir, const ClipPath &raw)
{
    return dir == Direction::inward ? clean_after_outward_offset(raw, ClipperLib::winding_negative, false)
                                    : clean_after_inward_offset(raw, ClipperLib::winding_positive, true);
}

// Contour and holes offset and cleaned; then the holes are subtracted into
// the requested solution (a path list or a tree).
template<class Solution>
bool offset_parts(Direction dir, const ExPolygon &expolygon, const std::vector<std::vector<float>> &deltas,
                  double miter_limit, ClipPaths &contours, Solution &solution)
{
    if (deltas.size() < expolygon.holes.size() + 1)
        throw InvalidArgument("variable offset: one distance list per contour and hole expected");
    contours = clean_contour(dir, offset_path_variable(expolygon.contour.points, deltas[0], miter_limit));
    ClipPaths holes;
    holes.reserve(expolygon.holes.size());
    for (size_t k = 0; k < expolygon.holes.size(); ++k)
        append_paths(holes, clean_hole(dir, offset_path_variable(expolygon.holes[k].points, deltas[k + 1], miter_limit)));
    if (holes.empty())
        return false;
    ClipperLib::Clipper clipper;
    clipper.add_paths(contours, ClipperLib::role_subject, true);
    clipper.add_paths(holes, ClipperLib::role_clip, true);
    clipper.execute(ClipperLib::clip_difference, solution, ClipperLib::winding_non_zero, ClipperLib::winding_non_zero);
    return true;
}

Polygons offset_to_polygons(Direction dir, const ExPolygon &expolygon, const std::vector<std::vector<float>> &deltas, double miter_limit)
{
    ClipPaths contours, difference;
    return paths_to_polygons(offset_parts(dir, expolygon, deltas, miter_limit, contours, difference) ? difference : contours);
}

ExPolygons offset_to_expolygons(Direction dir, const ExPolygon &expolygon, const std::vector<std::vector<float>> &deltas, double miter_limit)
{
    ClipPaths            contours;
    ClipperLib::PolyTree tree;
    if (offset_parts(dir, expolygon, deltas, miter_limit, contours, tree))
        return polytree_to_expolygons(tree);
    ExPolygons out;
    out.reserve(contours.size());
    for (ClipPath &path : contours)
        out.emplace_back(Polygon(std::move(path)));
    return out;
}

} // namespace

ClipPath offset_path_variable(const Points &points, const std::vector<float> &distances, double miter_limit)
{
    ClipPath out;
    if (distances.size() <= 2)
        return out;
    // The distances are read by point index.
    if (distances.size() < points.size())
        throw InvalidArgument("offset_path_variable: one distance per point expected");
    out.reserve(2 * points.size());
    const double lmin  = 0.005 * double(*std::max_element(distances.begin(), distances.end()));
    const double lmin2 = lmin * lmin;
    const double mlim  = miter_limit > 2 ? 2. / (miter_limit * miter_limit) : 0.5;

    size_t last = points.size();
    for (size_t i = points.size(); i-- > 1;)
        if (distance2(points[i], points[0]) > lmin2) {
            last = i;
            break;
        }
    if (last == points.size())
        return out;

    Vec    u   = normal(points[last], points[0]);
    size_t cur = 0;
    for (;;) {
        size_t j = cur + 1;
        while (j <= last && !(distance2(points[j], points[cur]) > lmin2))
            ++j;
        const bool   found = j <= last;
        const Point &next  = found ? points[j] : points[0];
        const size_t di    = found ? cur : last;

        const Vec    n = normal(points[cur], next);
        const double d = double(distances[di]);
        const double s = std::clamp(u.x * n.y - n.x * u.y, -1., 1.);
        const double c = u.x * n.x + u.y * n.y;
        const Point &m = points[cur];
        if (s * d <= -1) {
            // The corner folds back on the side the offset moves to.
            emit(out, m, d * u.x, d * u.y);
            out.push_back(m);
            emit(out, m, d * n.x, d * n.y);
        } else if (s * d < 1 && c > 0) {
            emit(out, m, d * u.x, d * u.y);
        } else if (1 + c >= mlim) {
            const double f = d / (1 + c);
            emit(out, m, (u.x + n.x) * f, (u.y + n.y) * f);
        } else {
            // The mitre would be too long: square the corner off symmetrically.
            const double q = std::tan(std::atan2(s, c) / 4);
            emit(out, m, d * (u.x - q * u.y), d * (u.y + q * u.x));
            emit(out, m, d * (n.x + q * n.y), d * (n.y - q * n.x));
        }
        if (di == last)
            return out;
        u   = n;
        cur = j;
    }
}

ClipPaths clean_after_inward_offset(const ClipPath &path, WindingRule fill, bool reverse)
{
    ClipPaths out;
    if (path.empty())
        return out;
    ClipperLib::Clipper clipper;
    clipper.add_path(path, ClipperLib::role_subject, true);
    clipper.add_path(frame_around(clipper.get_bounds(), fill == ClipperLib::winding_positive), ClipperLib::role_subject, true);
    clipper.set_reverse_output(reverse);
    clipper.execute(ClipperLib::clip_union, out, fill, fill);
    if (!out.empty())
        out.erase(out.begin());
    return out;
}

ClipPaths clean_after_outward_offset(const ClipPath &path, WindingRule fill, bool reverse)
{
    ClipPaths out;
    if (path.empty())
        return out;
    ClipperLib::Clipper clipper;
    clipper.add_path(path, ClipperLib::role_subject, true);
    clipper.set_reverse_output(reverse);
    clipper.execute(ClipperLib::clip_union, out, fill, fill);
    return out;
}

Polygons variable_offset_inward_polygons(const ExPolygon &expolygon, const std::vector<std::vector<float>> &deltas, double miter_limit)
{
    return offset_to_polygons(Direction::inward, expolygon, deltas, miter_limit);
}

ExPolygons variable_offset_inward_to_expolygons(const ExPolygon &expolygon, const std::vector<std::vector<float>> &deltas, double miter_limit)
{
    return offset_to_expolygons(Direction::inward, expolygon, deltas, miter_limit);
}

Polygons variable_offset_outward_polygons(const ExPolygon &expolygon, const std::vector<std::vector<float>> &deltas, double miter_limit)
{
    return offset_to_polygons(Direction::outward, expolygon, deltas, miter_limit);
}

ExPolygons variable_offset_outward_to_expolygons(const ExPolygon &expolygon, const std::vector<std::vector<float>> &deltas, double miter_limit)
{
    return offset_to_expolygons(Direction::outward, expolygon, deltas, miter_limit);
}

} // namespace Zintra
