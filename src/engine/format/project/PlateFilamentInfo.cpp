// The filaments a sliced plate used, as the project file lists them.
#include "format/project/ProjectPackageRecords.hpp"

#include "gcode/GCodeProcessorResult.hpp"

#include <numbers>

namespace Zintra {

void PlateData::parse_filament_info(const GCodeProcessorResult *result)
{
    if (!result)
        return;
    for (const auto &[filament, volume] : result->print_statistics.total_volumes_per_filament) {
        FilamentInfo info;
        info.id = int(filament);
        if (filament < result->filament_diameters.size()) {
            const double radius   = 0.5 * result->filament_diameters[filament];
            const double section  = std::numbers::pi * radius * radius;
            info.used_m           = section > 0. ? float(volume * 0.001 / section) : 0.f;
        }
        if (filament < result->filament_densities.size())
            info.used_g = float(result->filament_densities[filament] * volume * 0.001);
        slice_filaments.push_back(std::move(info));
    }
}

} // namespace Zintra
