// What the measure tool shows between two features: distances with the points
// they run between and, for edges and planes, the angle with the arc's
// construction.
#pragma once

#include "measure/MeshFeature.hpp"

#include <optional>
#include <utility>

namespace Zintra::Measure {

class MeshMeasurer;

struct DistanceWithPoints
{
    double dist;
    Vec3d  from;
    Vec3d  to;
};

struct EdgeAngle
{
    double                  angle = 0.;
    Vec3d                   center = Vec3d::Zero();
    std::pair<Vec3d, Vec3d> first_edge{Vec3d::Zero(), Vec3d::Zero()};
    std::pair<Vec3d, Vec3d> second_edge{Vec3d::Zero(), Vec3d::Zero()};
    double                  radius   = 0.;
    bool                    coplanar = true;

    bool operator==(const EdgeAngle &) const = default;
};

// Parallel edges, an edge parallel to a plane and parallel planes have no angle.
inline const EdgeAngle no_angle{};

struct FeatureMeasurement
{
    std::optional<EdgeAngle>          angle;
    std::optional<DistanceWithPoints> distance;
    std::optional<DistanceWithPoints> distance_bounded;
    std::optional<Vec3d>              distance_per_axis;
};

// The engine supplies the plane's edges for edge-plane and circle-plane pairs;
// without it those pairs set no distance.
FeatureMeasurement get_measurement(const MeshFeature &a, const MeshFeature &b, const MeshMeasurer *measurer = nullptr);

using EdgePoints = std::pair<Vec3d, Vec3d>;
EdgeAngle edge_edge_angle(const EdgePoints &e1, const EdgePoints &e2);
// plane: (index, unit normal, origin)
EdgeAngle edge_plane_angle(const EdgePoints &edge, const std::tuple<int, Vec3d, Vec3d> &plane);
EdgeAngle plane_plane_angle(const std::tuple<int, Vec3d, Vec3d> &first, const std::tuple<int, Vec3d, Vec3d> &second);

} // namespace Zintra::Measure
