// The order in which the regions of a monotonic sweep are printed, each after
// every region bordering it on the left, found by an ant-colony search over
// the connection lengths; and the tracing of that order into polylines.
#pragma once

#include "fill/SweepRegions.hpp"

#include <random>
#include <unordered_map>

namespace Zintra {

struct RegionLink
{
    // Millimetres.
    float length     = -1.f;
    float visibility = -1.f;
    float pheromone  = 0.5f;
};

// The links between every two (region, direction) states, measured when first
// asked for; only measured links take memory.
class RegionLinkTable
{
public:
    RegionLinkTable(const SweepRegions &regions, const InsetOutlines &outlines, const ScanLines &lines)
        : m_regions(regions), m_outlines(outlines), m_lines(lines)
    {}

    // The reference stays valid for the table's lifetime.
    RegionLink &link(const SweepRegion &from, bool from_flipped, const SweepRegion &to, bool to_flipped);
    // Sets the pheromone of every link, measured or not.
    void set_all_pheromones(float pheromone);

private:
    const SweepRegions   &m_regions;
    const InsetOutlines  &m_outlines;
    const ScanLines      &m_lines;
    float                 m_initial_pheromone = 0.5f;
    std::unordered_map<uint64_t, RegionLink> m_links;
};

struct PathStep
{
    const SweepRegion *region  = nullptr;
    bool               flipped = false;
    // The link by which the path leaves this step; null on the last one.
    RegionLink *link = nullptr;
};
using SweepPath = std::vector<PathStep>;

// regions must not be empty.
SweepPath order_sweep_regions(const SweepRegions &regions, const InsetOutlines &outlines, const ScanLines &lines,
                              std::mt19937_64 &generator);

void trace_sweep_path(const SweepPath &path, const InsetOutlines &outlines, const ScanLines &lines, Polylines &out);
// Finishes the last polyline of out: drops it when degenerate, merges it into
// the one before when their ends meet.
void close_trace(Polylines &out);
// Appends the contour from crossing i of line l to crossing j of line l + 1, and j's point.
void append_side_contour(const ScanLines &lines, size_t l, const Polygon &contour, size_t i, size_t j,
                         Polyline &polyline);

} // namespace Zintra
