// Straight-line infill: parallel lines joined along the island's boundary,
// turning by a quarter turn on odd layer groups, and its aligned variant that
// keeps one direction on every layer.
#pragma once

#include "fill/FillBase.hpp"

#include <vector>

namespace Zintra {

struct InsetOutlines;

// One direction of a multi-sweep pattern: radians added to the pattern
// direction, and the grid shift in mm.
struct FillSweep
{
    float angle_offset = 0.f;
    float shift        = 0.f;
};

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
    // Overlays straight lines of every sweep, the density shared among them,
    // and joins them along the outline unless infill_anchor_max is below 0.05.
    bool fill_by_sweeps(const Surface &surface, FillParams params, const std::vector<FillSweep> &sweeps,
                        Polylines &out);
};

class FillAlignedRectilinear : public FillRectilinear
{
public:
    std::unique_ptr<Fill> clone() const override { return std::make_unique<FillAlignedRectilinear>(*this); }
    float per_layer_rotation(size_t) const override { return 0.f; }
};

// Lines across every outer span of the scan lines of one sweep, line_spacing
// apart on the grid of origin moved by shift, skipping lines closer than
// margin to the left and right edges; rotated back by angle.
void straight_fill_lines(const InsetOutlines &outlines, Point origin, double angle, int64_t margin,
                         int64_t line_spacing, int64_t shift, Polylines &out);

class FillGrid : public FillRectilinear
{
public:
    std::unique_ptr<Fill> clone() const override { return std::make_unique<FillGrid>(*this); }
    Polylines fill_surface(const Surface &surface, const FillParams &params) override;
    float     per_layer_rotation(size_t) const override { return 0.f; }
};

class FillTriangles : public FillRectilinear
{
public:
    std::unique_ptr<Fill> clone() const override { return std::make_unique<FillTriangles>(*this); }
    Polylines fill_surface(const Surface &surface, const FillParams &params) override;
    float     per_layer_rotation(size_t) const override { return 0.f; }
};

// Triangles with the third direction shifted, leaving hexagons between stars.
class FillStars : public FillRectilinear
{
public:
    std::unique_ptr<Fill> clone() const override { return std::make_unique<FillStars>(*this); }
    Polylines fill_surface(const Surface &surface, const FillParams &params) override;
    float     per_layer_rotation(size_t) const override { return 0.f; }
};

// Three directions shifted with the height so that the lines build cubes.
class FillCubic : public FillRectilinear
{
public:
    std::unique_ptr<Fill> clone() const override { return std::make_unique<FillCubic>(*this); }
    Polylines fill_surface(const Surface &surface, const FillParams &params) override;
    float     per_layer_rotation(size_t) const override { return 0.f; }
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
