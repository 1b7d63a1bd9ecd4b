#include "geometry/Tesselate.hpp"

#include <GL/glu.h>

#include <algorithm>

namespace Zintra {

namespace {

PolygonTessellator &self(void *data) { return *static_cast<PolygonTessellator *>(data); }

void GLAPIENTRY begin_cb(GLenum type, void *data) { self(data).on_begin(type); }
void GLAPIENTRY vertex_cb(void *vertex, void *data) { self(data).on_vertex(static_cast<const double *>(vertex)); }
void GLAPIENTRY end_cb(void *data) { self(data).on_end(); }
void GLAPIENTRY error_cb(GLenum code, void *data) { self(data).on_error(code); }
void GLAPIENTRY combine_cb(GLdouble coords[3], void *[4], GLfloat[4], void **out, void *data) { *out = self(data).on_combine(coords); }

template<typename Out, typename Convert> std::vector<Out> flatten(const std::vector<Vec3d> &in, Convert convert)
{
    std::vector<Out> out;
    out.reserve(in.size());
    std::transform(in.begin(), in.end(), std::back_inserter(out), convert);
    return out;
}

Vec2d to_vec2d(const Vec3d &v) { return Vec2d(v.x(), v.y()); }
Vec2f to_vec2f(const Vec3d &v) { return Vec2f(float(v.x()), float(v.y())); }

} // namespace

PolygonTessellator::PolygonTessellator() : m_tess(gluNewTess())
{
    gluTessCallback(m_tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(begin_cb));
    gluTessCallback(m_tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(end_cb));
    gluTessCallback(m_tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(error_cb));
    gluTessCallback(m_tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(vertex_cb));
    gluTessCallback(m_tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(combine_cb));
}

PolygonTessellator::~PolygonTessellator() { gluDeleteTess(m_tess); }

void PolygonTessellator::start_run(double z, bool flipped)
{
    m_z       = z;
    m_flipped = flipped;
    m_output.clear();
}

void PolygonTessellator::tessellate_one(const ExPolygon &expolygon, std::vector<double> &buffer)
{
    // The tessellator keeps pointers into buffer until the polygon ends.
    double *next = buffer.data();
    auto contour = [&](const Polygon &polygon) {
        gluTessBeginContour(m_tess);
        for (const Point &p : polygon.points) {
            next[0] = unscaled(double(p.x));
            next[1] = unscaled(double(p.y));
            next[2] = 0.;
            gluTessVertex(m_tess, next, next);
            next += 3;
        }
        gluTessEndContour(m_tess);
    };
    gluTessBeginPolygon(m_tess, this);
    contour(expolygon.contour);
    for (const Polygon &hole : expolygon.holes)
        contour(hole);
    gluTessEndPolygon(m_tess);
}

std::vector<Vec3d> PolygonTessellator::tessellate(const ExPolygon &expolygon, double z, bool flipped)
{
    start_run(z, flipped);
    std::vector<double> buffer(3 * count_points(expolygon));
    tessellate_one(expolygon, buffer);
    m_combined.clear();
    return std::move(m_output);
}

std::vector<Vec3d> PolygonTessellator::tessellate(const ExPolygons &expolygons, double z, bool flipped)
{
    start_run(z, flipped);
    size_t largest = 0;
    for (const ExPolygon &expolygon : expolygons)
        largest = std::max(largest, count_points(expolygon));
    std::vector<double> buffer(3 * largest, 0.);
    for (const ExPolygon &expolygon : expolygons)
        tessellate_one(expolygon, buffer);
    m_combined.clear();
    return std::move(m_output);
}

void PolygonTessellator::on_begin(unsigned int primitive_type)
{
    m_primitive_type = primitive_type;
    m_vertex_count   = 0;
}

void PolygonTessellator::emit_triangle(const Vec3d &a, const Vec3d &b, const Vec3d &c, bool reverse)
{
    m_output.emplace_back(a.x(), a.y(), m_z);
    m_output.emplace_back(reverse ? c.x() : b.x(), reverse ? c.y() : b.y(), m_z);
    m_output.emplace_back(reverse ? b.x() : c.x(), reverse ? b.y() : c.y(), m_z);
}

void PolygonTessellator::on_vertex(const double *vertex)
{
    if (vertex == nullptr)
        return;
    const Vec3d v(vertex[0], vertex[1], vertex[2]);
    ++m_vertex_count;
    if (m_vertex_count == 1) {
        m_first = v;
        return;
    }
    if (m_vertex_count == 2) {
        m_second = v;
        return;
    }
    bool reverse = m_flipped;
    // Every second triangle of a strip winds the other way.
    if (m_primitive_type == GL_TRIANGLE_STRIP && m_vertex_count == 4) {
        m_vertex_count = 2;
        reverse        = !m_flipped;
    }
    emit_triangle(m_first, m_second, v, reverse);
    if (m_primitive_type == GL_TRIANGLE_STRIP) {
        m_first  = m_second;
        m_second = v;
    } else if (m_primitive_type == GL_TRIANGLE_FAN) {
        m_second = v;
    } else {
        m_vertex_count = 0;
    }
}

void PolygonTessellator::on_end() { m_vertex_count = 0; }

void PolygonTessellator::on_error(unsigned int) {}

void *PolygonTessellator::on_combine(const double coords[3])
{
    m_combined.emplace_back(coords[0], coords[1], m_z);
    return m_combined.back().data();
}

std::vector<Vec3d> tessellate_expolygon_at_height(const ExPolygon &expolygon, double z, bool flipped)
{
    return PolygonTessellator().tessellate(expolygon, z, flipped);
}

std::vector<Vec3d> tessellate_expolygons_at_height(const ExPolygons &expolygons, double z, bool flipped)
{
    return PolygonTessellator().tessellate(expolygons, z, flipped);
}

std::vector<Vec2d> tessellate_expolygon_vec2d(const ExPolygon &expolygon, bool flipped)
{
    return flatten<Vec2d>(tessellate_expolygon_at_height(expolygon, 0., flipped), to_vec2d);
}

std::vector<Vec2d> tessellate_expolygons_vec2d(const ExPolygons &expolygons, bool flipped)
{
    return flatten<Vec2d>(tessellate_expolygons_at_height(expolygons, 0., flipped), to_vec2d);
}

std::vector<Vec2f> tessellate_expolygon_2d(const ExPolygon &expolygon, bool flipped)
{
    return flatten<Vec2f>(tessellate_expolygon_at_height(expolygon, 0., flipped), to_vec2f);
}

std::vector<Vec2f> tessellate_expolygons_2d(const ExPolygons &expolygons, bool flipped)
{
    return flatten<Vec2f>(tessellate_expolygons_at_height(expolygons, 0., flipped), to_vec2f);
}

} // namespace Zintra
