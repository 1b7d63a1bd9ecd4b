// Repair statistics and printable volume of an object, and the plain-text
// mesh report that the command line prints for every loaded object.
#include "model/Model.hpp"

#include <boost/filesystem/path.hpp>

#include <Eigen/LU>

#include <cmath>
#include <iomanip>
#include <iostream>

namespace Zintra {

int ModelVolume::repaired_errors_count() const
{
    const MeshRepairCounts &c = m_mesh->stats().repair_counts;
    return c.edges_fixed + c.degenerate_facets + c.facets_removed + c.facets_reversed + c.backwards_edges;
}

MeshStats ModelObject::get_object_stl_stats() const
{
    MeshStats out;
    out.volume = 0.f;
    for (const ModelVolume *v : volumes) {
        const MeshStats &s = v->mesh().stats();
        out.open_edges += s.open_edges;
        out.repair_counts += s.repair_counts;
        if (!v->is_model_part())
            continue;
        const Transform3d m = instances.empty() ? v->get_matrix() : Transform3d(instances.front()->get_matrix() * v->get_matrix());
        const double      d = Eigen::PartialPivLU<Matrix3d>(m.linear()).determinant();
        out.volume          = float(double(out.volume) + std::abs(d) * double(s.volume));
        out.number_of_parts += s.number_of_parts;
    }
    out.min = out.max = out.size = Vec3f::Zero();
    return out;
}

void ModelObject::print_mesh_report() const
{
    std::cout << "[" << boost::filesystem::path(input_file).filename().string() << "]" << std::endl;
    TriangleMesh        mesh = raw_mesh();
    const BoundingBoxf3 box  = mesh.bounding_box();
    const Vec3d         size = box.size();
    const auto          old_flags     = std::cout.flags();
    const auto          old_precision = std::cout.precision();
    std::cout << std::fixed << std::setprecision(6);
    std::cout << "size_x = " << size.x() << std::endl;
    std::cout << "size_y = " << size.y() << std::endl;
    std::cout << "size_z = " << size.z() << std::endl;
    std::cout << "min_x = " << box.min.x() << std::endl;
    std::cout << "min_y = " << box.min.y() << std::endl;
    std::cout << "min_z = " << box.min.z() << std::endl;
    std::cout << "max_x = " << box.max.x() << std::endl;
    std::cout << "max_y = " << box.max.y() << std::endl;
    std::cout << "max_z = " << box.max.z() << std::endl;
    const MeshStats &s = mesh.stats();
    std::cout << "number_of_facets = " << s.number_of_facets << std::endl;
    std::cout << "manifold = " << (s.open_edges == 0 ? "yes" : "no") << std::endl;
    if (s.open_edges != 0)
        std::cout << "open_edges = " << s.open_edges << std::endl;
    const MeshRepairCounts &c = s.repair_counts;
    const std::pair<const char *, int> counts[] = {{"degenerate_facets = ", c.degenerate_facets},
                                                   {"edges_fixed = ", c.edges_fixed},
                                                   {"facets_removed = ", c.facets_removed},
                                                   {"facets_reversed = ", c.facets_reversed},
                                                   {"backwards_edges = ", c.backwards_edges}};
    for (const auto &[label, count] : counts)
        if (count > 0)
            std::cout << label << count << std::endl;
    std::cout << "number_of_parts =  " << s.number_of_parts << std::endl;
    std::cout << "volume = " << mesh.volume() << std::endl;
    std::cout.flags(old_flags);
    std::cout.precision(old_precision);
}

} // namespace Zintra
