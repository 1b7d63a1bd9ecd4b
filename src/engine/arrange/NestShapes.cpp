#include "arrange/NestShapes.hpp"

namespace Zintra::arrangement::libnest2d {

Box points_box(const Points &points)
{
    Box box;
    for (const Point &p : points) {
        box.minc = cwise_min(box.minc, p);
        box.maxc = cwise_max(box.maxc, p);
    }
    box.defined = !points.empty();
    return box;
}

Box merged(const Box &a, const Box &b)
{
    return Box(cwise_min(a.minc, b.minc), cwise_max(a.maxc, b.maxc));
}

} // namespace Zintra::arrangement::libnest2d
