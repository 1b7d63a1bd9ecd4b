// The firmware command writer: turns moves, extrusions, tool changes,
// retractions, lifts, temperatures, fans, accelerations, jerks and pressure
// advance into G-code text for one firmware flavour. Every operation returns
// complete lines and updates the writer's state; nothing is written to a file.
#pragma once

#include "config/PrintConfig.hpp"
#include "gcode/Extruder.hpp"
#include "geometry/Point.hpp"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace Zintra {

enum class LiftKind : int32_t { Normal = 0, Spiral = 1, Slope = 2 };
enum class AccelerationKind : int { Travel = 0, Print = 1 };

// Flavours whose firmware takes a travel acceleration of its own.
bool has_separate_travel_acceleration(GCodeFlavor flavor);

class GCodeWriter
{
public:
    GCodeWriter() = default;
    // Extruders point into the writer's configuration and shared axis.
    GCodeWriter(const GCodeWriter &)            = delete;
    GCodeWriter &operator=(const GCodeWriter &) = delete;

    // Whether explanatory comments are written; set once per export.
    static std::atomic<bool> full_comments;

    void apply_print_settings(const PrintConfig &print_config);
    void set_extruders(std::vector<unsigned int> extruder_ids);
    const std::vector<Extruder> &extruders() const { return m_extruders; }
    std::vector<Extruder>       &extruders() { return m_extruders; }
    Extruder       *extruder() { return m_extruder; }
    const Extruder *extruder() const { return m_extruder; }
    GCodeFlavor     flavor() const { return config.gcode_flavor.value; }

    std::string change_extruder(unsigned int extruder_id);
    std::string tool_change_prefix() const;
    std::string preamble();
    std::string postamble() const;
    std::string reset_extrusion_distance(bool force);
    std::string report_progress(unsigned int done, unsigned int total, bool allow_100) const;
    void        flush_object_labels(std::string &out);
    void        flush_object_end_label(std::string &out);
    void        flush_object_start_label(std::string &out);

    std::string set_feedrate(double feedrate, const std::string &comment = {}, const std::string &cooling_marker = {});
    std::string travel_xy(const Vec2d &point, const std::string &comment = {});
    std::string extrude_xy(const Vec2d &point, double dE, const std::string &comment = {}, bool no_extrusion = false);
    std::string extrude_xyz(const Vec3d &point, double dE, const std::string &comment = {}, bool no_extrusion = false);
    std::string extrude_arc_xy(const Vec2d &end, const Vec2d &center_offset, double dE, bool ccw,
                               const std::string &comment = {}, bool no_extrusion = false);

    // Retraction and lift.
    std::string retract(bool before_wipe = false, double length = 0);
    std::string retract_for_tool_change(bool before_wipe = false, double length = 0);
    std::string unretract();
    std::string schedule_lift(LiftKind kind, bool spiral_vase);
    std::string travel_xyz(const Vec3d &target, const std::string &comment = {});
    std::string travel_z(double z, const std::string &comment = {});
    bool        moves_z(double z) const { return !inside_lift_window(z); }
    std::string restore_layer_z();

    // Temperatures and fans.
    std::string        set_nozzle_temperature(int temperature, bool wait, int tool) const;
    static std::string nozzle_temperature_command(int temperature, GCodeFlavor flavor, bool wait, int tool,
                                                  std::string comment = {});
    std::string        set_bed_temperature(int temperature, bool wait);
    std::string        set_chamber_temperature(int temperature, bool wait) const;
    std::string        set_fan_speed(unsigned int percent) const { return fan_speed_command(flavor(), percent); }
    static std::string fan_speed_command(GCodeFlavor flavor, unsigned int percent);
    static std::string additional_fan_command(unsigned int percent);
    static std::string exhaust_fan_command(unsigned int percent, bool newline);

    // Motion settings, repeats suppressed.
    std::string set_acceleration(AccelerationKind kind, unsigned int acceleration);
    std::string set_jerk(double jerk);
    std::string set_accel_and_jerk(unsigned int acceleration, double jerk);
    std::string set_pressure_advance(double k) const;

    double lifted() const { return m_lifted; }
    double to_lift() const { return m_to_lift; }
    double current_feedrate() const { return m_current_feedrate; }

    // Public state the generator reads and writes directly.
    GCodeConfig config;
    bool        multiple_extruders = false;
    Vec3d       position           = Vec3d::Zero();
    bool        position_known     = false;
    Vec2d       xy_offset          = Vec2d::Zero();
    std::string pending_object_start;
    std::string pending_object_end;
    bool        is_uvl_printer = false;
    bool        first_layer    = true;

private:
    double      xy_travel_speed() const;
    double      z_travel_speed() const;
    bool        inside_lift_window(double z) const;
    std::string retract_by(double length, double restart_extra, const std::string &comment);
    std::string move_to_z(double z, const std::string &comment);
    std::string spiral_lift_to_z(double z, const Vec2d &center_offset, const std::string &comment);
    std::string travel_line(const Vec3d &target, double speed, const std::string &comment);

    std::vector<Extruder> m_extruders;
    SharedExtrusionAxis   m_shared_axis;
    bool                  m_single_extruder_multi_material = false;
    Extruder             *m_extruder                       = nullptr;
    uint32_t              m_last_acceleration[2]           = {0, 0};
    uint32_t              m_max_travel_acceleration        = 0;
    uint32_t              m_max_print_acceleration         = 0;
    double                m_max_jerk_x                     = 0;
    double                m_max_jerk_y                     = 0;
    double                m_last_jerk                      = 0;
    double                m_max_jerk_z                     = 0;
    double                m_max_jerk_e                     = 0;
    int32_t               m_last_bed_temperature           = 0;
    bool                  m_last_bed_temperature_reached   = true;
    double                m_lifted                         = 0;
    double                m_to_lift                        = 0;
    LiftKind              m_to_lift_kind                   = LiftKind::Normal;
    double                m_current_feedrate               = 3600;
};

} // namespace Zintra
