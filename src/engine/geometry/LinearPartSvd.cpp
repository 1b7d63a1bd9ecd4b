#include "geometry/LinearPartSvd.hpp"

#include <Eigen/SVD>

#include <cmath>

namespace Zintra {

namespace {

// Every row holds exactly one entry of magnitude 1 and two zeros, within 1e-4.
bool is_signed_permutation(const Matrix3d &m)
{
    for (int i = 0; i < 3; ++i) {
        int zeros = 0, ones = 0;
        for (int j = 0; j < 3; ++j) {
            const double a = std::abs(m(i, j));
            zeros += a < 1e-4;
            ones += std::abs(a - 1.) < 1e-4;
        }
        if (zeros != 2 || ones != 1)
            return false;
    }
    return true;
}

// The images of the unit axes are not pairwise orthogonal (absolute tolerance).
bool axes_skewed(const Eigen::Matrix3d &l)
{
    return std::abs(l.col(0).dot(l.col(1))) > 1e-4 || std::abs(l.col(2).dot(l.col(1))) > 1e-4 ||
           std::abs(l.col(2).dot(l.col(0))) > 1e-4;
}

// Cofactor expansion along the first column.
double determinant(const Eigen::Matrix3d &l)
{
    return l(0, 0) * (l(1, 1) * l(2, 2) - l(1, 2) * l(2, 1)) - l(1, 0) * (l(0, 1) * l(2, 2) - l(0, 2) * l(2, 1)) +
           l(2, 0) * (l(0, 1) * l(1, 2) - l(0, 2) * l(1, 1));
}

} // namespace

LinearPartSvd::LinearPartSvd(const Transform3d &trafo)
{
    const Eigen::Matrix3d l = trafo.linear();
    mirrored                = determinant(l) < 0.;
    Eigen::Matrix3d m       = l;
    if (mirrored)
        m.col(0) = -m.col(0);

    const Eigen::JacobiSVD<Eigen::Matrix3d> svd(m, Eigen::ComputeFullU | Eigen::ComputeFullV);
    const Eigen::Vector3d sv = svd.singularValues();
    u = svd.matrixU();
    v = svd.matrixV();
    s.setZero();
    s.diagonal() = sv;

    scaled                   = !s.isApprox(Matrix3d::Identity(), 1e-12);
    non_uniform              = !(std::abs(sv(0) - sv(1)) < 1e-4 && std::abs(sv(1) - sv(2)) < 1e-4);
    rotated                  = !v.isApprox(u, 1e-12);
    if (non_uniform) {
        scale_axis_aligned = is_signed_permutation(v);
        skewed             = axes_skewed(l);
    }
}

} // namespace Zintra
