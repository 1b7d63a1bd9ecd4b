// Straight-line infill: parallel lines joined along the island's boundary,
// turning by a quarter turn on odd layer groups, and its aligned variant that
// keeps one direction on every layer.
#pragma once

#include "fill/FillBase.hpp"

namespace Zintra {

class FillRectilinear : public Fill
{
public:
    std::unique_ptr<Fill> clone() const override { return std::make_unique<FillRectilinear>(*this); }
    Polylines fill_surface(const Surface &surface, const FillParams &params) override;

protected:
    // One sweep of lines at the pattern direction plus angle_offset, the grid
    // moved by pattern_shift (mm); appends to out and may widen spacing for a
    // solid fill. Throws InfillFailedException for an outline it cannot slice.
    bool fill_by_scan_lines(const Surface &surface, const FillParams &params, float angle_offset, float pattern_shift,
                            Polylines &out);
};

class FillAlignedRectilinear : public FillRectilinear
{
public:
    std::unique_ptr<Fill> clone() const override { return std::make_unique<FillAlignedRectilinear>(*this); }
    float per_layer_rotation(size_t) const override { return 0.f; }
};

// Lines printed left to right within each stretch of the island, joined along the outline.
class FillMonotonic : public FillRectilinear
{
public:
    std::unique_ptr<Fill> clone() const override { return std::make_unique<FillMonotonic>(*this); }
    Polylines fill_surface(const Surface &surface, const FillParams &params) override;
    bool      no_sort() const override { return true; }
};

// The monotonic order with every line kept separate.
class FillMonotonicLines : public FillRectilinear
{
public:
    std::unique_ptr<Fill> clone() const override { return std::make_unique<FillMonotonicLines>(*this); }
    Polylines fill_surface(const Surface &surface, const FillParams &params) override;
    bool      no_sort() const override { return true; }
};

} // namespace Zintra
