#include "print/ResinInputChanges.hpp"

#include <algorithm>
#include <cmath>

namespace Zintra {

namespace {

constexpr float size_tolerance = 1e-4f;

template<class T, class Same>
bool lists_differ(const std::vector<T> &a, const std::vector<T> &b, Same same)
{
    return !std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

} // namespace

bool same_support_point(const SlaSupportPoint &a, const SlaSupportPoint &b)
{
    return a.pos == b.pos && std::abs(a.head_front_radius - b.head_front_radius) < size_tolerance && a.is_new_island == b.is_new_island;
}

bool same_drain_hole(const SlaDrainHole &a, const SlaDrainHole &b)
{
    return a.pos == b.pos && a.normal == b.normal && std::abs(double(a.radius) - double(b.radius)) < double(size_tolerance) &&
           std::abs(double(a.height) - double(b.height)) < double(size_tolerance);
}

bool support_points_differ(const std::vector<SlaSupportPoint> &a, const std::vector<SlaSupportPoint> &b)
{
    return lists_differ(a, b, same_support_point);
}

bool drain_holes_differ(const std::vector<SlaDrainHole> &a, const std::vector<SlaDrainHole> &b)
{
    return lists_differ(a, b, same_drain_hole);
}

} // namespace Zintra
