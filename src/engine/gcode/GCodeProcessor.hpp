// The G-code analysis: a simulated printer that follows every line of a
// G-code text or file and fills a GCodeProcessorResult with move records,
// print-time estimates per mode, role and layer, filament usage, custom
// G-code events and warnings. On the export road it is fed every written
// chunk; on the preview road it reads a finished file.
#pragma once

#include "gcode/FilamentUsage.hpp"
#include "gcode/GCodeProcessorResult.hpp"
#include "gcode/GCodeReader.hpp"
#include "gcode/PrintTimeEstimate.hpp"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Zintra {

class DynamicPrintConfig;
class Print;

// Identity of analysis runs, shared by every processor and result.
extern std::atomic<int> gcode_analysis_counter;

// Detects where an outer-wall loop closes, to mark its seam.
struct LoopSeamTracker
{
    bool                 active = false;
    std::optional<Vec3f> first_vertex;
};

// Moves the record of a colour change, pause or custom G-code to where
// printing resumes: after the first extrusion that follows it.
struct EventRecordRelocator
{
    std::optional<size_t> pending_move;
    std::optional<size_t> pending_event;

    void arm(const GCodeProcessorResult &result);
    void relocate(GCodeProcessorResult &result, float height);
    void clear() { pending_move.reset(), pending_event.reset(); }
};

class GCodeProcessor
{
public:
    enum class Units : uint8_t { Millimeters, Inches };
    enum class Positioning : uint8_t { Absolute, Relative };
    using AxisCoords = std::array<double, 4>;
    using TimeProcessor = Zintra::TimeProcessor;

    // Arcs are drawn with at most this many points; a huge radius would
    // otherwise make the angular step 0 and the count unbounded.
    static constexpr size_t max_arc_interpolation_points = 2048;

    GCodeProcessor();
    virtual ~GCodeProcessor() = default;

    void reset();
    // From the print configuration, on the export road.
    void apply_print_config(const PrintConfig &config);
    // From the configuration block read back from a G-code file.
    void apply_embedded_config(const DynamicPrintConfig &config);
    // Sets the producer when the comment names one; false otherwise.
    bool detect_producer(std::string_view comment);

    // Start of an export run for the file being written.
    virtual void initialize(const std::string &path);
    // One written text, in the order and chunks in which it reached the file.
    virtual void analyse_text(std::string_view text);
    virtual void finalize(bool post_process);
    // The whole file, for preview. Throws RuntimeError naming the file when
    // it cannot be read; the cancel callback is asked every 10000 lines.
    void process_file(const std::string &filename, const std::function<void()> &cancel_callback = nullptr);

    void handle_line(const GCodeReader::GCodeLine &line, bool producers_enabled);
    // Rewrites the result's warnings from what the run found.
    void update_warnings();

    GCodeProcessorResult       &result() { return m_result; }
    const GCodeProcessorResult &result() const { return m_result; }

    // The tool of the last "T<n>" line (0..254) of a custom G-code block, else -1.
    static int last_tool_in_gcode(const std::string &text);
    // The Z of the last G0..G3 move of a custom G-code block that names one.
    static bool last_z_in_gcode(const std::string &text, double &z);

    void enable_silent_estimate(bool enabled) { m_time_processor.machines[1].enabled = enabled; }
    const TimeProcessor &time_processor() const { return m_time_processor; }
    const FilamentUsage &filament_usage() const { return m_filament_usage; }

    // Estimate queries; a mode above silent gives 0, "N/A" or an empty list.
    float       estimated_time(size_t mode) const;
    std::string estimated_time_text(size_t mode) const;
    float       estimated_prepare_time(size_t mode) const;
    // With remaining: the time left after each event's span.
    std::vector<ModeStatistics::CustomGCodeTime> custom_gcode_times(size_t mode, bool with_remaining) const;
    std::vector<std::pair<MoveType, float>>      move_times_list(size_t mode) const;
    std::vector<std::pair<ExtrusionRole, float>> role_times_list(size_t mode) const;
    std::vector<float>                           layer_times_list(size_t mode) const;
    float filament_load_time() const;

    // The print being exported, read by the file rewrites after export.
    void set_exported_print(const Print *print) { m_exported_print = print; }
    const Print *exported_print() const { return m_exported_print; }
    int  producer() const { return m_producer; }
    unsigned layer_id() const { return m_layer_id; }
    void set_plate_offset(double x, double y) { m_x_offset = x, m_y_offset = y; }

protected:
    TimeProcessor m_time_processor;

private:
    // Commands.
    void handle_linear_move(const GCodeReader::GCodeLine &line, std::optional<uint32_t> remaining_internal_lines);
    void handle_arc_move(const GCodeReader::GCodeLine &line);
    void handle_dwell(const GCodeReader::GCodeLine &line);
    void handle_firmware_retract(bool retract);
    void handle_homing(const GCodeReader::GCodeLine &line);
    void handle_set_position(const GCodeReader::GCodeLine &line);
    void handle_origin_reset(const GCodeReader::GCodeLine &line);
    void handle_nozzle_temperature(const GCodeReader::GCodeLine &line, bool wait);
    void handle_bed_temperature(const GCodeReader::GCodeLine &line);
    void handle_fan_on(const GCodeReader::GCodeLine &line);
    void handle_extrusion_factor(const GCodeReader::GCodeLine &line);
    void handle_chamber_wait(const GCodeReader::GCodeLine &line);
    void handle_filament_unload(const GCodeReader::GCodeLine &line);
    void handle_max_acceleration(const GCodeReader::GCodeLine &line);
    void handle_max_feedrate(const GCodeReader::GCodeLine &line);
    void handle_acceleration(const GCodeReader::GCodeLine &line);
    void handle_advanced_settings(const GCodeReader::GCodeLine &line);
    void handle_jerk_per_minute(const GCodeReader::GCodeLine &line);
    void handle_save_position();
    void handle_restore_position();
    void handle_tool_command_line(const GCodeReader::GCodeLine &line);
    void handle_tool_select(std::string_view word);
    void handle_velocity_limit(const GCodeReader::GCodeLine &line);
    void dispatch_g(std::string_view cmd, const GCodeReader::GCodeLine &line);
    void dispatch_m(std::string_view cmd, const GCodeReader::GCodeLine &line);

