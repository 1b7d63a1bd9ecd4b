// Single-owner pointer to a heap CGAL mesh; usable without including CGAL.
#pragma once

#include <memory>

namespace Zintra {

struct CgalMesh;

struct CgalMeshDeleter
{
    void operator()(CgalMesh *mesh) const;
};

using CgalMeshPtr = std::unique_ptr<CgalMesh, CgalMeshDeleter>;

} // namespace Zintra
