#include "gcode/Extruder.hpp"

#include "config/PrintConfig.hpp"
#include "platform/Exception.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Zintra {

namespace {

double cross_section(double diameter) { return std::numbers::pi / 4. * diameter * diameter; }

int round_half_up(double value) { return int(std::floor(value + 0.5)); }

} // namespace

Extruder::Extruder(unsigned int id, const GCodeConfig *config, SharedExtrusionAxis *shared_axis)
    : m_config(config), m_id(id), m_shared(shared_axis)
{
    if (m_shared)
        *m_shared = SharedExtrusionAxis{};
    const double area = cross_section(filament_diameter());
    // Without a filament cross-section nothing can be extruded per volume.
    m_e_per_cubic_mm = area > 0 ? filament_flow_ratio() / area : 0;
}

bool Extruder::relative_e() const { return m_config->use_relative_e_distances.value; }

double Extruder::extrude(double dE)
{
    double &E = axis_E();
    if (relative_e())
        E = 0;
    E += dE;
    m_net_E += dE;
    if (dE < 0)
        axis_retracted() -= dE;
    return dE;
}

double Extruder::retract(double length, double restart_extra)
{
    double &E = axis_E();
    if (relative_e())
        E = 0;
    m_restart_extra      = restart_extra;
    double      &pulled  = axis_retracted();
    const double amount  = std::max(0., length - pulled);
    if (amount > 0) {
        E -= amount;
        m_net_E -= amount;
        pulled += amount;
    }
    return amount;
}

double Extruder::unretract()
{
    const double dE = axis_retracted() + m_restart_extra;
    extrude(dE);
    axis_retracted() = 0;
    m_restart_extra  = 0;
    return dE;
}

void Extruder::apply_reported_retraction(double retracted, double restart_extra)
{
    if (retracted < -1e-4)
        throw RuntimeError("Custom G-code reports negative z_retracted.");
    if (restart_extra < -1e-4)
        throw RuntimeError("Custom G-code reports negative z_restart_extra.");
    if (retracted > 1e-4) {
        m_retracted     = retracted;
        m_restart_extra = restart_extra < 1e-4 ? 0 : restart_extra;
    } else {
        m_retracted     = 0;
        m_restart_extra = 0;
    }
}

void Extruder::reset_e_position()
{
    m_E = 0;
    if (m_shared)
        m_shared->E = 0;
}

double Extruder::used_filament() const
{
    return m_shared ? m_net_E : m_net_E + m_retracted;
}

double Extruder::extruded_volume() const { return used_filament() * cross_section(filament_diameter()); }

double Extruder::filament_diameter() const { return m_config->filament_diameter.get_at(m_id); }
double Extruder::filament_density() const { return m_config->filament_density.get_at(m_id); }
double Extruder::filament_cost() const { return m_config->filament_cost.get_at(m_id); }
double Extruder::filament_flow_ratio() const { return m_config->filament_flow_ratio.get_at(m_id); }
double Extruder::retraction_length() const { return m_config->retraction_length.get_at(m_id); }
double Extruder::retract_length_toolchange() const { return m_config->retract_length_toolchange.get_at(m_id); }
double Extruder::z_hop() const { return m_config->z_hop.get_at(m_id); }
double Extruder::retract_restart_extra() const { return m_config->retract_restart_extra.get_at(m_id); }
double Extruder::retract_restart_extra_toolchange() const
{
    return m_config->retract_restart_extra_toolchange.get_at(m_id);
}
int Extruder::retraction_speed() const { return round_half_up(m_config->retraction_speed.get_at(m_id)); }
int Extruder::deretraction_speed() const
{
    const int speed = round_half_up(m_config->deretraction_speed.get_at(m_id));
    return speed > 0 ? speed : retraction_speed();
}
double Extruder::retract_before_wipe() const
{
    return std::clamp(m_config->retract_before_wipe.get_at(m_id) * 0.01, 0., 1.);
}
double Extruder::travel_slope() const { return m_config->travel_slope.get_at(m_id) * std::numbers::pi / 180.; }
bool   Extruder::use_firmware_retraction() const { return m_config->use_firmware_retraction.value; }

} // namespace Zintra
