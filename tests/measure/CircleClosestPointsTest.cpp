#include "measure/CircleClosestPoints.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

using namespace Zintra;
using namespace Zintra::Measure;

namespace {

struct Parametrized
{
    Circle3d c;
    Vec3d    u, v;
    explicit Parametrized(const Circle3d &circle) : c(circle)
    {
        const auto basis = orthonormal_basis(c.normal);
        u = basis[0];
        v = basis[1];
    }
    Vec3d at(double angle) const { return c.center + c.radius * (std::cos(angle) * u + std::sin(angle) * v); }
};

// Dense search over both circles, refined locally by coordinate descent.
double brute_force_distance(const Circle3d &circle_a, const Circle3d &circle_b)
{
    const Parametrized a(circle_a), b(circle_b);
    const auto point_on = [](const Parametrized &p, double angle) { return p.at(angle); };
    double best = 1e300, best_s = 0., best_t = 0.;
    const int n = 360;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double s = 2. * std::numbers::pi * i / n, t = 2. * std::numbers::pi * j / n;
            const double d = (point_on(a, s) - point_on(b, t)).norm();
            if (d < best) {
                best = d;
                best_s = s;
                best_t = t;
            }
        }
    for (double step = 2. * std::numbers::pi / n; step > 1e-12; step *= 0.5)
        for (bool improved = true; improved;) {
            improved = false;
            for (const auto &[ds, dt] : {std::pair{step, 0.}, {-step, 0.}, {0., step}, {0., -step}}) {
                const double d = (point_on(a, best_s + ds) - point_on(b, best_t + dt)).norm();
                if (d < best) {
                    best = d;
                    best_s += ds;
                    best_t += dt;
                    improved = true;
                }
            }
        }
    return best;
}

} // namespace

TEST(CircleClosestPoints, ParallelPlaneCases)
{
    const Vec3d z = Vec3d::UnitZ();
    struct Case { Circle3d a, b; double distance; };
    for (const Case &c : {Case{{{0, 0, 0}, 1, z}, {{5, 0, 0}, 1, z}, 3.},
                          Case{{{0, 0, 0}, 1, z}, {{0, 0, 0}, 3, z}, 2.},
                          Case{{{0, 0, 0}, 3, z}, {{0, 0, 0}, 1, z}, 2.},
                          Case{{{0, 0, 0}, 2, z}, {{1, 0, 1}, 2, z}, std::sqrt(2.)}}) {
        const CirclesClosestPoints r = closest_points_of_circles(c.a, c.b);
        EXPECT_NEAR(std::sqrt(r.squared_distance), c.distance, 1e-12);
        EXPECT_NEAR((r.on_first - r.on_second).norm(), c.distance, 1e-12);
    }
    // Separated circles meet on the line of the centres; concentric ones along the orthogonal vector.
    const CirclesClosestPoints apart = closest_points_of_circles({{0, 0, 0}, 1, z}, {{5, 0, 0}, 1, z});
    EXPECT_TRUE(apart.on_first.isApprox(Vec3d(1, 0, 0)));
    EXPECT_TRUE(apart.on_second.isApprox(Vec3d(4, 0, 0)));
    const CirclesClosestPoints nested = closest_points_of_circles({{0, 0, 0}, 1, z}, {{0, 0, 0}, 3, z});
    EXPECT_TRUE(nested.on_first.isApprox(orthogonal_unit_vector(z)));
    EXPECT_TRUE(nested.on_second.isApprox(3. * orthogonal_unit_vector(z)));
}

TEST(CircleClosestPoints, CrossingCirclesTouch)
{
    const CirclesClosestPoints r =
        closest_points_of_circles({{0, 0, 0}, 1, Vec3d::UnitZ()}, {{0, 0, 0}, 1, Vec3d::UnitX()});
    EXPECT_NEAR(r.squared_distance, 0., 1e-12);
}

TEST(CircleClosestPoints, RandomPairsMatchADenseSearch)
{
    std::mt19937                           rng(11);
    std::uniform_real_distribution<double> coord(-3., 3.), radius(0.2, 2.);
    const auto random_unit = [&] { return Vec3d(coord(rng), coord(rng), coord(rng)).normalized(); };
    for (int trial = 0; trial < 200; ++trial) {
        const Circle3d a{{coord(rng), coord(rng), coord(rng)}, radius(rng), random_unit()};
        const Circle3d b{{coord(rng), coord(rng), coord(rng)}, radius(rng), random_unit()};
        if (std::abs(std::abs(a.normal.dot(b.normal)) - 1.) < 0.01)
            continue;
        const CirclesClosestPoints r = closest_points_of_circles(a, b);
        ASSERT_TRUE(std::isfinite(r.squared_distance));
        EXPECT_NEAR(std::sqrt(r.squared_distance), brute_force_distance(a, b), 1e-6) << trial;
        EXPECT_NEAR((r.on_first - a.center).norm(), a.radius, 1e-9);
        EXPECT_NEAR((r.on_second - b.center).norm(), b.radius, 1e-9);
    }
}

TEST(CircleClosestPoints, PolynomialRootsAndBasis)
{
    const double x2_minus_2[] = {-2., 0., 1.};
    const std::vector<double> roots = find_polynomial_roots(2, x2_minus_2, 128);
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_NEAR(roots[0], -std::sqrt(2.), 1e-12);
    EXPECT_NEAR(roots[1], std::sqrt(2.), 1e-12);
    const double zero[] = {0., 0., 0.}, constant[] = {3., 0.};
    EXPECT_EQ(find_polynomial_roots(2, zero, 128), std::vector<double>{0.});
    EXPECT_TRUE(find_polynomial_roots(1, constant, 128).empty());
    const double cubic[] = {-6., 11., -6., 1.}; // (x-1)(x-2)(x-3)
    const std::vector<double> three = find_polynomial_roots(3, cubic, 128);
    ASSERT_EQ(three.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(three[i], i + 1., 1e-9);

    for (const Vec3d &v : {Vec3d(0, 0, 2), Vec3d(1, -3, 0.5), Vec3d(-4, 1, 1)}) {
        const auto [u, w, n] = orthonormal_basis(v);
        EXPECT_NEAR(u.dot(w), 0., 1e-12);
        EXPECT_NEAR(u.dot(n), 0., 1e-12);
        EXPECT_NEAR(w.norm(), 1., 1e-12);
        EXPECT_NEAR(orthogonal_unit_vector(v).dot(v), 0., 1e-12);
    }
    EXPECT_TRUE(orthogonal_unit_vector(Vec3d(0, 0, 1)).isApprox(Vec3d(-1, 0, 0)));
}
