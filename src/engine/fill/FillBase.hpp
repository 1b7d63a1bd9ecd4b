// The infill pattern family's base: the settings one pattern object carries,
// the parameters of one fill call, the factory by pattern number or name, the
// direction and origin of a pattern on a layer, and the conversion of the
// produced lines into extrusions with the gap fill after solid fills.
#pragma once

#include "config/PrintConfig.hpp"
#include "geometry/BoundingBox.hpp"
#include "geometry/ExPolygon.hpp"
#include "geometry/Polyline.hpp"
#include "platform/Exception.hpp"
#include "print/ExtrusionEntity.hpp"
#include "print/Flow.hpp"
#include "print/Surface.hpp"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>

namespace Zintra {

class ExtrusionEntityCollection;
struct LineEndPoint;

namespace FillAdaptive {
struct CubeOctree;
}

// A pattern could not fill an island; the island gets no infill.
class InfillFailedException : public RuntimeError
{
public:
    InfillFailedException() : RuntimeError("Infill failed") {}
};

// The parameters of one fill call.
struct FillParams
{
    // 0..1; above 0.9999 the fill is solid.
    float density = 0.f;
    // Millimetres.
    float infill_anchor     = 0.f;
    // Below 0.05 mm the lines stay unconnected.
    float infill_anchor_max = 0.f;
    // Millimetres, for patterns that approximate curves.
    double resolution = 0.;
    // Solid fills keep the spacing instead of widening it to fit whole lines.
    bool keep_spacing   = false;
    bool monotonic      = false;
    bool complete_loops = false;
    // Width-carrying lines through fill_surface_thick.
    bool variable_width = false;
    // Millimetres.
    double layer_height = 0.;
    Flow   flow;
    ExtrusionRole extrusion_role = ExtrusionRole::None;
    // Paths take flow as given instead of re-spaced to the pattern's spacing.
    bool  fixed_flow    = false;
    float overlap_width = 0.f;
    // The region settings the gap fill reads.
    const PrintRegionConfig *config = nullptr;
    bool skip_sorted_links = false;
    bool reversible        = true;
};

// The direction (radians) and origin of a pattern on one surface.
using PatternDirection = std::pair<float, Point>;

class Fill
{
public:
    static constexpr size_t undefined_layer = std::numeric_limits<size_t>::max();
    static constexpr float  undefined_angle = std::numeric_limits<float>::max();

    size_t layer_id = undefined_layer;
    // Print height of the layer top, millimetres.
    double z = 0.;
    // Millimetres; solid fills may widen it during a call and keep the new value.
    double spacing = 0.;
    // Millimetres of overlap with the walls.
    double overlap = 0.;
    // Radians, counter-clockwise from +x.
    float angle           = undefined_angle;
    bool  alternate_angle = true;
    // Scaled; 0 means no limit.
    coord_t max_link_length  = 0;
    coord_t loop_clip_length = 0;
    // The whole object's box, so that every layer shares one pattern origin.
    BoundingBox bounding_box{ Point(0, 0), Point(-1, -1) };
    const FillAdaptive::CubeOctree *octree        = nullptr;
    const PrintConfig              *print_config  = nullptr;
    const PrintObjectConfig        *object_config = nullptr;
    // Where the current surface's infill may go without overlapping other extrusions.
    ExPolygons no_overlap_areas;

    virtual ~Fill() = default;
    virtual std::unique_ptr<Fill> clone() const = 0;
    virtual bool use_bridge_flow() const { return false; }
    virtual bool no_sort() const { return false; }
    virtual Polylines      fill_surface(const Surface &surface, const FillParams &params);
    virtual ThickPolylines fill_surface_thick(const Surface &surface, const FillParams &params);
    // Appends at most one collection holding the surface's paths and gap fill;
    // an island the pattern cannot fill adds nothing.
    virtual void fill_into_collection(const Surface &surface, const FillParams &params, ExtrusionEntitiesPtr &out);
    virtual void fill_island_thick(const FillParams &, uint16_t /*thickness_layers*/, const PatternDirection &,
                                   ExPolygon /*island*/, ThickPolylines & /*out*/)
    {}
    virtual void fill_island(const FillParams &, uint16_t /*thickness_layers*/, const PatternDirection &,
                             ExPolygon /*island*/, Polylines & /*out*/)
    {}
    // Radians added for the layer group index (layer id / thickness in layers).
    virtual float per_layer_rotation(size_t index) const;
    virtual PatternDirection pattern_direction(const Surface &surface) const;

    // Throws InvalidArgument for a number above 21 and RuntimeError for a
    // pattern this build does not have yet.
    static std::unique_ptr<Fill> new_from_type(InfillPattern pattern);
    // Null for a name that is no pattern.
    static std::unique_ptr<Fill> new_from_type(const std::string &name);
    // Whether the pattern prints with the bridge flow; false for numbers
    // outside the table and patterns this build does not have.
    static bool pattern_uses_bridge_flow(InfillPattern pattern);
    // The line distance widened by at most 20 % so that whole lines fit width.
    static coord_t adjust_solid_spacing(coord_t width, coord_t distance);

    // Joins line ends that neighbour on the boundary by the boundary between
    // them (up to infill_anchor_max) and anchors the others along it (up to
    // infill_anchor); appends the paths to out. Spacing in mm; lines are consumed.
    static void connect_lines(Polylines &&lines, const ExPolygon &boundary, Polylines &out, double spacing,
                              const FillParams &params);
    static void connect_lines(Polylines &&lines, const Polygons &boundary, const BoundingBox &box, Polylines &out,
                              double spacing, const FillParams &params);
    static void connect_lines(Polylines &&lines, const std::vector<const Polygon *> &boundary, const BoundingBox &box,
                              Polylines &out, double spacing, const FillParams &params);
    // Appends to `line` the boundary from e1 to e2 and then `other`, reversing either as needed.
    static void join_along_boundary(Polyline &line, Polyline &&other, const Points &boundary, LineEndPoint &e1,
                                    LineEndPoint &e2, bool backwards);
    // Extends `line` at e along the boundary towards e_limit by at most
    // length_limit, stopping margin before e_limit's point.
    static void anchor_along_boundary(Polyline &line, const Points &boundary, const std::vector<double> &params,
                                      LineEndPoint &e, LineEndPoint &e_limit, bool backwards, double length_limit,
                                      double margin);

protected:
    Fill() = default;
    Fill(const Fill &) = default;
    Fill &operator=(const Fill &) = default;

    // Fills the thin stretches of no_overlap_areas that the collection leaves
    // bare with gap-fill lines, after a solid fill.
    void fill_gaps(const Surface &surface, const FillParams &params, ExtrusionEntityCollection &collection) const;

public:
    // Those gap-fill lines: the centre lines of the bare stretches, without
    // the ones shorter than the region's gap-fill filter.
    ThickPolylines gap_fill_lines(const Surface &surface, const FillParams &params,
                                  const ExtrusionEntityCollection &collection) const;
};

// Paths of the role made from the polylines of two points or more and
// appended to dst (which owns them); fixed-direction paths when not
// reversible. polylines is left empty.
void extrusion_entities_append_paths(ExtrusionEntitiesPtr &dst, Polylines &polylines, ExtrusionRole role,
                                     double mm3_per_mm, float width, float height, bool reversible = true);

} // namespace Zintra
