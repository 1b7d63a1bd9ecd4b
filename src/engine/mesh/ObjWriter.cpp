#include "mesh/ObjWriter.hpp"

#include <boost/log/trivial.hpp>
#include <boost/nowide/cstdio.hpp>

bool stl_write_obj(const indexed_triangle_set &its, const char *path)
{
    FILE *file = boost::nowide::fopen(path, "w");
    if (!file) {
        BOOST_LOG_TRIVIAL(error) << "stl_write_obj: Couldn't open " << path << " for writing";
        return false;
    }
    for (const Zintra::Vec3f &v : its.vertices)
        std::fprintf(file, "v %f %f %f\n", double(v.x()), double(v.y()), double(v.z()));
    for (const Zintra::Vec3i &f : its.indices)
        std::fprintf(file, "f %d %d %d\n", f[0] + 1, f[1] + 1, f[2] + 1);
    std::fclose(file);
    return true;
}
