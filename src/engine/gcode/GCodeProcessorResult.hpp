// What the analysis of one G-code file produces: a record per move for the
// preview, the time and filament statistics of both time modes, the settings
// the file was made with, custom G-code events and warnings.
#pragma once

#include "geometry/Point.hpp"
#include "model/CustomGcodeInfo.hpp"
#include "print/ExtrusionRole.hpp"
#include "print/PathConflicts.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Zintra {

enum class MoveType : uint8_t {
    Noop         = 0,
    Retract      = 1,
    Unretract    = 2,
    Seam         = 3,
    ToolChange   = 4,
    ColorChange  = 5,
    PausePrint   = 6,
    CustomGCode  = 7,
    Travel       = 8,
    Wipe         = 9,
    Extrude      = 10,
};
constexpr size_t move_type_count = 11;

enum class MovePathType : uint8_t {
    Noop      = 0,
    Linear    = 1,
    ArcCW     = 2,
    ArcCCW    = 3,
};

enum class TimeMode : uint8_t { Normal = 0, Silent = 1 };
constexpr size_t time_mode_count = 2;

struct MoveRecord
{
    uint32_t          gcode_id       = 0;
    MoveType          type           = MoveType::Noop;
    ExtrusionRole     extrusion_role = ExtrusionRole::None;
    uint8_t           extruder_id    = 0;
    uint8_t           color_id       = 0;
    Vec3f             position       = Vec3f::Zero();
    float             delta_extruder = 0.f;
    float             feedrate       = 0.f;
    float             width          = 0.f;
    float             height         = 0.f;
    float             mm3_per_mm     = 0.f;
    float             fan_speed      = 0.f;
    float             temperature    = 0.f;
    // The record's own index in the move list when it was stored.
    float             time           = 0.f;
    // The 1-based layer number while processing, the layer's normal-mode
    // duration after finalisation.
    float             layer_duration = 0.f;
    MovePathType      path_type      = MovePathType::Noop;
    Vec3f             arc_center     = Vec3f::Zero();
    std::vector<Vec3f> interpolation_points;

    bool is_arc_with_points() const
    {
        return (path_type == MovePathType::ArcCW || path_type == MovePathType::ArcCCW) && !interpolation_points.empty();
    }
    float volumetric_rate() const { return feedrate * mm3_per_mm; }
};

struct ModeStatistics
{
    struct CustomGCodeTime
    {
        int   type      = 0;
        float duration  = 0.f;
        float remaining = 0.f;
    };

    float                                       time         = 0.f;
    float                                       prepare_time = 0.f;
    std::vector<CustomGCodeTime>                custom_gcode_times;
    std::vector<std::pair<MoveType, float>>     move_times;
    std::vector<std::pair<ExtrusionRole, float>> role_times;
    // Entry i is the duration of layer i + 1.
    std::vector<float>                          layer_times;

    void reset();
};

struct PrintStatistics
{
    using VolumesPerFilament = std::map<size_t, double>;

    std::vector<double> volumes_per_color_change;
    VolumesPerFilament  model_volumes_per_filament;
    VolumesPerFilament  prime_tower_volumes_per_filament;
    VolumesPerFilament  support_volumes_per_filament;
    // Its keys are the filaments the file uses.
    VolumesPerFilament  total_volumes_per_filament;
    VolumesPerFilament  flush_volumes_per_filament;
    // Role to (length in m, weight in g).
    std::map<ExtrusionRole, std::pair<double, double>> used_filament_per_role;
    std::array<ModeStatistics, time_mode_count>        modes;
    uint32_t            total_filament_changes = 0;

    void reset();
};

struct BedCompatibility
{
    bool        compatible = true;
    std::string bed_type_name;
    int         filament   = -1;
};

struct SettingsIds
{
    std::string              print;
    std::vector<std::string> filament;
    std::string              printer;

    void reset();
};

struct SpiralVaseLayer
{
    float    height     = 0.f;
    uint64_t first_move = 0;
    uint64_t last_move  = 0;
};

struct ResultWarning
{
    int                      level = 1;
    std::string              message;
    std::string              error_code;
    std::vector<std::string> params;
};

// Every per-filament list of the analysis starts with this many entries.
constexpr size_t min_filament_count = 5;
// One past the last bed type: no bed type known.
constexpr int no_bed_type = 6;

struct GCodeProcessorResult
{
    std::optional<PathConflict>  conflict;
    BedCompatibility             bed_compatibility;
    std::string                  filename;
    int                          id = 0;
    std::vector<MoveRecord>      moves;
    std::vector<uint64_t>        line_end_offsets;
    std::vector<Vec2d>           printable_area;
    std::vector<Vec2d>           bed_exclude_area;
    bool                         toolpath_outside               = false;
    bool                         label_objects_enabled          = false;
    bool                         long_retraction_when_cut       = false;
    // Bits 0 and 1: the two reasons why no timelapse can be made.
    int                          timelapse_warning_code         = 0;
    bool                         supports_traditional_timelapse = true;
    float                        printable_height               = 0.f;
    SettingsIds                  settings_ids;
    uint64_t                     extruders_count                = 0;
    bool                         preheat_backtrace_enabled      = false;
    // "#RRGGBB" per filament.
    std::vector<std::string>     extruder_colors;
    std::vector<float>           filament_diameters;
    std::vector<int>             required_nozzle_hrc;
    std::vector<float>           filament_densities;
    std::vector<float>           filament_costs;
    std::vector<int>             filament_vitrification_temperatures;
    PrintStatistics              print_statistics;
    std::vector<CustomGcodeItem> custom_gcode_per_height;
    std::vector<SpiralVaseLayer> spiral_vase_layers;
    std::vector<ResultWarning>   warnings;
    int                          nozzle_hrc  = 0;
    int                          nozzle_type = 0;
    int                          bed_type    = no_bed_type;

    GCodeProcessorResult() = default;
    // Copies carry the analysis but keep the target's own conflict, timelapse
    // support, pre-heat flag, nozzle data, hardness and vitrification lists.
    GCodeProcessorResult(const GCodeProcessorResult &other);
    GCodeProcessorResult &operator=(const GCodeProcessorResult &other);

    // Clears the per-file data under the lock; leaves the conflict, file name,
    // id, timelapse support, vitrification temperatures, statistics, nozzle
    // data and bed type alone.
    void reset();

    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }

private:
    std::mutex m_mutex;
};

} // namespace Zintra
