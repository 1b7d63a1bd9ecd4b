#include "mesh/MeshPrimitives.hpp"

#include <cmath>
#include <numbers>

namespace Zintra {

namespace {

constexpr double PI = std::numbers::pi;

bool usable_step(double step) { return std::isfinite(step) && step > 0.; }

// The point (0, length) turned counter-clockwise by angle about the z axis.
Vec3f rotated(float angle, float length, float z)
{
    return Vec3f(-length * std::sin(angle), length * std::cos(angle), z);
}

void add_face(indexed_triangle_set &its, int a, int b, int c) { its.indices.emplace_back(a, b, c); }

// Cylinder-like ring of n steps whose top points lie at top_ratio of the radius.
indexed_triangle_set make_ring_solid(double r, double h, double fa, float top_ratio)
{
    indexed_triangle_set its;
    if (!usable_step(fa))
        return its;
    const size_t n = size_t(std::ceil(2. * PI / fa));
    const double step = 2. * PI / double(n);
    const float rf = float(r), hf = float(h);
    its.vertices.reserve(2 * n + 2);
    its.indices.reserve(4 * n);
    its.vertices.emplace_back(0.f, 0.f, 0.f);
    its.vertices.emplace_back(0.f, 0.f, hf);
    for (size_t i = 0; i < n; ++i) {
        const float theta = float(double(i) * step);
        its.vertices.push_back(rotated(theta, rf, 0.f));
        its.vertices.push_back(rotated(theta, top_ratio * rf, hf));
        if (i >= 1) {
            const int id = int(its.vertices.size()) - 1;
            add_face(its, 0, id - 1, id - 3);
            add_face(its, id, 1, id - 2);
            add_face(its, id, id - 2, id - 3);
            add_face(its, id, id - 3, id - 1);
        }
    }
    const int id = int(its.vertices.size()) - 1;
    add_face(its, 0, 2, id - 1);
    add_face(its, 3, 1, id);
    add_face(its, id, 2, 3);
    add_face(its, id, id - 1, 2);
    return its;
}

} // namespace

indexed_triangle_set its_make_cube(double xd, double yd, double zd)
{
    const float x = float(xd), y = float(yd), z = float(zd);
    return indexed_triangle_set(
        {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}, {0, 4, 7}, {0, 7, 1}, {1, 7, 6}, {1, 6, 2}, {2, 6, 5}, {2, 5, 3}, {4, 0, 3}, {4, 3, 5}},
        {{x, y, 0}, {x, 0, 0}, {0, 0, 0}, {0, y, 0}, {x, y, z}, {0, y, z}, {0, 0, z}, {x, 0, z}});
}

indexed_triangle_set its_make_cone(double r, double h, double fa)
{
    indexed_triangle_set its;
    if (!usable_step(fa))
        return its;
    its.vertices.emplace_back(0.f, 0.f, 0.f);
    its.vertices.emplace_back(0.f, 0.f, float(h));
    for (double angle = 0.; angle < 2. * PI; angle += fa) {
        its.vertices.emplace_back(float(r * std::cos(angle)), float(r * std::sin(angle)), 0.f);
        if (its.vertices.size() > 3) {
            const int l = int(its.vertices.size()) - 1, f = l - 1;
            add_face(its, 0, l, f);
            add_face(its, 1, f, l);
        }
    }
    const int l = int(its.vertices.size()) - 1;
    add_face(its, 0, 2, l);
    add_face(its, 1, l, 2);
    return its;
}

indexed_triangle_set its_make_cylinder(double r, double h, double fa) { return make_ring_solid(r, h, fa, 1.f); }

indexed_triangle_set its_make_frustum(double r, double h, double fa) { return make_ring_solid(r, h, fa, 0.5f); }

indexed_triangle_set its_make_bipyramid(double r, double h, int n)
{
    indexed_triangle_set its;
    if (n <= 0)
        return its;
    const float step = float(2. * PI / n);
    const float quarter = float(PI / 2.);
    const double phi[3] = {PI / 2., PI / 2. - double(quarter), PI / 2. - 2. * double(quarter)};
    its.vertices.emplace_back(float(r * std::cos(phi[0])), 0.f, float(h * std::sin(phi[0])));
    for (int j = 0; j < n; ++j) {
        const double theta = double(j) * double(step) + PI / 4.;
        its.vertices.emplace_back(float(r * std::cos(phi[1]) * std::cos(theta)), float(r * std::cos(phi[1]) * std::sin(theta)),
                                  float(r * std::sin(phi[1])));
    }
    its.vertices.emplace_back(float(r * std::cos(phi[2])), 0.f, float(h * std::sin(phi[2])));
    for (int k = 1; k <= n; ++k)
        add_face(its, 0, k, k == n ? 1 : k + 1);
    for (int k = 1; k <= n; ++k)
        add_face(its, k, n + 1, k == n ? 1 : k + 1);
    return its;
}

