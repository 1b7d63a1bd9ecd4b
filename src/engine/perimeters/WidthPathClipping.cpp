#include "perimeters/WidthPathClipping.hpp"

#include <cmath>
#include <limits>

namespace Zintra {

using ClipperLib_Z::ClipPath;
using ClipperLib_Z::ClipPaths;
using ClipperLib_Z::ClipPoint;

namespace {

double squared_norm3(const ClipPoint &a, const ClipPoint &b)
{
    const double dx = double(a.x - b.x), dy = double(a.y - b.y), dz = double(a.z - b.z);
    return dx * dx + dy * dy + dz * dz;
}

// The width at p from the subject segment whose clamped projection is nearest.
int64_t width_from_subject(const ClipPoint &p, const ClipPath &subject)
{
    double  best = std::numeric_limits<double>::max();
    int64_t width = 0;
    for (size_t i = 1; i < subject.size(); ++i) {
        const ClipPoint &a = subject[i - 1], &b = subject[i];
        const double     dx = double(b.x - a.x), dy = double(b.y - a.y);
        const double     length2 = dx * dx + dy * dy;
        double           t = length2 > 0. ? (double(p.x - a.x) * dx + double(p.y - a.y) * dy) / length2 : 0.;
        t = std::clamp(t, 0., 1.);
        const double cx = double(a.x) + t * dx, cy = double(a.y) + t * dy;
        const double d2 = (cx - double(p.x)) * (cx - double(p.x)) + (cy - double(p.y)) * (cy - double(p.y));
        if (d2 < best) {
            best = d2;
            const double along = length2 > 0. ? std::sqrt(((cx - double(a.x)) * (cx - double(a.x)) +
                                                           (cy - double(a.y)) * (cy - double(a.y))) / length2)
                                              : 0.;
            width = a.z + int64_t(double(b.z - a.z) * along);
        }
    }
    return width;
}

} // namespace

void interpolate_width_at_intersection(const ClipPoint &e1_bottom, const ClipPoint &e1_top, const ClipPoint &e2_bottom,
                                       const ClipPoint &e2_top, ClipPoint &pt)
{
    const bool       first = e1_bottom.z > 0 || e1_top.z > 0;
    const ClipPoint &p0 = first ? e1_bottom : e2_bottom;
    const ClipPoint &p1 = first ? e1_top : e2_top;
    const double     length2 = squared_norm3(p1, p0);
    const double     t = length2 > 0. ? std::sqrt(squared_norm3(pt, p0) / length2) : 0.;
    pt.z = p0.z + int64_t(t * double(p1.z - p0.z));
}

ClipPaths clip_width_path(const ClipPath &subject, const ClipPaths &clip, ClipperLib_Z::ClipOperation clip_type)
{
    ClipperLib_Z::Clipper clipper;
    clipper.z_fill = interpolate_width_at_intersection;
    clipper.add_path(subject, ClipperLib_Z::role_subject, false);
    clipper.add_paths(clip, ClipperLib_Z::role_clip, true);
    ClipperLib_Z::PolyTree tree;
    clipper.execute(clip_type, tree, ClipperLib_Z::winding_non_zero, ClipperLib_Z::winding_non_zero);
    ClipPaths pieces;
    ClipperLib_Z::open_paths_from_tree(tree, pieces);
    if (subject.size() > 2)
        for (ClipPath &piece : pieces)
            for (ClipPoint &p : piece)
                if (p.z == 0)
                    p.z = width_from_subject(p, subject);
    return pieces;
}

} // namespace Zintra