    // Tags.
    void handle_tags(std::string_view comment, bool producers_enabled);
    void handle_color_change(std::string_view comment);
    void store_event(MoveType type, int custom_gcode_type, int extruder, const std::string &color);
    void handle_layer_change();

    // Moves.
    // Stored numbers stay finite whatever the file held.
    static float stored_float(double value)
    {
        return std::isnan(value) ? 0.f : float(std::clamp(value, -double(FLT_MAX), double(FLT_MAX)));
    }
    AxisCoords end_of_move(const GCodeReader::GCodeLine &line) const;
    float filament_diameter() const;
    float filament_area() const;
    // Type, role, line, layer, deltas and feed rate of a move for the timers.
    StraightMove move_for_timers(MoveType type, const AxisCoords &delta) const;
    // Width and height of an extrusion of length `length` with `delta_e`.
    void  settle_extrusion_geometry(double length, double delta_e, float volume);
    void  detect_seam(MoveType type);
    void  track_spiral_layer(MoveType type, double delta_z);
    void  append_move_record(MoveType type, MovePathType path_type);
    void  set_extrusion_role(ExtrusionRole role);
    void  settle_role_usage();
    Vec3f extruder_offset() const;
    // Machine-limit list entry: index 0 always, index 1 only after the first move.
    void  set_limit_for_modes(ConfigOptionFloats &limits, double value);
    void  configure_timer_accelerations(bool travel_limit_from_list);
    void  reserve_for_file(const std::string &filename);

    GCodeReader m_parser;

    Units                m_units                = Units::Millimeters;
    Positioning          m_positioning          = Positioning::Absolute;
    Positioning          m_extruder_positioning = Positioning::Absolute;
    std::vector<Vec3f>   m_extruder_offsets;
    uint8_t              m_flavor        = 4;
    float                m_nozzle_volume = 0.f;
    AxisCoords           m_start_position{};
    AxisCoords           m_end_position{};
    AxisCoords           m_origin{};
    AxisCoords           m_saved_position{};
    float                m_saved_feedrate = 0.f;
    bool                 m_wiping            = false;
    bool                 m_flushing          = false;
    bool                 m_inside_wipe_tower = false;
    float                m_remaining_flush_volume = 0.f;
    bool                 m_manual_filament_change = false;
    double               m_x_offset = 0.;
    double               m_y_offset = 0.;
    MovePathType         m_arc_path_type = MovePathType::Noop;
    Vec3f                m_arc_center    = Vec3f::Zero();
    std::vector<Vec3f>   m_interpolation_points;
    uint32_t             m_line_id      = 0;
    uint32_t             m_last_line_id = 0;
    float                m_feedrate      = 0.f;
    float                m_width         = 0.f;
    float                m_height        = 0.f;
    float                m_forced_width  = 0.f;
    float                m_forced_height = 0.f;
    float                m_mm3_per_mm    = 0.f;
    float                m_fan_speed     = 0.f;
    float                m_z_offset      = 0.f;
    ExtrusionRole        m_extrusion_role   = ExtrusionRole::None;
    uint8_t              m_extruder_id      = 0;
    uint8_t              m_last_extruder_id = 0;
    std::vector<uint8_t> m_extruder_color_ids;
    std::vector<float>   m_extruder_temps;
    int                  m_highest_bed_temp   = 0;
    float                m_last_extruded_z    = 0.f;
    float                m_first_layer_height = 0.f;
    bool                 m_start_gcode_active = false;
    uint32_t             m_g1_line_id    = 0;
    uint32_t             m_layer_id      = 0;
    uint8_t              m_color_counter    = 0;
    uint8_t              m_current_color_id = 0;
    LoopSeamTracker      m_seam_tracker;
    EventRecordRelocator m_event_relocator;
    bool                 m_layer_z_from_tags = false;
    int                  m_seams_count       = 0;
    int                  m_producer          = 0;
    size_t               m_palette_index     = 0;

    bool               m_single_extruder_multi_material = false;
    bool               m_rv_printer                     = false;
    float              m_preheat_time  = 0.f;
    int                m_preheat_steps = 1;
    std::vector<float> m_nozzle_temps;
    std::vector<float> m_first_layer_nozzle_temps;
    const Print       *m_exported_print = nullptr;

    // Firmware retraction settings, one value per extruder.
    std::vector<double> m_retraction_length;
    std::vector<double> m_retract_restart_extra;
    std::vector<double> m_retraction_speed;
    std::vector<double> m_deretraction_speed;

    FilamentUsage        m_filament_usage;
    GCodeProcessorResult m_result;
};

// A duration as "1d 2h 3m 4s", "2h 3m 4s", "3m 4s", "4s" or, up to one
// second, "0.500000s".
std::string get_time_dhms(float seconds);

} // namespace Zintra
