#include "gcode/FilamentUsage.hpp"

#include <numbers>

namespace Zintra {

namespace {

float entry_or_last(const std::vector<float> &list, size_t index, float fallback)
{
    if (list.empty())
        return fallback;
    return list[index < list.size() ? index : list.size() - 1];
}

} // namespace

void FilamentUsage::add_extrusion(ExtrusionRole role, double volume)
{
    switch (role) {
    case ExtrusionRole::Support:
    case ExtrusionRole::SupportInterface:
    case ExtrusionRole::SupportTransition: add_support_volume(volume); break;
    case ExtrusionRole::PrimeTower: add_prime_tower_volume(volume); break;
    default: add_model_volume(volume); break;
    }
}

void FilamentUsage::add_model_volume(double volume)
{
    color_change_cache += volume;
    model_cache += volume;
    role_cache += volume;
    total_cache += volume;
}

void FilamentUsage::add_support_volume(double volume)
{
    support_cache += volume;
    role_cache += volume;
    total_cache += volume;
}

void FilamentUsage::add_prime_tower_volume(double volume)
{
    prime_tower_cache += volume;
    role_cache += volume;
    total_cache += volume;
}

void FilamentUsage::add_flush(size_t filament, double volume)
{
    if (volume == 0.)
        return;
    flush_volumes_per_filament[filament] += volume;
    total_volumes_per_filament[filament] += volume;
}

void FilamentUsage::settle(double &cache, VolumesPerFilament &volumes, size_t filament)
{
    if (cache == 0.)
        return;
    volumes[filament] += cache;
    cache = 0.;
}

void FilamentUsage::settle_role(ExtrusionRole role, size_t filament, const std::vector<float> &diameters,
                                const std::vector<float> &densities)
{
    if (role_cache == 0.)
        return;
    const double radius  = 0.5 * entry_or_last(diameters, filament, 1.75f);
    const double density = entry_or_last(densities, filament, 1.245f);
    const double area    = std::numbers::pi * radius * radius;
    auto        &used    = used_filament_per_role[role];
    // A zero diameter gives no length rather than an infinite one.
    if (area > 0.)
        used.first += role_cache / area * 0.001;
    used.second += density * role_cache * 0.001;
    role_cache = 0.;
}

void FilamentUsage::settle_color_change()
{
    if (color_change_cache == 0.)
        return;
    volumes_per_color_change.push_back(color_change_cache);
    color_change_cache = 0.;
}

void FilamentUsage::settle_all(ExtrusionRole role, size_t filament, const std::vector<float> &diameters,
                               const std::vector<float> &densities)
{
    settle_color_change();
    settle_model(filament);
    settle_role(role, filament, diameters, densities);
    settle_prime_tower(filament);
    settle_support(filament);
    settle_total(filament);
}

void FilamentUsage::copy_to_statistics(PrintStatistics &statistics) const
{
    statistics.volumes_per_color_change         = volumes_per_color_change;
    statistics.model_volumes_per_filament       = model_volumes_per_filament;
    statistics.prime_tower_volumes_per_filament = prime_tower_volumes_per_filament;
    statistics.support_volumes_per_filament     = support_volumes_per_filament;
    statistics.flush_volumes_per_filament       = flush_volumes_per_filament;
    statistics.used_filament_per_role           = used_filament_per_role;
    statistics.total_volumes_per_filament       = total_volumes_per_filament;
}

} // namespace Zintra
