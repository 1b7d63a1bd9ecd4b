#include "meshboolean/CgalBoolean.hpp"

#include "platform/Exception.hpp"
#include "meshboolean/CgalMesh.hpp"
#include "meshboolean/CgalMeshChecks.hpp"
#include "meshboolean/SignalGuard.hpp"

#include <CGAL/Polygon_mesh_processing/corefinement.h>

#include <array>
#include <boost/optional.hpp>

namespace Zintra {

namespace PMP = CGAL::Polygon_mesh_processing;

namespace {

enum BooleanSlot { union_slot = 0, intersection_slot = 1, difference_slot = 2 };

bool corefinement_boolean(CgalMesh &first, CgalMesh &second, CgalMesh &out, BooleanSlot slot)
{
    // CGAL checks none of its preconditions in a release build.
    if (!is_corefinement_operand(first) || !is_corefinement_operand(second))
        return false;
    using SurfaceMesh = decltype(out.m);
    std::array<boost::optional<SurfaceMesh *>, 4> outputs;
    outputs[slot] = &out.m;
    const auto params = CGAL::parameters::throw_on_self_intersection(true);
    return PMP::corefine_and_compute_boolean_operations(first.m, second.m, outputs, params, params)[slot];
}

template<class Mesh, class Assign>
void cgal_boolean_converting(CgalBooleanOp op, const indexed_triangle_set &first, const indexed_triangle_set &second,
                             Assign &&assign)
{
    CgalMesh a, b;
    its_to_cgal_mesh(first, a);
    its_to_cgal_mesh(second, b);
    cgal_boolean_guarded(op, a, b);
    assign(cgal_mesh_to_its(a));
}

void boolean_of_sets(CgalBooleanOp op, indexed_triangle_set &first, const indexed_triangle_set &second)
{
    cgal_boolean_converting<indexed_triangle_set>(op, first, second,
                                                  [&first](indexed_triangle_set &&r) { first = std::move(r); });
}

void boolean_of_meshes(CgalBooleanOp op, TriangleMesh &first, const TriangleMesh &second)
{
    cgal_boolean_converting<TriangleMesh>(op, first.its, second.its,
                                          [&first](indexed_triangle_set &&r) { first = TriangleMesh(std::move(r)); });
}

} // namespace

bool cgal_union_op(CgalMesh &first, CgalMesh &second, CgalMesh &out)
{
    return corefinement_boolean(first, second, out, union_slot);
}

bool cgal_intersection_op(CgalMesh &first, CgalMesh &second, CgalMesh &out)
{
    return corefinement_boolean(first, second, out, intersection_slot);
}

bool cgal_difference_op(CgalMesh &first, CgalMesh &second, CgalMesh &out)
{
    return corefinement_boolean(first, second, out, difference_slot);
}

void cgal_boolean_guarded(CgalBooleanOp op, CgalMesh &first, CgalMesh &second)
{
    bool success = false, crashed = false;
    try {
        CgalMesh result;
        static constexpr std::array<int, 2> faults{11, 8};
        call_with_signal_guard(faults, [&] { success = op(first, second, result); }, [&] { crashed = true; });
        first = result;
    } catch (...) {
        success = false;
    }
    if (crashed)
        throw HardCrash("CGAL mesh boolean operation crashed.");
    if (!success)
        throw RuntimeError("CGAL mesh boolean operation failed.");
}

void cgal_boolean_union(CgalMesh &first, CgalMesh &second) { cgal_boolean_guarded(cgal_union_op, first, second); }
void cgal_boolean_difference(CgalMesh &first, CgalMesh &second)
{
    cgal_boolean_guarded(cgal_difference_op, first, second);
}
void cgal_boolean_intersection(CgalMesh &first, CgalMesh &second)
{
    cgal_boolean_guarded(cgal_intersection_op, first, second);
}

void cgal_boolean_union(indexed_triangle_set &first, const indexed_triangle_set &second)
{
    boolean_of_sets(cgal_union_op, first, second);
}
void cgal_boolean_difference(indexed_triangle_set &first, const indexed_triangle_set &second)
{
    boolean_of_sets(cgal_difference_op, first, second);
}
void cgal_boolean_intersection(indexed_triangle_set &first, const indexed_triangle_set &second)
{
    boolean_of_sets(cgal_intersection_op, first, second);
}
void cgal_boolean_union(TriangleMesh &first, const TriangleMesh &second)
{
    boolean_of_meshes(cgal_union_op, first, second);
}
void cgal_boolean_difference(TriangleMesh &first, const TriangleMesh &second)
{
    boolean_of_meshes(cgal_difference_op, first, second);
}
void cgal_boolean_intersection(TriangleMesh &first, const TriangleMesh &second)
{
    boolean_of_meshes(cgal_intersection_op, first, second);
}

} // namespace Zintra
