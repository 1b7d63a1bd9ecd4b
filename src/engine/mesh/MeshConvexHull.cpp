#include "mesh/MeshConvexHull.hpp"

#include "geometry/ConvexHull.hpp"

#include <boost/log/trivial.hpp>

#include <cstdio>
#include <memory>

extern "C" {
#include <libqhull_r/qhull_ra.h>
}

namespace Zintra {

namespace {

// Owns one reentrant Qhull run; frees its memory whatever happened.
class QhullRun
{
public:
    QhullRun()
    {
        // Qhull writes diagnostics to its error file and falls back to stderr
        // without one; a scratch file keeps them out of the program's output.
        m_errfile.reset(std::tmpfile());
        qh_zero(&m_qh, m_errfile.get());
    }
    ~QhullRun()
    {
        int curlong = 0, totlong = 0;
        qh_freeqhull(&m_qh, !qh_ALL);
        qh_memfreeshort(&m_qh, &curlong, &totlong);
    }
    QhullRun(const QhullRun &) = delete;
    QhullRun &operator=(const QhullRun &) = delete;

    bool run(std::vector<coordT> &coords)
    {
        if (!m_errfile)
            return false;
        char options[] = "qhull Qt";
        return qh_new_qhull(&m_qh, 3, int(coords.size() / 3), coords.data(), False, options, nullptr, m_errfile.get()) == 0;
    }
    qhT *qh() { return &m_qh; }

private:
    struct FileCloser { void operator()(FILE *f) const { std::fclose(f); } };
    std::unique_ptr<FILE, FileCloser> m_errfile;
    qhT m_qh;
};

} // namespace

indexed_triangle_set its_convex_hull(const std::vector<Vec3f> &points)
{
    indexed_triangle_set out;
    if (points.empty())
        return out;

    std::vector<coordT> coords;
    coords.reserve(points.size() * 3);
    for (const Vec3f &p : points)
        for (int i = 0; i < 3; ++i)
            coords.push_back(coordT(p[i]));

    QhullRun hull;
    if (!hull.run(coords)) {
        BOOST_LOG_TRIVIAL(error) << "its_convex_hull: Unable to create convex hull";
        return out;
    }

    qhT *qh = hull.qh();
    std::vector<int> output_index;
    facetT *facet;
    FORALLfacets {
        int corners[3];
        int count = 0;
        vertexT *vertex, **vertexp;
        FOREACHvertex_(facet->vertices) {
            if (count == 3) {
                ++count;
                break;
            }
            const size_t id = size_t(vertex->id);
            if (id >= output_index.size()) {
                size_t size = 1;
                while (size < id + 1)
                    size *= 2;
                output_index.resize(size, -1);
            }
            if (output_index[id] == -1) {
                output_index[id] = int(out.vertices.size());
                out.vertices.emplace_back(float(vertex->point[0]), float(vertex->point[1]), float(vertex->point[2]));
            }
            corners[count++] = output_index[id];
        }
        if (count != 3)
            continue;
        Vec3i face(corners[0], corners[1], corners[2]);
        const Vec3f &a = out.vertices[size_t(face[0])], &b = out.vertices[size_t(face[1])], &c = out.vertices[size_t(face[2])];
        const Vec3d outward(facet->normal[0], facet->normal[1], facet->normal[2]);
        if ((b - a).cross(c - b).cast<double>().dot(outward) < 0.)
            std::swap(face[1], face[2]);
        out.indices.push_back(face);
    }
    return out;
}

Polygon its_convex_hull_2d(const indexed_triangle_set &its)
{
    Points points;
    points.reserve(its.vertices.size());
    for (const Vec3f &v : its.vertices)
        if (std::optional<Point> p = checked_scaled_point(double(v.x()), double(v.y())))
            points.push_back(*p);
    return convex_hull(std::move(points));
}

} // namespace Zintra
