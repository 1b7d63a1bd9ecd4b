// The brushes of the triangle selector: regions in space against which
// painting tests vertices, edges and whole triangles. Tests run in mesh
// coordinates when the volume scales uniformly, else in world coordinates.
#pragma once

#include "model/TriangleSelector.hpp"

namespace Zintra {

class TriangleSelector::Cursor
{
public:
    using Transform3f = Eigen::Transform<float, 3, Eigen::Affine, Eigen::DontAlign>;
    using Matrix3f = Eigen::Matrix<float, 3, 3, Eigen::DontAlign>;

    // source: the eye point in mesh coordinates; radius in world units;
    // trafo: the volume's mesh-to-world transformation.
    Cursor(const Vec3f &source, float radius_world, const Transform3d &trafo, const ClippingPlane &clipping_plane);
    virtual ~Cursor() = default;

    virtual bool pierces_triangle(const Vec3f &p1, const Vec3f &p2, const Vec3f &p3) const = 0;
    virtual bool contains_point(const Vec3f &p) const = 0;
    virtual int  count_vertices_inside(const Triangle &triangle, const std::vector<Vertex> &vertices) const;
    virtual bool touches_edges(const Triangle &triangle, const std::vector<Vertex> &vertices) const = 0;
    virtual bool is_facet_visible(int facet, const std::vector<Vec3f> &face_normals) const = 0;

    Transform3f   trafo;
    Vec3f         source;
    bool          uniform_scaling = true;
    Matrix3f      normal_trafo = Matrix3f::Identity();
    float         radius = 0.f;
    float         radius_sqr = 0.f;
    Vec3f         dir = Vec3f::Zero();
    ClippingPlane clipping_plane;

protected:
    // A mesh point in the cursor's frame.
    Vec3f to_frame(const Vec3f &p) const { return uniform_scaling ? p : Vec3f(trafo * p); }
    std::array<Vec3f, 3> frame_triangle(const Triangle &triangle, const std::vector<Vertex> &vertices) const;
    bool pierces_at(const Vec3f &center, const Vec3f &p1, const Vec3f &p2, const Vec3f &p3) const;
    // Whether the direction-free facet normal faces the eye.
    bool faces_viewer(int facet, const std::vector<Vec3f> &face_normals) const;
};

class TriangleSelector::SinglePointCursor : public Cursor
{
public:
    SinglePointCursor(const Vec3f &center, const Vec3f &source, float radius_world, const Transform3d &trafo,
                      const ClippingPlane &clipping_plane);
    bool pierces_triangle(const Vec3f &p1, const Vec3f &p2, const Vec3f &p3) const override;

    Vec3f center;
};

class TriangleSelector::DoublePointCursor : public Cursor
{
public:
    DoublePointCursor(const Vec3f &first_center, const Vec3f &second_center, const Vec3f &source,
                      float radius_world, const Transform3d &trafo, const ClippingPlane &clipping_plane);
    bool pierces_triangle(const Vec3f &p1, const Vec3f &p2, const Vec3f &p3) const override;

    Vec3f first_center;
    Vec3f second_center;
};

// A ball around the hit point.
class TriangleSelector::Sphere : public SinglePointCursor
{
public:
    using SinglePointCursor::SinglePointCursor;
    bool contains_point(const Vec3f &p) const override;
    bool touches_edges(const Triangle &triangle, const std::vector<Vertex> &vertices) const override;
    bool is_facet_visible(int, const std::vector<Vec3f> &) const override { return true; }
};

// A disc seen along the view direction: a cylinder of infinite length.
class TriangleSelector::Circle : public SinglePointCursor
{
public:
    using SinglePointCursor::SinglePointCursor;
    bool contains_point(const Vec3f &p) const override;
    bool touches_edges(const Triangle &triangle, const std::vector<Vertex> &vertices) const override;
    bool is_facet_visible(int facet, const std::vector<Vec3f> &face_normals) const override
    {
        return faces_viewer(facet, face_normals);
    }
};

// A horizontal slab of world z from z_bottom up by height.
class TriangleSelector::HeightRange : public SinglePointCursor
{
public:
    HeightRange(float z_bottom, float height, const Vec3f &source, const Transform3d &trafo,
                const ClippingPlane &clipping_plane);
    bool pierces_triangle(const Vec3f &, const Vec3f &, const Vec3f &) const override { return false; }
    bool contains_point(const Vec3f &p) const override;
    bool touches_edges(const Triangle &triangle, const std::vector<Vertex> &vertices) const override;
    bool is_facet_visible(int, const std::vector<Vec3f> &) const override { return true; }

    float z_bottom;
    float height;
};

// The capsule swept by a ball between two hit points.
class TriangleSelector::Capsule3D : public DoublePointCursor
{
public:
    using DoublePointCursor::DoublePointCursor;
    bool contains_point(const Vec3f &p) const override;
    bool touches_edges(const Triangle &triangle, const std::vector<Vertex> &vertices) const override;
    bool is_facet_visible(int, const std::vector<Vec3f> &) const override { return true; }
};

// The flat capsule swept by the disc between two hit points, seen along the view direction.
class TriangleSelector::Capsule2D : public DoublePointCursor
{
public:
    using DoublePointCursor::DoublePointCursor;
    bool contains_point(const Vec3f &p) const override;
    bool touches_edges(const Triangle &triangle, const std::vector<Vertex> &vertices) const override;
    bool is_facet_visible(int facet, const std::vector<Vec3f> &face_normals) const override
    {
        return faces_viewer(facet, face_normals);
    }
};

} // namespace Zintra
