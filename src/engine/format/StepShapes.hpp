// The solids of a STEP document's assembly tree, placed and named, and the
// meshing of one shape into a facet list.
#pragma once

#include "mesh/StlMesh.hpp"

#include <TDF_Label.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Shape.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <string>
#include <vector>

namespace Zintra {

// A compound, compsolid, solid or shell moved to its place in the assembly.
struct NamedSolid
{
    TopoDS_Shape shape;
    std::string  name;
};

// Assemblies nested deeper than this are not followed.
constexpr int step_max_assembly_depth = 64;

// Depth first in label order. Unnamed labels take the running number, which
// then increases; a label already on the current path is not entered again.
void collect_named_solids(const TopLoc_Location &placement, unsigned &counter, const Handle(XCAFDoc_ShapeTool) &shape_tool,
                          const TDF_Label &label, std::vector<NamedSolid> &solids);

// Triangulates the shape's faces (absolute linear deflection, angular
// deflection in radians) into facets wound as the faces are oriented; an
// empty facet list when no face has a triangulation. Geometry kernel failures
// are raised as RuntimeError.
void mesh_shape(const TopoDS_Shape &shape, double linear_deflection, double angular_deflection, stl_mesh &out);

// Meshes solids [begin, end) into the matching facet lists.
void mesh_named_solids(const std::vector<NamedSolid> &solids, std::vector<stl_mesh> &meshes, std::size_t begin, std::size_t end);

} // namespace Zintra
