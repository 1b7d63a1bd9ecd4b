// Plans the variable-width walls of one region outline of one layer: prepares
// the outline, runs the beading strategy and the skeletal trapezoidation,
// stitches and thins their lines, and splits off the area inside the walls.
#pragma once

#include "geometry/Polygon.hpp"
#include "perimeters/arachne/ExtrusionLine.hpp"
#include "perimeters/arachne/WallPlannerSettings.hpp"

namespace Zintra::Arachne {

class WallToolPaths
{
public:
    // The outline (contours counter-clockwise, holes clockwise) is borrowed
    // and must outlive the planner.
    WallToolPaths(const Polygons &outline, coord_t outer_bead_width, coord_t inner_bead_width, size_t wall_count,
                  coord_t outer_wall_offset, double layer_height, const WallPlannerSettings &params);

    // The wall lines, one list per inset; planned on the first request.
    const WallLinesPerInset &getWallLines();
    // The area inside the innermost wall; the outline itself for no walls.
    const Polygons &getInnerOutline();
    // Runs the whole pipeline; stops early, leaving nothing, for no walls or
    // an outline that vanishes while being prepared.
    const WallLinesPerInset &generateWalls();

    // Joins the pieces of each inset; loops get their closing junction.
    static void stitchWallLines(WallLinesPerInset &insets, coord_t inner_bead_width);
    static void simplifyWallLines(WallLinesPerInset &insets);
    // True when no inset is left.
    static bool dropEmptyInsets(WallLinesPerInset &insets);
    // Drops open odd lines shorter than their narrowest width allows.
    void dropShortOddLines(WallLinesPerInset &insets) const;
    // Moves the zero-width lines that trace the area inside the walls to the inner outline.
    void splitOffInnerOutline();

    // Length test of a closed point list (closing segment first, truncated
    // segment lengths): true when shorter than limit; an empty list is.
    static bool closedLengthBelow(const Points &points, int64_t limit);

private:
    Polygons prepare_outline() const;

    const Polygons     &outline;
    coord_t             outer_bead_width;
    coord_t             inner_bead_width;
    size_t              wall_count;
    coord_t             outer_wall_offset;
    double              layer_height;
    bool                print_thin_walls = true;
    coord_t             min_feature_size;
    coord_t             min_bead_width;
    double              small_area_length;
    coord_t             transition_filter_deviation;
    bool                lines_generated = false;
    WallLinesPerInset   wall_lines;
    Polygons            inner_outline;
    WallPlannerSettings params;
};

} // namespace Zintra::Arachne
