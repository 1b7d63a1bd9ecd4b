// Triangulation of islands (contour with holes) through the GLU polygon
// tessellator into flat lists of triangle corners in millimetres: every three
// consecutive vertices are one triangle.
#pragma once

#include "geometry/ExPolygon.hpp"

#include <deque>
#include <vector>

class GLUtesselator;

namespace Zintra {

std::vector<Vec3d> tessellate_expolygon_at_height(const ExPolygon &expolygon, double z, bool flipped);
std::vector<Vec3d> tessellate_expolygons_at_height(const ExPolygons &expolygons, double z, bool flipped);
std::vector<Vec2d> tessellate_expolygon_vec2d(const ExPolygon &expolygon, bool flipped);
std::vector<Vec2d> tessellate_expolygons_vec2d(const ExPolygons &expolygons, bool flipped);
std::vector<Vec2f> tessellate_expolygon_2d(const ExPolygon &expolygon, bool flipped);
std::vector<Vec2f> tessellate_expolygons_2d(const ExPolygons &expolygons, bool flipped);

// One GLU tessellator with the state of a run. Triangles keep the tessellator's
// winding (counter-clockwise for proper islands); flipped reverses every one.
// Each ExPolygon is its own polygon, so triangles of different islands never
// connect.
class PolygonTessellator
{
public:
    PolygonTessellator();
    ~PolygonTessellator();
    PolygonTessellator(const PolygonTessellator &)            = delete;
    PolygonTessellator &operator=(const PolygonTessellator &) = delete;

    std::vector<Vec3d> tessellate(const ExPolygon &expolygon, double z, bool flipped);
    std::vector<Vec3d> tessellate(const ExPolygons &expolygons, double z, bool flipped);

    // What the tessellator reports while a polygon ends.
    void  on_begin(unsigned int primitive_type);
    void  on_vertex(const double *vertex);
    void  on_end();
    void  on_error(unsigned int error_code);
    void *on_combine(const double coords[3]);

private:
    void start_run(double z, bool flipped);
    // Hands one island to the tessellator; buffer must hold three doubles per point.
    void tessellate_one(const ExPolygon &expolygon, std::vector<double> &buffer);
    void emit_triangle(const Vec3d &a, const Vec3d &b, const Vec3d &c, bool reverse);

    GLUtesselator     *m_tess;
    unsigned int       m_primitive_type = 0;
    Vec3d              m_first{ 0., 0., 0. };
    Vec3d              m_second{ 0., 0., 0. };
    int                m_vertex_count = 0;
    std::vector<Vec3d> m_output;
    // Vertices made at crossings; a deque so that their addresses stay valid.
    std::deque<Vec3d>  m_combined;
    double             m_z       = 0.;
    bool               m_flipped = false;
};

} // namespace Zintra
