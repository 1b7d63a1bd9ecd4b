// Preference rules and the pick of the best compatible preset.
#include "preset/PresetPreference.hpp"

#include "config/ConfigOptionLists.hpp"
#include "preset/PresetCollection.hpp"

#include <algorithm>
#include <cmath>

namespace Zintra {

int PresetPreference::operator()(const Preset &preset) const
{
    if (preset.is_default || preset.is_external)
        return 0;
    if (!m_alias.empty() && preset.alias == m_alias)
        return best_score;
    return score(preset);
}

namespace {

double layer_height_of(const Preset &preset)
{
    const ConfigOption *option = preset.config.find_option("layer_height");
    return option != nullptr ? option->getFloat() : 0.;
}

} // namespace

std::string first_filament_type(const Preset &preset)
{
    const auto *types = dynamic_cast<const ConfigOptionStrings *>(preset.config.find_option("filament_type"));
    return types != nullptr && !types->values.empty() ? types->values.front() : std::string();
}

PreferredPrintMatch::PreferredPrintMatch(const Preset *reference, std::string name)
    : PresetPreference(reference != nullptr ? reference->alias : std::string())
    , m_name(std::move(name))
    , m_layer_height(reference != nullptr ? layer_height_of(*reference) : 0.)
{}

int PreferredPrintMatch::score(const Preset &preset) const
{
    const int base = 1 + (preset.name == m_name ? 1 : 0);
    const bool same_height = m_layer_height > 0. && std::abs(layer_height_of(preset) - m_layer_height) < 0.0005;
    return same_height ? 10 * base : base;
}

PreferredFilamentListMatch::PreferredFilamentListMatch(const Preset *reference, std::vector<std::string> names)
    : PreferredFilamentListMatch(reference, std::move(names), "PLA")
{}

PreferredFilamentListMatch::PreferredFilamentListMatch(const Preset *reference, std::vector<std::string> names,
                                                       std::string fallback_type)
    : PresetPreference(reference != nullptr ? reference->alias : std::string())
    , m_names(std::move(names))
    , m_filament_type(reference != nullptr ? first_filament_type(*reference) : std::move(fallback_type))
{}

int PreferredFilamentListMatch::score(const Preset &preset) const
{
    const bool listed = std::find(m_names.begin(), m_names.end(), preset.name) != m_names.end();
    const int  base   = 1 + (listed ? 1 : 0);
    return !m_filament_type.empty() && first_filament_type(preset) == m_filament_type ? 10 * base : base;
}

size_t PresetCollection::best_compatible_index(const PresetPreference &rule) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t best       = 0;
    int    best_score = -1;
    for (size_t i = m_default_suppressed ? m_num_default_presets : 0; i < m_presets.size(); ++i) {
        const Preset &preset = *m_presets[i];
        if (!preset.is_compatible || !preset.is_visible)
            continue;
        const int score = rule(preset);
        if (score > best_score) {
            best       = i;
            best_score = score;
            if (score == PresetPreference::best_score)
                break;
        }
    }
    return best;
}

const Preset &PresetCollection::first_compatible_preset() const
{
    const size_t idx = best_compatible_index(PreferredPresetMatch({}, {}));
    std::lock_guard<std::mutex> lock(m_mutex);
    return idx == m_idx_selected ? m_edited_preset : *m_presets[idx];
}

} // namespace Zintra
