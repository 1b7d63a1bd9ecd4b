#include "geometry/EnclosingCircle.hpp"

#include <cmath>

namespace Zintra {

std::pair<Vec2d, double> min_enclosing_circle(const Points &points, double tolerance)
{
    if (points.empty())
        return { Vec2d::Zero(), 0. };
    if (points.size() == 1)
        return { points.front().to_vec2d(), tolerance * tolerance };

    Vec2d  center;
    double radius2 = 0.;
    auto   inside  = [&](const Vec2d &p) { return (p - center).squaredNorm() < radius2; };
    // The circle about the centre through p, widened by the tolerance.
    auto through = [&](const Vec2d &new_center, const Vec2d &p) {
        center       = new_center;
        const double r = (p - center).norm() + tolerance;
        radius2      = r * r;
    };

    auto at = [&](size_t i) { return points[i].to_vec2d(); };
    through((at(0) + at(1)) * 0.5, at(0));
    for (size_t i = 2; i < points.size(); ++i) {
        const Vec2d pi = at(i);
        if (inside(pi))
            continue;
        through((at(0) + pi) * 0.5, at(0));
        for (size_t j = 1; j < i; ++j) {
            const Vec2d pj = at(j);
            if (inside(pj))
                continue;
            through((pi + pj) * 0.5, pi);
            for (size_t k = 0; k < j; ++k) {
                const Vec2d pk = at(k);
                if (!inside(pk))
                    through(circle_center_of_three(pi, pj, pk, tolerance), pi);
            }
        }
    }
    return { center, radius2 };
}

} // namespace Zintra
