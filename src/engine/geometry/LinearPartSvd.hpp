// Singular value decomposition of a transformation's 3x3 linear part with the
// classification flags derived from it in one pass.
#pragma once

#include "geometry/Point.hpp"

namespace Zintra {

// With L the linear part and m = -1 when `mirrored`, else 1:
// u·s·vᵀ = L·diag(m, 1, 1). The translation is ignored.
struct LinearPartSvd
{
    Matrix3d u;
    Matrix3d s; // singular values s0 >= s1 >= s2 >= 0 on the diagonal
    Matrix3d v;
    bool     mirrored = false;
    bool     scaled = false;
    bool     non_uniform = false;
    bool     rotated = false;
    // The two flags below are examined only for a non-uniform scaling.
    bool scale_axis_aligned = false;
    bool skewed = false;

    explicit LinearPartSvd(const Transform3d &trafo);
};

} // namespace Zintra
