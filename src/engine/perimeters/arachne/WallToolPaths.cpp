#include "perimeters/arachne/WallToolPaths.hpp"

#include "clipping/ClipperUtils.hpp"
#include "perimeters/arachne/BeadingStrategy/BeadingStrategyFactory.hpp"
#include "perimeters/arachne/IntegerVectors.hpp"
#include "perimeters/arachne/LineStitcher.hpp"
#include "perimeters/arachne/OutlineCleanup.hpp"
#include "perimeters/arachne/SelfTouchRepair.hpp"
#include "perimeters/arachne/SkeletalTrapezoidation.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zintra::Arachne {

namespace {

// A length in mm given in single precision, in units, truncated.
coord_t scaled_float(float mm) { return coord_t(mm / float(mm_per_unit)); }

// Widths of a bead whose spacing is the bead width: its extrusion adds the
// rounded ends of a layer-high stadium, (1 - pi / 4) of the layer height.
float extrusion_width_mm(coord_t bead_width, double layer_height)
{
    return float(float(unscaled(double(bead_width))) + float(layer_height) * 0.21460183660255172);
}

} // namespace

WallToolPaths::WallToolPaths(const Polygons &outline, coord_t outer_bead_width, coord_t inner_bead_width,
                             size_t wall_count, coord_t outer_wall_offset, double layer_height,
                             const WallPlannerSettings &params)
    : outline(outline)
    , outer_bead_width(outer_bead_width)
    , inner_bead_width(inner_bead_width)
    , wall_count(wall_count)
    , outer_wall_offset(outer_wall_offset)
    , layer_height(layer_height)
    , min_feature_size(scaled_float(params.min_feature_size))
    , min_bead_width(scaled_float(params.min_bead_width))
    , small_area_length(double(outer_bead_width) * 0.5)
    , transition_filter_deviation(scaled_float(params.wall_transition_filter_deviation))
    , params(params)
{}

const WallLinesPerInset &WallToolPaths::getWallLines() { return lines_generated ? wall_lines : generateWalls(); }

const Polygons &WallToolPaths::getInnerOutline()
{
    if (wall_count == 0)
        return outline;
    if (!lines_generated)
        generateWalls();
    return inner_outline;
}

Polygons WallToolPaths::prepare_outline() const
{
    const coord_t epsilon = scaled(0.025) / 2 - 1;
    // Closing and opening by a hair removes slivers and pinches the slicer left.
    Polygons prepared = offset_polygons(offset_polygons(offset_polygons(outline, -float(epsilon)), float(2 * epsilon)),
                                        -float(epsilon));
    const int64_t smallest_segment = scaled(0.5);
    const int64_t allowed_error    = scaled(0.025);
    for (Polygon &p : prepared)
        simplifyOutline(p, smallest_segment * smallest_segment, allowed_error * allowed_error);
    remove_short_polygons(prepared);

    repairSelfIntersections(epsilon, prepared);
    removeSpikeVertices(prepared);
    remove_degenerate_polygons(prepared, 0.005);
    repairSelfIntersections(epsilon, prepared);
    removeSpikeVertices(prepared);
    dropSmallAreas(prepared, small_area_length * small_area_length, false);
    return union_polygons(prepared);
}

const WallLinesPerInset &WallToolPaths::generateWalls()
{
    if (wall_count == 0)
        return wall_lines;
    const Polygons prepared = prepare_outline();
    double         area     = 0.;
    for (const Polygon &p : prepared)
        area += p.area();
    if (area <= 0.)
        return wall_lines;

    const float   transition_angle = float(params.wall_transition_angle * 3.1415927f / 180.f);
    const double  min_width_mm     = double(min_bead_width) * mm_per_unit;
    const double  split_middle     = std::clamp(2. * min_width_mm / extrusion_width_mm(outer_bead_width, layer_height) - 1.,
                                                0.01, 0.99);
    const double  add_middle = std::clamp(min_width_mm / extrusion_width_mm(inner_bead_width, layer_height), 0.01, 0.99);
    const coord_t transition_length = scaled_float(params.wall_transition_length);
    const coord_t max_bead_count    = wall_count >= 0x3FFFFFFFFFFFFFFFull ? std::numeric_limits<coord_t>::max()
                                                                          : coord_t(2 * wall_count);
    {
        const BeadingStrategyPtr strategy =
            make_beading_strategy(outer_bead_width, inner_bead_width, transition_length, transition_angle,
                                  print_thin_walls, min_bead_width, min_feature_size, split_middle, add_middle,
                                  max_bead_count, outer_wall_offset, params.wall_distribution_count, 0.5);
        SkeletalTrapezoidation skeleton(prepared, *strategy, strategy->get_transitioning_angle(), scaled(0.8),
                                        scaled_float(100.f), transition_filter_deviation, transition_length);
        skeleton.plan_walls(wall_lines, false);
    }
    stitchWallLines(wall_lines, inner_bead_width);
    dropShortOddLines(wall_lines);
    splitOffInnerOutline();
    simplifyWallLines(wall_lines);
    dropEmptyInsets(wall_lines);
    lines_generated = true;
    return wall_lines;
}

