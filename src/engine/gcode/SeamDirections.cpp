#include "gcode/SeamDirections.hpp"

#include <cmath>

namespace Zintra {

namespace {

constexpr float two_pi = 6.2831855f;

Vec3f from_angle(float u, float d, float z)
{
    const float angle = two_pi * u;
    return {d * std::cos(angle), d * std::sin(angle), z};
}

Vec3f normalized_if_positive(const Vec3f &v)
{
    const float length = v.norm();
    return length > 0.f ? Vec3f(v / length) : v;
}

} // namespace

Vec3f uniform_hemisphere_direction(float u, float v)
{
    return from_angle(u, 2.f * std::sqrt(v - v * v), std::abs(1.f - 2.f * v));
}

Vec3f uniform_sphere_direction(float u, float v)
{
    return from_angle(u, 2.f * std::sqrt(v - v * v), 1.f - 2.f * v);
}

Vec3f power_cosine_hemisphere_direction(float u, float v, float exponent)
{
    const float z = std::pow(v, 1.f / (exponent + 1.f));
    return from_angle(u, std::sqrt(1.f - z * z), z);
}

Matrix3f local_frame_from_normal(const Vec3f &normal)
{
    const Vec3f n = normalized_if_positive(normal);
    const Vec3f h = std::abs(n.x()) > 0.99f ? Vec3f(0, 1, 0) : Vec3f(1, 0, 0);
    const Vec3f t = normalized_if_positive(n.cross(h));
    const Vec3f s = t.cross(n);
    Matrix3f frame;
    frame.col(0) = s;
    frame.col(1) = t;
    frame.col(2) = n;
    return frame;
}

} // namespace Zintra
