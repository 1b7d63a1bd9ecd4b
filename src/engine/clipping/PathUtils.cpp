#include "clipping/PathUtils.hpp"

namespace Zintra::ClipperLib {

double area(const ClipPath &path)
{
    const size_t n = path.size();
    if (n < 3)
        return 0.;
    double sum = 0.;
    for (size_t i = 0, j = n - 1; i < n; j = i++)
        sum += (double(path[j].x) + double(path[i].x)) * (double(path[j].y) - double(path[i].y));
    return -sum * 0.5;
}

int point_in_polygon(const ClipPoint &pt, const ClipPath &path)
{
    const size_t n = path.size();
    if (n < 3)
        return 0;
    int       result = 0;
    ClipPoint ip     = path[0];
    for (size_t i = 1; i <= n; ++i) {
        const ClipPoint &np = i == n ? path[0] : path[i];
        if (np.y == pt.y && (np.x == pt.x || (ip.y == pt.y && ((np.x > pt.x) == (ip.x < pt.x)))))
            return -1;
        if ((ip.y < pt.y) != (np.y < pt.y)) {
            const bool ip_right = ip.x >= pt.x;
            const bool np_right = np.x > pt.x;
            if (ip_right && np_right) {
                result = 1 - result;
            } else if (ip_right != np_right) {
                const double d = double(ip.x - pt.x) * double(np.y - pt.y) - double(np.x - pt.x) * double(ip.y - pt.y);
                if (d == 0.)
                    return -1;
                if ((d > 0.) == (np.y > ip.y))
                    result = 1 - result;
            }
        }
        ip = np;
    }
    return result;
}

} // namespace Zintra::ClipperLib