void WallToolPaths::stitchWallLines(WallLinesPerInset &insets, coord_t inner_bead_width)
{
    const int64_t stitch_distance = inner_bead_width - 1;
    for (ExtrusionLines &inset : insets) {
        ExtrusionLines open_lines, closed_lines;
        LineStitcher::stitchLines(inset, open_lines, closed_lines, stitch_distance, scaled(0.01));
        inset = std::move(open_lines);
        for (ExtrusionLine &line : closed_lines) {
            if (line.empty())
                continue;
            const Point &first = line.junctions.front().position;
            const Point &last  = line.junctions.back().position;
            if (first != last && std::sqrt(double(length_squared(last - first))) < double(stitch_distance))
                line.junctions.push_back(line.junctions.front());
            line.is_closed = true;
            inset.push_back(std::move(line));
        }
    }
}

bool WallToolPaths::closedLengthBelow(const Points &points, int64_t limit)
{
    if (points.empty())
        return true;
    int64_t     length   = 0;
    const Point *previous = &points.back();
    for (const Point &p : points) {
        length += truncated_distance(*previous, p);
        if (length >= limit)
            return false;
        previous = &p;
    }
    return true;
}

void WallToolPaths::dropShortOddLines(WallLinesPerInset &insets) const
{
    for (ExtrusionLines &inset : insets)
        for (size_t i = 0; i < inset.size();) {
            const ExtrusionLine &line = inset[i];
            if (!line.is_odd || line.is_closed) {
                ++i;
                continue;
            }
            const coord_t min_width = min_junction_width(line.junctions);
            const float   limit     = params.first_or_top_layer ? float(min_width / 2)
                                                                : float(min_width) * params.min_length_factor;
            Points positions;
            positions.reserve(line.size());
            for (const ExtrusionJunction &j : line.junctions)
                positions.push_back(j.position);
            if (closedLengthBelow(positions, int64_t(limit))) {
                inset[i] = std::move(inset.back());
                inset.pop_back();
            } else
                ++i;
        }
}

void WallToolPaths::splitOffInnerOutline()
{
    inner_outline.clear();
    WallLinesPerInset kept;
    for (ExtrusionLines &inset : wall_lines) {
        if (inset.empty())
            continue;
        const auto last_with_junctions =
            std::find_if(inset.rbegin(), inset.rend(), [](const ExtrusionLine &l) { return !l.empty(); });
        const bool traces_inner_outline =
            last_with_junctions != inset.rend() && last_with_junctions->junctions.front().width == 0;
        if (!traces_inner_outline) {
            kept.push_back(std::move(inset));
            continue;
        }
        for (const ExtrusionLine &line : inset)
            if (!line.is_odd && line.is_closed) {
                Polygon &p = inner_outline.emplace_back();
                for (const ExtrusionJunction &j : line.junctions)
                    p.points.push_back(j.position);
            }
    }
    wall_lines = std::move(kept);
    inner_outline = union_polygons(inner_outline, ClipperLib::winding_even_odd);
}

void WallToolPaths::simplifyWallLines(WallLinesPerInset &insets)
{
    const int64_t smallest_segment = scaled(0.5);
    const int64_t allowed_error    = scaled(0.025);
    const int64_t max_deviation    = scaled(2.);
    for (ExtrusionLines &inset : insets)
        for (ExtrusionLine &line : inset)
            line.simplifyJunctions(smallest_segment * smallest_segment, allowed_error * allowed_error, max_deviation);
}

bool WallToolPaths::dropEmptyInsets(WallLinesPerInset &insets)
{
    std::erase_if(insets, [](const ExtrusionLines &inset) { return inset.empty(); });
    return insets.empty();
}

} // namespace Zintra::Arachne
