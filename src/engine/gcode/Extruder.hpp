// The filament state of one extruder while G-code is generated: the E axis as
// last written, the net filament pushed, the current retraction and the extra
// length for the next unretract, with the extruder's per-filament settings.
#pragma once

#include <cstdint>

namespace Zintra {

class GCodeConfig;

// The E position and retracted length that every extruder of a
// single-extruder multi-material export shares; owned by that export's writer.
struct SharedExtrusionAxis
{
    double E         = 0;
    double retracted = 0;
};

class Extruder
{
public:
    // shared_axis: the pair all extruders of the export share, or null; it is
    // reset to 0. The configuration must outlive the extruder.
    Extruder(unsigned int id, const GCodeConfig *config, SharedExtrusionAxis *shared_axis = nullptr);
    virtual ~Extruder() = default;

    unsigned int id() const { return m_id; }
    bool         shares_axis() const { return m_shared != nullptr; }

    // Each returns the filament length in mm to write on the E axis.
    double extrude(double dE);
    double retract(double length, double restart_extra);
    double unretract();
    // Retraction state that custom G-code reported back; throws RuntimeError
    // for negative values and then changes nothing.
    void apply_reported_retraction(double retracted, double restart_extra);

    // The E axis value (the shared one when sharing).
    double e_position() const { return m_shared ? m_shared->E : m_E; }
    // Zeroes the own and the shared E position.
    void reset_e_position();
    // The own E position, which templates read and may set.
    double own_e_position() const { return m_E; }
    void   set_own_e_position(double e) { m_E = e; }
    double own_retracted() const { return m_retracted; }
    double restart_extra() const { return m_restart_extra; }
    double net_extruded() const { return m_net_E; }
    double e_per_cubic_mm() const { return m_e_per_cubic_mm; }

    double used_filament() const;
    // mm³; 0 for a filament diameter of 0.
    double extruded_volume() const;

    double filament_diameter() const;
    double filament_density() const;
    double filament_cost() const;
    double filament_flow_ratio() const;
    double retraction_length() const;
    double retract_length_toolchange() const;
    double z_hop() const;
    double retract_restart_extra() const;
    double retract_restart_extra_toolchange() const;
    int    retraction_speed() const;
    int    deretraction_speed() const;
    double retract_before_wipe() const;
    double travel_slope() const;
    bool   use_firmware_retraction() const;

private:
    bool    relative_e() const;
    double &axis_E() { return m_shared ? m_shared->E : m_E; }
    double &axis_retracted() { return m_shared ? m_shared->retracted : m_retracted; }

    const GCodeConfig   *m_config;
    unsigned int         m_id;
    double               m_E             = 0;
    double               m_net_E         = 0;
    double               m_retracted     = 0;
    double               m_restart_extra = 0;
    double               m_e_per_cubic_mm = 0;
    SharedExtrusionAxis *m_shared;
};

} // namespace Zintra
