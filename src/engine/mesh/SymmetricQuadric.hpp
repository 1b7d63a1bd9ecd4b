// The error quadric of mesh simplification: the ten distinct coefficients of a
// symmetric 4x4 matrix whose value at a point is the sum of squared distances
// to the planes it was built from.
#pragma once

#include "geometry/Point.hpp"

#include <array>

namespace Zintra {

// Left uninitialised by default construction, so that large arrays of them
// cost nothing until filled; `SymmetricQuadric q{}` is the zero quadric.
struct SymmetricQuadric
{
    // Rows (m0 m1 m2 m3), (m1 m4 m5 m6), (m2 m5 m7 m8), (m3 m6 m8 m9).
    std::array<double, 10> m;

    // The plane a·x + b·y + c·z + d = 0.
    static SymmetricQuadric from_plane(double a, double b, double c, double d)
    {
        return {{a * a, a * b, a * c, a * d, b * b, b * c, b * d, c * c, c * d, d * d}};
    }

    SymmetricQuadric &operator+=(const SymmetricQuadric &other)
    {
        for (size_t i = 0; i < m.size(); ++i)
            m[i] += other.m[i];
        return *this;
    }
    SymmetricQuadric operator+(const SymmetricQuadric &other) const
    {
        SymmetricQuadric sum = *this;
        return sum += other;
    }

    double error(const Vec3d &p) const
    {
        const double x = p.x(), y = p.y(), z = p.z();
        return m[0] * x * x + 2. * m[1] * x * y + 2. * m[2] * x * z + 2. * m[3] * x + m[4] * y * y + 2. * m[5] * y * z +
               2. * m[6] * y + m[7] * z * z + 2. * m[8] * z + m[9];
    }

    // Determinant of the upper-left 3x3 block.
    double det() const { return det3(m[0], m[1], m[2], m[1], m[4], m[5], m[2], m[5], m[7]); }

    // The point where the gradient vanishes, by Cramer's rule; det() must not be 0.
    Vec3d solve() const
    {
        const double d = det(), b0 = -m[3], b1 = -m[6], b2 = -m[8];
        return Vec3d(det3(b0, m[1], m[2], b1, m[4], m[5], b2, m[5], m[7]) / d,
                     det3(m[0], b0, m[2], m[1], b1, m[5], m[2], b2, m[7]) / d,
                     det3(m[0], m[1], b0, m[1], m[4], b1, m[2], m[5], b2) / d);
    }

private:
    static double det3(double a11, double a12, double a13, double a21, double a22, double a23, double a31, double a32,
                       double a33)
    {
        return a11 * (a22 * a33 - a23 * a32) - a12 * (a21 * a33 - a23 * a31) + a13 * (a21 * a32 - a22 * a31);
    }
};

} // namespace Zintra
