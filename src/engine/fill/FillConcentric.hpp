// Concentric infill: closed loops that follow the outline inwards, of
// constant width or planned with variable widths for solid fills; the internal
// variant fills the no-overlap areas of narrow internal solid regions.
#pragma once

#include "fill/FillBase.hpp"

namespace Zintra {

class FillConcentric : public Fill
{
public:
    std::unique_ptr<Fill> clone() const override { return std::make_unique<FillConcentric>(*this); }
    bool no_sort() const override { return true; }

    void fill_island(const FillParams &params, uint16_t thickness_layers, const PatternDirection &direction,
                     ExPolygon island, Polylines &out) override;
    void fill_island_thick(const FillParams &params, uint16_t thickness_layers, const PatternDirection &direction,
                           ExPolygon island, ThickPolylines &out) override;
};

class FillConcentricInternal : public Fill
{
public:
    std::unique_ptr<Fill> clone() const override { return std::make_unique<FillConcentricInternal>(*this); }
    bool no_sort() const override { return true; }

    // The surface is not used: every no-overlap area is filled.
    void fill_into_collection(const Surface &surface, const FillParams &params, ExtrusionEntitiesPtr &out) override;
};

// The largest nozzle of the print in mm; the flow's nozzle without a print configuration.
double largest_nozzle_diameter(const PrintConfig *print_config, const Flow &flow);

// The index of the closed loop's point nearest to from, moved along the loop
// until half the nozzle lies behind it when shift is set. Points of a loop
// that repeats its first point last count once.
int loop_start_index(const Points &loop, const Point &from, bool shift, double nozzle_diameter, bool forward);

} // namespace Zintra
