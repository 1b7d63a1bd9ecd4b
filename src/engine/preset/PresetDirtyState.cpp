// The options a preset's edited copy changed, and the dirty flag of a
// collection's edited preset.
#include "preset/PresetCollection.hpp"
#include "preset/PresetComparison.hpp"


namespace Zintra {

std::vector<std::string> PresetCollection::dirty_options(const Preset *edited, const Preset *reference, bool deep_compare)
{
    std::vector<std::string> changed;
    if (edited == nullptr || reference == nullptr)
        return changed;
    changed = deep_compare ? deep_diff(edited->config, reference->config) : reference->config.differing_keys(edited->config);
    for (const char *key : {"compatible_prints", "compatible_printers"})
        if ((edited->config.find_option(key) == nullptr) != (reference->config.find_option(key) == nullptr))
            changed.emplace_back(key);
    return changed;
}

std::vector<std::string> PresetCollection::dirty_options_ignoring(const Preset *edited, const Preset *reference,
                                                                  bool deep_compare, const std::set<std::string> &ignore)
{
    std::vector<std::string> changed = dirty_options(edited, reference, deep_compare);
    std::erase_if(changed, [&ignore](const std::string &key) { return ignore.count(key) > 0; });
    return changed;
}

bool PresetCollection::update_dirty()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Preset    &selected  = selected_record();
    const bool was_dirty = selected.is_dirty;
    const bool dirty     = presets_differ(&m_edited_preset, &selected);
    selected.is_dirty = m_edited_preset.is_dirty = dirty;
    return dirty != was_dirty;
}

} // namespace Zintra
