#include "measure/CircleClosestPoints.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Zintra::Measure {

namespace {

// Coefficients lowest degree first.
using Polynomial = std::vector<double>;

void drop_leading_zeros(Polynomial &p)
{
    while (p.size() > 1 && p.back() == 0.)
        p.pop_back();
}

Polynomial operator+(const Polynomial &a, const Polynomial &b)
{
    Polynomial r(std::max(a.size(), b.size()), 0.);
    for (size_t i = 0; i < a.size(); ++i)
        r[i] += a[i];
    for (size_t i = 0; i < b.size(); ++i)
        r[i] += b[i];
    drop_leading_zeros(r);
    return r;
}

Polynomial operator*(double s, Polynomial p)
{
    for (double &c : p)
        c *= s;
    return p;
}

Polynomial operator-(const Polynomial &a, const Polynomial &b) { return a + (-1.) * b; }

Polynomial operator*(const Polynomial &a, const Polynomial &b)
{
    Polynomial r(a.size() + b.size() - 1, 0.);
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j)
            r[i + j] += a[i] * b[j];
    return r;
}

double evaluate(const double *c, int degree, double x)
{
    double v = c[degree];
    for (int i = degree - 1; i >= 0; --i)
        v = v * x + c[i];
    return v;
}

double evaluate(const Polynomial &p, double x) { return evaluate(p.data(), int(p.size()) - 1, x); }

bool bisect(const double *c, int degree, double a, double b, int max_iterations, double &root)
{
    double fa = evaluate(c, degree, a);
    if (fa == 0.) {
        root = a;
        return true;
    }
    const double fb = evaluate(c, degree, b);
    if (fb == 0.) {
        root = b;
        return true;
    }
    if (fa * fb > 0. || a >= b)
        return false;
    double m = a;
    for (int i = 0; i < max_iterations; ++i) {
        m = 0.5 * (a + b);
        if (m == a || m == b)
            break;
        const double fm = evaluate(c, degree, m);
        if (fm == 0.)
            break;
        if ((fm < 0.) != (fa < 0.))
            b = m;
        else {
            a  = m;
            fa = fm;
        }
    }
    root = m;
    return true;
}

// Roots of a polynomial without leading zeros within [lo, hi].
std::vector<double> roots_in(const double *c, int degree, double lo, double hi, int max_iterations)
{
    if (degree == 1) {
        double root;
        if (c[1] != 0.)
            root = -c[0] / c[1];
        else if (c[0] == 0.)
            root = 0.;
        else
            return {};
        return root >= lo && root <= hi ? std::vector<double>{root} : std::vector<double>{};
    }
    std::vector<double> derivative(size_t(degree), 0.);
    for (int i = 0; i < degree; ++i)
        derivative[i] = c[i + 1] * double(i + 1) / double(degree);
    const std::vector<double> turns = roots_in(derivative.data(), degree - 1, lo, hi, max_iterations);
    std::vector<double> bounds{lo};
    bounds.insert(bounds.end(), turns.begin(), turns.end());
    bounds.push_back(hi);
    std::vector<double> roots;
    for (size_t i = 0; i + 1 < bounds.size(); ++i) {
        double root;
        if (bisect(c, degree, bounds[i], bounds[i + 1], max_iterations, root))
            roots.push_back(root);
    }
    return roots;
}

struct CosineSine
{
    double c, s;
};

void add_cosine_pairs(double c, std::vector<CosineSine> &pairs)
{
    const double s = std::sqrt(std::max(1. - c * c, 0.));
    pairs.push_back({c, s});
    if (s != 0.)
        pairs.push_back({c, -s});
}

// Distinct roots in [-1, 1], ascending.
std::vector<double> unit_roots(const Polynomial &p)
{
    std::vector<double> roots = find_polynomial_roots(int(p.size()) - 1, p.data(), 128);
    std::sort(roots.begin(), roots.end());
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    std::erase_if(roots, [](double r) { return std::abs(r) > 1.; });
    return roots;
}

CirclesClosestPoints candidate(const Circle3d &c0, double r1, const Vec3d &D, const Vec3d &U1, const Vec3d &V1,
                               double c, double s)
{
    const Vec3d  delta = D + r1 * (c * U1 + s * V1);
    const double h     = c0.normal.dot(delta);
    const double L     = c0.normal.cross(delta).norm();
    CirclesClosestPoints out;
    out.on_second = c0.center + delta;
    if (L > 0.) {
        out.squared_distance = (L - c0.radius) * (L - c0.radius) + h * h;
        out.on_first         = c0.center + c0.radius * (delta - h * c0.normal).normalized();
    } else {
        const Vec3d w        = c0.radius * orthogonal_unit_vector(c0.normal);
        out.squared_distance = (delta - w).squaredNorm();
        out.on_first         = c0.center + w;
    }
    return out;
}

