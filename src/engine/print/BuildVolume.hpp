// The printable space of one bed: the printable-area outline with the maximum
// print height, classified once into a bed kind, and the tests of whether
// meshes, boxes and tool paths fit into it. Immutable after construction, so
// the tests may run from any thread at the same time.
#pragma once

#include "geometry/BoundingBox.hpp"
#include "geometry/CircleFitting.hpp"
#include "geometry/ConvexHull.hpp"
#include "geometry/Point.hpp"
#include "geometry/Polygon.hpp"
#include "mesh/IndexedTriangleSet.hpp"

#include <cstdint>
#include <string_view>

namespace Zintra {

class BuildVolume
{
public:
    enum class BedKind : uint8_t {
        // Fewer than three outline points: every placement test says inside.
        Invalid,
        // The outline fills its bounding rectangle.
        Rectangle,
        // The outline is a polygonized circle.
        Circle,
        // The outline equals its convex hull.
        Convex,
        // Any other outline; tested against its convex hull.
        Custom,
    };

    enum class PlacementState : uint8_t {
        Inside,
        Straddling,
        Outside,
        BelowBed,
    };

    // Widening of the bed for meshes and boxes, and for tool paths (mm).
    static constexpr double scene_tolerance = 0.0001;
    static constexpr double bed_tolerance   = 0.0003;

    // outline in millimetres; max_height 0 means unlimited height. Throws
    // InvalidArgument for a coordinate that is not finite or cannot be scaled,
    // and for a height that is negative or not finite.
    BuildVolume(const Pointfs &outline, double max_height);

    static std::string_view kind_name(BedKind kind);

    const Pointfs          &outline() const { return m_outline; }
    double                  max_height() const { return m_max_height; }
    BedKind                 kind() const { return m_kind; }
    const Polygon          &scaled_outline() const { return m_scaled_outline; }
    const BoundingBox      &hull_box() const { return m_hull_box; }
    // The outline's box from z 0 to the height; defined only with positive extent.
    const BoundingBoxf3    &volume_box() const { return m_volume_box; }
    // Signed, in squared units; positive for a counter-clockwise outline.
    double                  outline_area() const { return m_outline_area; }
    const Polygon          &hull() const { return m_hull; }
    // Hull chains in millimetres; empty unless the kind is Convex or Custom.
    const ConvexChains     &hull_chains_scene() const { return m_hull_chains_scene; }
    const ConvexChains     &hull_chains_bed() const { return m_hull_chains_bed; }
    // In units: through the box corners of a rectangle, fitted to a circle,
    // enclosing the hull of a convex or custom outline.
    const CircleFit        &circle() const { return m_circle; }

    // Where the transformed mesh lies. With may_be_below_bed, only the part
    // above the bed counts and a mesh wholly below is BelowBed; ignore_bottom
    // lifts the lower limit of a rectangular bed.
    PlacementState mesh_placement(const indexed_triangle_set &its, const Transform3f &trafo, bool may_be_below_bed,
                                  bool ignore_bottom) const;
    // Inside, Straddling or Outside of the bounding volume; meant for
    // rectangular beds.
    PlacementState box_placement(const BoundingBoxf3 &box, bool ignore_bottom) const;
    // Whether tool paths fit: extrusion_positions are the end points of the
    // moves that count (extrusions of a non-custom role with non-zero width and
    // height), paths_box the box of all paths. A rectangular bed tests the box
    // only, the other kinds each position.
    bool toolpaths_inside(const std::vector<Vec3f> &extrusion_positions, const BoundingBoxf3 &paths_box,
                          bool ignore_bottom) const;

private:
    void classify_convex_or_custom();
    // The bounding volume grown by tolerance; top and bottom at the largest
    // double when unlimited.
    BoundingBoxf3 grown_volume(double tolerance, bool ignore_bottom) const;

    Pointfs       m_outline;
    double        m_max_height = 0.;
    BedKind       m_kind       = BedKind::Invalid;
    Polygon       m_scaled_outline;
    BoundingBox   m_hull_box;
    BoundingBoxf3 m_volume_box;
    double        m_outline_area = 0.;
    Polygon       m_hull;
    ConvexChains  m_hull_chains_scene;
    ConvexChains  m_hull_chains_bed;
    CircleFit     m_circle{ Vec2d::Zero(), 0. };
};

} // namespace Zintra
