// Growth of areas (sources) into neighbouring areas (boundaries) as a wave
// clipped back to the boundary after every step, so that it follows the
// boundary's shape and never jumps a gap. Each grown piece remembers which
// source reached which boundary. Coordinates and distances are scaled units.
#pragma once

#include "geometry/ExPolygon.hpp"
#include "geometry/Polygon.hpp"

#include <cstdint>
#include <vector>

namespace Zintra {

// The step plan of one growth.
struct GrowthParameters
{
    // Growth of the source outlines that finds where they enter boundaries.
    float    tiny_growth   = 0.f;
    float    first_step    = 0.f;
    float    next_step     = 0.f;
    uint64_t extra_steps   = 0;
    // How far from the seeds boundary geometry is considered.
    float    search_radius = 0.f;
    double   arc_tolerance = 0.;
    double   shortest_edge = 0.;

    // A plan reaching `distance` in steps of about `step`, at most `max_steps`
    // of them when max_steps > 0. A distance or step that is not positive
    // gives a plan that grows nothing.
    static GrowthParameters make(float distance, float step, size_t max_steps);
};

// A piece of a slightly grown source outline lying inside a boundary.
struct GrowthSeed
{
    uint32_t source   = 0;
    uint32_t boundary = 0;
    Points   path;
};

struct GrownArea
{
    Polygon  polygon;
    uint32_t source   = 0;
    uint32_t boundary = 0;
};

struct GrownAreaEx
{
    ExPolygon expolygon;
    uint32_t  source   = 0;
    uint32_t  boundary = 0;
};

// Sorted by (boundary, source) when sorted is set.
std::vector<GrowthSeed> find_growth_seeds(const ExPolygons &sources, const ExPolygons &boundaries, float tiny_growth, bool sorted);
// Seeds sorted by (boundary, source) give areas grouped by (boundary, source) in seed order.
std::vector<GrownArea> grow_seeds(const std::vector<GrowthSeed> &seeds, const ExPolygons &boundaries,
                                  const GrowthParameters &parameters);
// The pieces of one (boundary, source) run united.
std::vector<GrownAreaEx> grow_seeds_ex(const std::vector<GrowthSeed> &seeds, const ExPolygons &boundaries,
                                       const GrowthParameters &parameters);
// Every source united with its grown pieces, in source order; a source whose
// union does not hold its own first contour point is dropped.
ExPolygons merge_grown_areas(ExPolygons sources, std::vector<GrownArea> grown);

std::vector<GrownArea> grow_areas(const ExPolygons &sources, const ExPolygons &boundaries, const GrowthParameters &parameters);
std::vector<GrownArea> grow_areas(const ExPolygons &sources, const ExPolygons &boundaries, float distance, float step,
                                  size_t max_steps);
std::vector<GrownAreaEx> grow_areas_ex(const ExPolygons &sources, const ExPolygons &boundaries, float distance, float step,
                                       size_t max_steps);
ExPolygons grow_and_merge_areas(const ExPolygons &sources, const ExPolygons &boundaries, const GrowthParameters &parameters);
// One list per source of the polygons grown from it.
std::vector<Polygons> grow_areas_per_source(const ExPolygons &sources, const ExPolygons &boundaries, float distance, float step,
                                            size_t max_steps);

} // namespace Zintra
