// A wall loop with a scarf seam: the loop starts low with reduced flow, climbs
// along a ramp, prints the rest normally and passes over the ramp again at
// full height with the flow the ramp left out.
#pragma once

#include "print/ExtrusionLoop.hpp"

namespace Zintra {

struct SlopeRatios
{
    // Nozzle height between (z - path height) at 0 and the layer's z at 1.
    double z_ratio = 1.;
    // Factor on the extrusion.
    double e_ratio = 1.;
};

// A path whose height and flow change linearly from its start to its end. Its
// copies through clone are plain paths.
class ExtrusionPathSloped : public ExtrusionPath
{
public:
    SlopeRatios slope_begin;
    SlopeRatios slope_end;

    ExtrusionPathSloped(const Polyline &polyline, const ExtrusionPath &attributes, const SlopeRatios &begin,
                        const SlopeRatios &end)
        : ExtrusionPath(polyline, attributes), slope_begin(begin), slope_end(end)
    {}
};

using ExtrusionPathsSloped = std::vector<ExtrusionPathSloped>;

// The inherited paths hold the part after the ramp; the entity operations see
// only them, and clone gives a plain loop of them.
class ExtrusionLoopSloped : public ExtrusionLoop
{
public:
    // The ramp, then the pass over it at the end, each in printing order.
    ExtrusionPathsSloped starts;
    ExtrusionPathsSloped ends;

    // input_paths start at the seam. seam_gap and slope_max_segment_length are
    // in units, slope_min_length (the ramp) in millimetres; the ramp's ratio
    // starts at start_slope_ratio and reaches 1 at its end.
    ExtrusionLoopSloped(const ExtrusionPaths &input_paths, double seam_gap, double slope_min_length,
                        double slope_max_segment_length, double start_slope_ratio, WallLoopRole role);

    // Leaves the seam gap: gap off the end pass, and off the ramp's start
    // twice the gap (for inner walls 40% of the ramp).
    void clip_slope(double gap);
    // The printing order: ramp, loop, end pass.
    std::vector<const ExtrusionPath *> get_all_paths() const;

private:
    void add_slope(const ExtrusionPath &source, const Polyline &polyline, double start_ratio, double end_ratio,
                   double seam_gap, double max_segment_length);
};

} // namespace Zintra
