#include "print/WipeTowerEstimate.hpp"

#include "print/Print.hpp"

#include <cmath>

namespace Zintra {

std::vector<std::vector<float>> purge_volume_matrix(const PrintConfig &config)
{
    std::vector<float> values(config.flush_volumes_matrix.values.begin(), config.flush_volumes_matrix.values.end());
    const float factor = float(config.flush_multiplier.value);
    if (!config.purge_in_prime_tower.value || !config.single_extruder_multi_material.value)
        std::fill(values.begin(), values.end(), 0.f);
    const size_t n = size_t(std::sqrt(double(values.size())) + 0.0001);
    const std::vector<double> &minimal = config.filament_minimal_purge_on_wipe_tower.values;
    std::vector<std::vector<float>> out(n, std::vector<float>(n, 0.f));
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            const float min_purge = minimal.empty() ? 0.f : float(minimal[j < minimal.size() ? j : 0]);
            out[i][j] = std::max(values[i * n + j] * factor, min_purge);
        }
    return out;
}

void WipeTowerData::clear()
{
    priming.reset();
    tool_changes.clear();
    final_purge.reset();
    used_filament.clear();
    number_of_toolchanges = -1;
    depth                 = 0.f;
    brim_width            = 0.f;
}

const WipeTowerData &Print::wipe_tower_data(size_t extruders_count)
{
    if (is_step_done(psTowerPlan) || extruders_count == 0)
        return m_wipe_tower_data;
    const float width = float(m_config.prime_tower_width.value * 0.2);
    const float prime = float(m_config.prime_volume.value);
    float depth = 0.f;
    if (!(width > 0.f)) {
        // A tower without width has no depth to estimate.
    } else if (!m_config.purge_in_prime_tower.value) {
        const bool smooth = extruders_count == 1 && m_config.timelapse_type.value == tlSmooth;
        depth = smooth ? prime / width : float(extruders_count - 1) * prime / width;
    } else {
        const std::vector<std::vector<float>> matrix = purge_volume_matrix(m_config);
        // Without purge volumes there is nothing to purge and no depth.
        if (!matrix.empty()) {
            float sum = 0.f;
            for (const std::vector<float> &row : matrix)
                sum += row.empty() ? 0.f : *std::max_element(row.begin(), row.end());
            const float average = float(extruders_count) * sum / float(matrix.size());
            depth = (average * 0.6f) / width;
        }
    }
    m_wipe_tower_data.depth      = depth;
    m_wipe_tower_data.brim_width = float(m_config.prime_tower_brim_width.value);
    return m_wipe_tower_data;
}

} // namespace Zintra
