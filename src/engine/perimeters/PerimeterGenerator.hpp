// The short-lived record that makes the walls of one layer region: its inputs,
// flows and outputs, and the set-up both wall passes share (fuzzy-skin areas,
// volumes per millimetre, the lower islands the overhang tests measure against).
#pragma once

#include "config/PrintConfig.hpp"
#include "geometry/ExPolygon.hpp"
#include "geometry/Polyline.hpp"
#include "print/ExtrusionEntityCollection.hpp"
#include "print/Flow.hpp"
#include "print/Layer.hpp"
#include "print/SurfaceCollection.hpp"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Zintra {

// One fuzzy-skin setting of a region; lengths in scaled units.
struct FuzzySkinSettings
{
    FuzzySkinType type = fstNone;
    coord_t       thickness = 0;
    coord_t       point_distance = 0;
    bool          first_layer = false;

    bool operator==(const FuzzySkinSettings &) const = default;
    // Whether a wall of the loop index (0 = outer) on the layer gets jittered.
    bool applies_to_wall(int layer_id, int loop_index, bool is_outline) const;
};

struct FuzzySkinSettingsHash
{
    size_t operator()(const FuzzySkinSettings &s) const;
};

// Where each fuzzy-skin setting applies; an empty area means the whole layer.
using FuzzySkinAreas = std::unordered_map<FuzzySkinSettings, ExPolygons, FuzzySkinSettingsHash>;

// Uniform in [0, 1) from this thread's own generator.
double uniform_random();

class PerimeterGenerator
{
public:
    // Band 0 lies just inside the lower layer's edge, band 1 half a nozzle outside it.
    using OverhangBands = std::vector<Polygons>;
    using OverhangRange = std::pair<double, double>;

    const SurfaceCollection *slices;
    const LayerRegionPtrs   *sibling_regions;
    const ExPolygons        *upper_islands = nullptr;
    const ExPolygons        *lower_islands = nullptr;
    double                   layer_height;
    int32_t                  layer_id = -1;

    Flow inner_wall_flow;
    Flow outer_wall_flow;
    Flow overhang_wall_flow;
    Flow solid_fill_flow;

    const PrintRegionConfig *region_config;
    const PrintObjectConfig *object_config;
    const PrintConfig       *print_config;

    ExtrusionEntityCollection *walls_out;
    ExtrusionEntityCollection *gap_fill_out;
    SurfaceCollection         *fill_surfaces_out;
    ExPolygons                *fill_areas_out;

    // Working members of the classic pass.
    Flow          narrow_outer_wall_flow;
    OverhangBands inner_wall_overhang_bands;
    OverhangBands outer_wall_overhang_bands;
    OverhangBands narrow_outer_wall_overhang_bands;
    OverhangRange inner_wall_overhang_range;
    OverhangRange outer_wall_overhang_range;
    OverhangRange narrow_outer_wall_overhang_range;

    bool           any_fuzzy_skin = false;
    bool           any_fuzzy_holes = false;
    FuzzySkinAreas fuzzy_skin_areas;
    bool           spiral_layer;
    double         resolution_scaled;

    double outer_wall_volume_per_mm = -1.;
    double inner_wall_volume_per_mm = -1.;
    double overhang_wall_volume_per_mm = -1.;
    double narrow_outer_wall_mm3_per_mm = -1.;

    // Lower islands grown by half the wall nozzle: the overhang reference.
    Polygons lower_islands_grown;

    PerimeterGenerator(const SurfaceCollection *slices, const LayerRegionPtrs *compatible_regions, double layer_height,
                       const Flow &flow, const PrintRegionConfig *region_config,
                       const PrintObjectConfig *object_config, const PrintConfig *print_config, bool spiral_vase,
                       ExtrusionEntityCollection *loops, ExtrusionEntityCollection *gap_fill,
                       SurfaceCollection *fill_surfaces, ExPolygons *fill_no_overlap);
    PerimeterGenerator(const PerimeterGenerator &) = delete;
    PerimeterGenerator &operator=(const PerimeterGenerator &) = delete;

    void group_fuzzy_skin_areas();
    // Fuzzy-skin map, wall volumes per millimetre and the lower-island reference.
    void start_pass();
    // Constant-width loops, thin walls, gap fill and the infill areas.
    void make_classic_walls();
    // Variable-width walls planned per surface; they fill narrow gaps themselves.
    void make_variable_width_walls();
    // Splits the area inside an island's first shell into the part that keeps
    // further walls (written to keeps_walls, which may be orig) and top areas
    // that take only the outer wall; fill_clip limits the top infill later.
    void separate_top_surfaces(const ExPolygons &orig, ExPolygons &top_fills, ExPolygons &keeps_walls,
                               ExPolygons &fill_clip) const;
    // Extra overhang walls over the part of the island's infill area that hangs
    // in the air, put before the island's walls (the last collection of
    // walls_out) and cut out of the fill surfaces.
    void add_overhang_extra_walls(const ExPolygons &infill_area);
    // Moves the unsupported parts of the surfaces that bridges can span
    // (counterbore floors) to the fill surfaces before any wall is made.
    void bridge_unsupported_areas(Surfaces &surfaces, coord_t inner_spacing, coord_t outer_width);

    // Millimetres: the nozzle of the wall filament (the first when out of range).
    double wall_nozzle_diameter() const;
    OverhangBands make_overhang_bands(double width) const;
    OverhangRange overhang_band_range(double width) const;
};

} // namespace Zintra