indexed_triangle_set its_make_snap_pin(double r, double h, float space_proportion, float bulge_proportion)
{
    indexed_triangle_set its;
    const float R = float(r), H = float(h);
    const float s       = R * space_proportion;
    const float b_angle = std::acos(s / R);
    const float t_angle = std::acos(s / (0.5f * R));
    const float b_step = b_angle / 10.f, t_step = t_angle / 10.f;
    const float m = (1.f + bulge_proportion) * R;
    const float f = (R - m) / m;
    auto bulge_radius = [&](float theta) {
        const float sin_theta = std::sin(theta);
        return std::sqrt(R * R / ((1.f / ((1.f - f) * (1.f - f)) - 1.f) * sin_theta * sin_theta + 1.f));
    };
    auto add_side = [&](float beta, float tau) {
        its.vertices.push_back(rotated(beta, R, 0.f));
        its.vertices.push_back(rotated(beta, bulge_radius(beta), H / 2.f));
        its.vertices.push_back(rotated(tau, 0.5f * R, H));
        return int(its.vertices.size()) - 1;
    };
    auto half_shell = [&](float c, float rho) {
        const int q = int(its.vertices.size());
        its.vertices.emplace_back(c, 0.f, 0.f);
        its.vertices.emplace_back(c, 0.f, H);
        float beta = rho - b_angle, tau = rho - t_angle;
        const float stop = rho + b_angle;
        int id = add_side(beta, tau);
        add_face(its, q, id - 2, id - 1);
        add_face(its, q, id - 1, id);
        add_face(its, q, id, q + 1);
        // Twenty steps reach the stop angle; the count bounds the loop should
        // rounding ever miss it.
        for (int steps = 0; steps < 20 && std::abs(double(beta) - double(stop)) >= 0.0001; ++steps) {
            beta += b_step;
            tau += t_step;
            id = add_side(beta, tau);
            add_face(its, q, id - 2, id - 5);
            add_face(its, id - 2, id - 1, id - 5);
            add_face(its, id - 1, id - 4, id - 5);
            add_face(its, id - 4, id - 1, id);
            add_face(its, id, id - 3, id - 4);
            add_face(its, id, q + 1, id - 3);
        }
        add_face(its, q, q + 1, id);
        add_face(its, q, id, id - 1);
        add_face(its, q, id - 1, id - 2);
    };
    half_shell(-s, float(PI / 2.));
    half_shell(s, float(3. * PI / 2.));
    return its;
}

indexed_triangle_set its_make_sphere(double r, double fa)
{
    indexed_triangle_set its;
    if (!usable_step(fa))
        return its;
    const int n = int(std::ceil(2. * PI / fa)), s = int(std::ceil(PI / fa));
    const float sector_step = float(2. * PI / n), stack_step = float(PI / s);
    for (int i = 0; i <= s; ++i) {
        const double phi = PI / 2. - double(i) * double(stack_step);
        const double xy = r * std::cos(phi), z = r * std::sin(phi);
        if (i == 0 || i == s)
            its.vertices.emplace_back(float(xy), 0.f, float(z));
        else
            for (int j = 0; j < n; ++j) {
                const double theta = double(j) * double(sector_step);
                its.vertices.emplace_back(float(xy * std::cos(theta)), float(xy * std::sin(theta)), float(z));
            }
    }
    for (int i = 0; i < s; ++i) {
        int k1 = i == 0 ? 0 : 1 + (i - 1) * n;
        int k2 = 1 + i * n;
        const int k1_first = k1, k2_first = k2;
        for (int j = 0; j < n; ++j) {
            int k1_next = k1, k2_next = k2;
            if (i != 0) {
                k1_next = j + 1 == n ? k1_first : k1 + 1;
                add_face(its, k1, k2, k1_next);
            }
            if (i + 1 != s) {
                k2_next = j + 1 == n ? k2_first : k2 + 1;
                add_face(its, k1_next, k2, k2_next);
            }
            k1 = k1_next;
            k2 = k2_next;
        }
    }
    return its;
}

} // namespace Zintra
