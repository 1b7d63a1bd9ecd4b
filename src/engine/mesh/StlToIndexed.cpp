#include "mesh/StlToIndexed.hpp"

#include "mesh/StlRepair.hpp"

using Zintra::Vec3i;

void stl_to_indexed(const stl_mesh &mesh, indexed_triangle_set &its)
{
    const int n = int(std::min<size_t>(mesh.stats.number_of_facets, std::min(mesh.facets.size(), mesh.links.size())));
    its.indices.assign(size_t(n), Vec3i(-1, -1, -1));
    its.vertices.clear();
    its.vertices.reserve(size_t(n) / 2);
    std::vector<uint32_t> stamp(size_t(n), 0);
    uint32_t stamp_counter = 0;

    for (int i = 0; i < n; ++i)
        for (int j = 0; j < 3; ++j) {
            if (its.indices[size_t(i)][j] != -1)
                continue;
            const int w = int(its.vertices.size());
            its.vertices.push_back(mesh.facets[size_t(i)].corners[size_t(j)]);
            ++stamp_counter;
            // Walk the fan of facets around this corner one way, then from
            // facet i the other way when the first direction hits an open edge.
            int current = i, v = (j + 2) % 3;
            bool direction = false, turned = false;
            for (;;) {
                const stl_fan_step step = stl_fan_walk_step(v, direction);
                its.indices[size_t(current)][step.pivot] = w;
                stamp[size_t(current)] = stamp_counter;
                const int m = mesh.links[size_t(current)].neighbour[size_t(step.exit_edge)];
                if (m == -1) {
                    if (turned)
                        break;
                    turned = direction = true;
                    v       = (j + 1) % 3;
                    current = i;
                    continue;
                }
                if (m == i || m < 0 || m >= n || stamp[size_t(m)] == stamp_counter)
                    break;
                v = mesh.links[size_t(current)].far_corner[size_t(step.exit_edge)];
                if (v < 0 || v > 5)
                    break;
                current = m;
            }
        }
}
