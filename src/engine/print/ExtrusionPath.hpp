// Open tool paths: one extrusion along a polyline, its fixed-direction form,
// and a chain of paths printed one after another without travel.
#pragma once

#include "print/ExtrusionEntity.hpp"

namespace Zintra {

class ExtrusionPath : public ExtrusionEntity
{
public:
    Polyline polyline;
    // Overhang and curvature classes of a wall path, read for speeds.
    double  overhang_degree = 0.;
    int32_t curve_degree    = 0;
    // Cubic millimetres per millimetre of head motion; -1 until set.
    double mm3_per_mm = -1.;
    // Millimetres; -1 until set.
    float width  = -1.f;
    float height = -1.f;
    // A move that deposits nothing.
    bool no_extrusion = false;

    explicit ExtrusionPath(ExtrusionRole role) : m_role(role) {}
    // The polyline with every other value of attributes.
    ExtrusionPath(const Polyline &polyline, const ExtrusionPath &attributes);
    ExtrusionPath(Polyline &&polyline, const ExtrusionPath &attributes);
    ExtrusionPath(const ExtrusionPath &) = default;
    ExtrusionPath(ExtrusionPath &&) = default;
    ExtrusionPath &operator=(const ExtrusionPath &) = default;
    ExtrusionPath &operator=(ExtrusionPath &&) = default;

    ExtrusionRole role() const override { return m_role; }
    void set_role(ExtrusionRole role) { m_role = role; }
    bool can_reverse() const override { return m_can_reverse; }
    void disable_reverse() override { m_can_reverse = false; }
    ExtrusionEntity *clone() const override { return new ExtrusionPath(*this); }
    ExtrusionEntity *clone_move() override { return new ExtrusionPath(std::move(*this)); }
    void reverse() override { polyline.reverse(); }
    Point first_point() const override { return polyline.empty() ? Point() : polyline.points.front(); }
    Point last_point() const override { return polyline.empty() ? Point() : polyline.points.back(); }
    void append_width_polygons(Polygons &out, float scaled_epsilon) const override;
    // Throws FlowErrorNegativeSpacing for a squashed line too thin for its height.
    void append_spacing_polygons(Polygons &out, float scaled_epsilon) const override;
    double min_mm3_per_mm() const override { return mm3_per_mm; }
    Polyline as_polyline() const override { return polyline; }
    void collect_polylines(Polylines &dst) const override;
    void collect_points(Points &dst) const override;
    double length() const override { return polyline.length(); }
    double total_volume() const override;

    // Douglas-Peucker within tolerance (units); the arc records are dropped.
    void simplify(double tolerance);
    // Arc records refitted within tolerance (units).
    void simplify_by_fitting_arc(double tolerance);

private:
    bool          m_can_reverse = true;
    ExtrusionRole m_role;
};

using ExtrusionPaths = std::vector<ExtrusionPath>;

// A path whose direction is fixed, whatever its reversal flag says.
class ExtrusionPathOriented : public ExtrusionPath
{
public:
    using ExtrusionPath::ExtrusionPath;
    explicit ExtrusionPathOriented(const ExtrusionPath &path) : ExtrusionPath(path) {}

    bool can_reverse() const override { return false; }
    ExtrusionEntity *clone() const override { return new ExtrusionPathOriented(*this); }
    ExtrusionEntity *clone_move() override { return new ExtrusionPathOriented(std::move(*this)); }
};

// What chains and loops share: a list of paths, each starting where the
// previous one ends.
class ExtrusionPathChain : public ExtrusionEntity
{
public:
    ExtrusionPaths paths;

    ExtrusionRole role() const override { return paths.empty() ? ExtrusionRole::None : paths.front().role(); }
    // Every path turned, then their order.
    void reverse() override;
    Point first_point() const override;
    void append_width_polygons(Polygons &out, float scaled_epsilon) const override;
    void append_spacing_polygons(Polygons &out, float scaled_epsilon) const override;
    // The largest double for no paths.
    double min_mm3_per_mm() const override;
    void collect_polylines(Polylines &dst) const override;
    // Joints appear twice.
    void collect_points(Points &dst) const override;
    double length() const override;
    double total_volume() const override;

protected:
    ExtrusionPathChain() = default;
    explicit ExtrusionPathChain(const ExtrusionPaths &paths) : paths(paths) {}
    explicit ExtrusionPathChain(ExtrusionPaths &&paths) : paths(std::move(paths)) {}
    ExtrusionPathChain(const ExtrusionPathChain &) = default;
    ExtrusionPathChain(ExtrusionPathChain &&) = default;
    ExtrusionPathChain &operator=(const ExtrusionPathChain &) = default;
    ExtrusionPathChain &operator=(ExtrusionPathChain &&) = default;
};

class ExtrusionMultiPath : public ExtrusionPathChain
{
public:
    ExtrusionMultiPath() = default;
    explicit ExtrusionMultiPath(const ExtrusionPaths &paths) : ExtrusionPathChain(paths) {}
    explicit ExtrusionMultiPath(ExtrusionPaths &&paths) : ExtrusionPathChain(std::move(paths)) {}
    ExtrusionMultiPath(const ExtrusionMultiPath &) = default;
    ExtrusionMultiPath(ExtrusionMultiPath &&) = default;
    ExtrusionMultiPath &operator=(const ExtrusionMultiPath &) = default;
    ExtrusionMultiPath &operator=(ExtrusionMultiPath &&) = default;

    bool can_reverse() const override { return m_can_reverse; }
    void disable_reverse() override { m_can_reverse = false; }
    ExtrusionEntity *clone() const override { return new ExtrusionMultiPath(*this); }
    ExtrusionEntity *clone_move() override { return new ExtrusionMultiPath(std::move(*this)); }
    Point last_point() const override;
    // The first point of the first path, then every path's points after its first.
    Polyline as_polyline() const override;

private:
    bool m_can_reverse = true;
};

} // namespace Zintra
