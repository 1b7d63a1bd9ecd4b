// A feature of a mesh that can be measured: a point, a straight edge, a
// circle or a flat face (plane).
#pragma once

#include "geometry/Point.hpp"

#include <optional>
#include <tuple>
#include <utility>

namespace Zintra::Measure {

// Pairs of features are ordered by these values.
enum class FeatureKind { Point = 1, Edge = 2, Circle = 4, Plane = 8 };

class MeshFeature
{
public:
    MeshFeature(FeatureKind kind, const Vec3d &first, const Vec3d &second,
                std::optional<Vec3d> extra = std::nullopt, double value = 0.)
        : m_kind(kind), m_first(first), m_second(second), m_extra(extra), m_value(value)
    {}
    static MeshFeature point(const Vec3d &p) { return {FeatureKind::Point, p, Vec3d::Zero()}; }

    FeatureKind                 get_kind() const { return m_kind; }
    const std::optional<Vec3d> &get_extra_point() const { return m_extra; }
    const Vec3d                &get_point() const { return m_first; }
    // Start and end.
    std::pair<Vec3d, Vec3d> get_edge() const { return {m_first, m_second}; }
    // Centre, radius, normal.
    std::tuple<Vec3d, double, Vec3d> get_circle() const { return {m_first, m_value, m_second}; }
    // Plane index, unit normal, origin.
    std::tuple<int, Vec3d, Vec3d> get_plane() const { return {int(m_value), m_first, m_second}; }

    bool operator==(const MeshFeature &) const = default;

private:
    FeatureKind          m_kind;
    Vec3d                m_first;
    Vec3d                m_second;
    std::optional<Vec3d> m_extra;
    double               m_value;
};

} // namespace Zintra::Measure