CirclesClosestPoints closest_in_parallel_planes(const Circle3d &c0, const Circle3d &c1)
{
    const Vec3d  D  = c1.center - c0.center;
    const double h  = c0.normal.dot(D);
    const Vec3d  P  = D - h * c0.normal;
    const double d  = P.norm();
    Vec3d        U  = d > 0. ? Vec3d(P / d) : P;
    const double r0 = c0.radius, r1 = c1.radius;
    CirclesClosestPoints out;
    double               distance;
    if (d - r1 >= r0) {
        distance      = d - r1 - r0;
        out.on_first  = c0.center + r0 * U;
        out.on_second = c1.center - r1 * U;
    } else if (d + r1 <= r0) {
        distance = r0 - (d + r1);
        if (!(d > 0.))
            U = orthogonal_unit_vector(c0.normal);
        out.on_first  = c0.center + r0 * U;
        out.on_second = c1.center + r1 * U;
    } else if (d - r1 <= -r0) {
        distance = -r0 - (d - r1);
        if (d > 0.) {
            out.on_first  = c0.center - r0 * U;
            out.on_second = c1.center - r1 * U;
        } else {
            U             = orthogonal_unit_vector(c0.normal);
            out.on_first  = c0.center + r0 * U;
            out.on_second = c1.center + r1 * U;
        }
    } else {
        out.on_first         = c0.center;
        out.on_second        = c1.center;
        out.squared_distance = D.squaredNorm();
        return out;
    }
    out.squared_distance = distance * distance + h * h;
    return out;
}

} // namespace

Vec3d orthogonal_unit_vector(const Vec3d &v)
{
    int i = 0;
    for (int k = 1; k < 3; ++k)
        if (std::abs(v[k]) > std::abs(v[i]))
            i = k;
    const int j = (i + 1) % 3;
    Vec3d     r = Vec3d::Zero();
    r[i]        = v[j];
    r[j]        = -v[i];
    return r.normalized();
}

std::array<Vec3d, 3> orthonormal_basis(const Vec3d &v)
{
    const Vec3d n = v.squaredNorm() > 0. ? Vec3d(v.normalized()) : v;
    int         i = 0;
    for (int k = 1; k < 3; ++k)
        if (std::abs(n[k]) > std::abs(n[i]))
            i = k;
    const Vec3d first = i == 0   ? Vec3d(n.y(), -n.x(), 0.).normalized()
                        : i == 1 ? Vec3d(0., n.z(), -n.y()).normalized()
                                 : Vec3d(-n.z(), 0., n.x()).normalized();
    return {first, n.cross(first).normalized(), n};
}

std::vector<double> find_polynomial_roots(int degree, const double *coefficients, int max_iterations)
{
    while (degree > 0 && coefficients[degree] == 0.)
        --degree;
    if (degree == 0)
        return coefficients[0] == 0. ? std::vector<double>{0.} : std::vector<double>{};
    double bound = 0.;
    for (int i = 0; i < degree; ++i)
        bound = std::max(bound, std::abs(coefficients[i] / coefficients[degree]));
    bound += 1.;
    return roots_in(coefficients, degree, -bound, bound, max_iterations);
}

CirclesClosestPoints closest_points_of_circles(const Circle3d &c0, const Circle3d &c1)
{
    const Vec3d D = c1.center - c0.center;
    if (std::abs(std::abs(c0.normal.dot(c1.normal)) - 1.) < 0.0001)
        return closest_in_parallel_planes(c0, c1);

    const auto [U1, V1, unused] = orthonormal_basis(c1.normal);
    const double r0 = c0.radius, r1 = c1.radius;
    const Vec3d  N0xD = c0.normal.cross(D), N0xU1 = c0.normal.cross(U1), N0xV1 = c0.normal.cross(V1);
    const double a0 = r1 * D.dot(U1), a1 = r1 * D.dot(V1), a2 = N0xD.dot(N0xD), a3 = r1 * N0xD.dot(N0xU1),
                 a4 = r1 * N0xD.dot(N0xV1), a5 = r1 * r1 * N0xU1.dot(N0xU1), a6 = r1 * r1 * N0xU1.dot(N0xV1),
                 a7 = r1 * r1 * N0xV1.dot(N0xV1);
    const Polynomial p0{a2 + a7, 2. * a3, a5 - a7}, p1{2. * a4, 2. * a6}, p2{0., a1}, p3{-a0},
        p4{-a6, a4, 2. * a6}, p5{-a3, a7 - a5}, q{1., 0., -1.};
    const Polynomial t1 = p2 * p2 + q * p3 * p3, t2 = 2. * (p2 * p3), t3 = p4 * p4 + q * p5 * p5,
                     t4 = 2. * (p4 * p5);
    const Polynomial p6 = p0 * t1 + q * p1 * t2 - (r0 * r0) * t3, p7 = p0 * t2 + p1 * t1 - (r0 * r0) * t4;

    std::vector<CosineSine> pairs;
    if (p7.size() == 1 && p7[0] == 0.) {
        for (double c : unit_roots(p6))
            add_cosine_pairs(c, pairs);
    } else {
        for (double c : unit_roots(p6 * p6 - q * p7 * p7)) {
            const double denominator = evaluate(p7, c);
            if (denominator != 0.)
                pairs.push_back({c, -evaluate(p6, c) / denominator});
            else
                add_cosine_pairs(c, pairs);
        }
    }
    // Without a usable root (a numerically degenerate case) sample circle 1
    // densely instead of reporting two points at the origin.
    if (pairs.empty())
        for (int k = 0; k < 360; ++k) {
            const double angle = 2. * std::numbers::pi * k / 360.;
            pairs.push_back({std::cos(angle), std::sin(angle)});
        }
    CirclesClosestPoints best;
    bool                 first = true;
    for (const CosineSine &pair : pairs) {
        const CirclesClosestPoints c = candidate(c0, r1, D, U1, V1, pair.c, pair.s);
        if (first || c.squared_distance < best.squared_distance)
            best = c;
        first = false;
    }
    return best;
}

} // namespace Zintra::Measure
