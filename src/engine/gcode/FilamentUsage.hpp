// Filament accounting of the G-code analysis: extruded volumes gathered in
// running caches and settled into per-filament, per-role and per-colour
// tables when the filament, the role or the colour changes.
#pragma once

#include "gcode/GCodeProcessorResult.hpp"

#include <map>
#include <utility>
#include <vector>

namespace Zintra {

class FilamentUsage
{
public:
    using VolumesPerFilament = PrintStatistics::VolumesPerFilament;

    double             color_change_cache = 0.;
    std::vector<double> volumes_per_color_change;
    double             model_cache = 0.;
    VolumesPerFilament model_volumes_per_filament;
    double             prime_tower_cache = 0.;
    VolumesPerFilament prime_tower_volumes_per_filament;
    double             support_cache = 0.;
    VolumesPerFilament support_volumes_per_filament;
    VolumesPerFilament flush_volumes_per_filament;
    double             total_cache = 0.;
    VolumesPerFilament total_volumes_per_filament;
    double             role_cache = 0.;
    std::map<ExtrusionRole, std::pair<double, double>> used_filament_per_role;

    void reset() { *this = FilamentUsage(); }

    // The volume of one extrusion, booked by the role it was made with.
    void add_extrusion(ExtrusionRole role, double volume);
    void add_model_volume(double volume);
    void add_support_volume(double volume);
    void add_prime_tower_volume(double volume);
    void add_flush(size_t filament, double volume);

    void settle_model(size_t filament) { settle(model_cache, model_volumes_per_filament, filament); }
    void settle_prime_tower(size_t filament) { settle(prime_tower_cache, prime_tower_volumes_per_filament, filament); }
    void settle_support(size_t filament) { settle(support_cache, support_volumes_per_filament, filament); }
    void settle_total(size_t filament) { settle(total_cache, total_volumes_per_filament, filament); }
    // Length and weight from the filament's diameter and density; a filament
    // without either entry takes the last one of the list (1.75 mm and 1.245
    // g/cm3 when the list is empty).
    void settle_role(ExtrusionRole role, size_t filament, const std::vector<float> &diameters,
                     const std::vector<float> &densities);
    void settle_color_change();
    void settle_all(ExtrusionRole role, size_t filament, const std::vector<float> &diameters,
                    const std::vector<float> &densities);

    void copy_to_statistics(PrintStatistics &statistics) const;

private:
    static void settle(double &cache, VolumesPerFilament &volumes, size_t filament);
};

} // namespace Zintra
