#include "format/StepShapes.hpp"

#include "platform/Exception.hpp"

#include <BRepBuilderAPI_Transform.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>
#include <TCollection_AsciiString.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDataStd_Name.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <algorithm>

namespace Zintra {

namespace {

constexpr double step_linear_deflection  = 0.003;
constexpr double step_angular_deflection = 0.5;

std::string label_name(const TDF_Label &label)
{
    Handle(TDataStd_Name) name;
    if (!label.FindAttribute(TDataStd_Name::GetID(), name))
        return {};
    const TCollection_AsciiString utf8(name->Get(), '\0');
    return utf8.ToCString();
}

bool is_volume_shape(TopAbs_ShapeEnum type)
{
    return type == TopAbs_COMPOUND || type == TopAbs_COMPSOLID || type == TopAbs_SOLID || type == TopAbs_SHELL;
}

void collect(const TopLoc_Location &placement, unsigned &counter, const Handle(XCAFDoc_ShapeTool) &shape_tool,
             const TDF_Label &label, std::vector<NamedSolid> &solids, std::vector<TDF_Label> &path)
{
    TDF_Label referred = label;
    if (XCAFDoc_ShapeTool::IsReference(label))
        XCAFDoc_ShapeTool::GetReferredShape(label, referred);
    // A file may make an assembly hold itself; such a cycle is not followed.
    if (int(path.size()) >= step_max_assembly_depth || std::find(path.begin(), path.end(), referred) != path.end())
        return;

    std::string name = label_name(referred);
    if (name.empty())
        name = std::to_string(counter++);
    const TopLoc_Location location = placement.Multiplied(XCAFDoc_ShapeTool::GetLocation(label));

    TDF_LabelSequence components;
    if (XCAFDoc_ShapeTool::GetComponents(referred, components, false) && components.Length() > 0) {
        path.push_back(referred);
        for (Standard_Integer i = 1; i <= components.Length(); ++i)
            collect(location, counter, shape_tool, components.Value(i), solids, path);
        path.pop_back();
        return;
    }
    const TopoDS_Shape shape = XCAFDoc_ShapeTool::GetShape(referred);
    if (shape.IsNull() || !is_volume_shape(shape.ShapeType()))
        return;
    BRepBuilderAPI_Transform transform(shape, location.Transformation(), true);
    solids.push_back({transform.Shape(), std::move(name)});
}

} // namespace

void collect_named_solids(const TopLoc_Location &placement, unsigned &counter, const Handle(XCAFDoc_ShapeTool) &shape_tool,
                          const TDF_Label &label, std::vector<NamedSolid> &solids)
{
    std::vector<TDF_Label> path;
    collect(placement, counter, shape_tool, label, solids, path);
}

void mesh_shape(const TopoDS_Shape &shape, double linear_deflection, double angular_deflection, stl_mesh &out)
{
    try {
        BRepMesh_IncrementalMesh mesher(shape, linear_deflection, false, angular_deflection, true);
        std::size_t triangles = 0, nodes = 0;
        for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
            TopLoc_Location location;
            const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(TopoDS::Face(faces.Current()), location);
            if (!t.IsNull()) {
                triangles += std::size_t(t->NbTriangles());
                nodes += std::size_t(t->NbNodes());
            }
        }
        if (triangles == 0 || nodes == 0)
            return;
        out.stats.source_kind      = in_memory;
        out.stats.number_of_facets = std::uint32_t(triangles);
        out.stats.loaded_facets    = std::int32_t(triangles);
        stl_resize_lists(out);

        std::vector<Vec3f> points;
        points.reserve(nodes);
        std::size_t facet = 0;
        for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
            const TopoDS_Face &face = TopoDS::Face(faces.Current());
            TopLoc_Location    location;
            const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(face, location);
            if (t.IsNull())
                continue;
            const gp_Trsf     trsf  = location.Transformation();
            const std::size_t first = points.size();
            for (Standard_Integer i = 1; i <= t->NbNodes(); ++i) {
                gp_Pnt p = t->Node(i);
                p.Transform(trsf);
                points.emplace_back(float(p.X()), float(p.Y()), float(p.Z()));
            }
            const bool reversed = face.Orientation() == TopAbs_REVERSED;
            for (Standard_Integer j = 1; j <= t->NbTriangles(); ++j, ++facet) {
                Standard_Integer a, b, c;
                t->Triangle(j).Get(a, b, c);
                if (reversed)
                    std::swap(b, c);
                stl_triangle &f = out.facets[facet];
                f.corners = {points[first + a - 1], points[first + b - 1], points[first + c - 1]};
                const Vec3f  normal = (f.corners[1] - f.corners[0]).cross(f.corners[2] - f.corners[0]);
                const double length = normal.cast<double>().norm();
                f.normal = length < 1e-12 ? Vec3f::Zero() : Vec3f((normal.cast<double>() / length).cast<float>());
            }
        }
    } catch (const Standard_Failure &failure) {
        throw RuntimeError(std::string("Meshing failed: ") + failure.GetMessageString());
    }
}

void mesh_named_solids(const std::vector<NamedSolid> &solids, std::vector<stl_mesh> &meshes, std::size_t begin, std::size_t end)
{
    for (std::size_t i = begin; i < end; ++i)
        mesh_shape(solids[i].shape, step_linear_deflection, step_angular_deflection, meshes[i]);
}

} // namespace Zintra
