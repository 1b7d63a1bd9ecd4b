// Presets that came with the open project: they load over their parents,
// are handed back reduced to their own settings when the project is saved,
// and leave with the project. They are never written to the preset folders.
#include "preset/PresetCollection.hpp"

#include "platform/Exception.hpp"

#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

namespace Zintra {

void PresetCollection::load_project_embedded_presets(const std::vector<Preset *> &presets, const std::string &type_word,
                                                     std::vector<PresetSubstitutions> &substitutions)
{
    static const char *const log_name = "Zintra::PresetCollection::load_project_embedded_presets";
    const std::string        own_word = Preset::type_name(m_type);
    BOOST_LOG_TRIVIAL(debug) << log_name << boost::format(" enter, type %1% , total preset counts %2%") % own_word % presets.size();
    const Preset::Type wanted = Preset::type_from_name(type_word);
    std::string        errors;
    Records            loaded;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (Preset *record : presets) {
            if (record == nullptr || record->type != wanted || !record->is_project_embedded)
                continue;
            if (lookup(record->name, false, false) != nullptr) {
                BOOST_LOG_TRIVIAL(warning) << "Preset already present, not loading: " << record->name;
                continue;
            }
            try {
                const DynamicPrintConfig working = record->config;
                if (record->substitutions != nullptr && !record->substitutions->empty()) {
                    substitutions.push_back({record->name, m_type, PresetSubstitutions::Source::ProjectFile, record->name,
                                             std::move(*record->substitutions)});
                    record->substitutions.reset();
                }
                const Preset *parent = working.find_option("inherits") != nullptr
                                           ? lookup(Preset::inherits_of(working), false, true)
                                           : nullptr;
                const Preset &default_preset = default_preset_for_config(working);
                if (parent != nullptr) {
                    record->config      = parent->config;
                    record->filament_id = parent->filament_id;
                } else {
                    record->config = default_preset.config;
                    BOOST_LOG_TRIVIAL(warning) << boost::format("can not find parent for config %1%!") % record->file;
                }
                record->config.copy_all_options(working);
                Preset::normalize(record->config);
                if (const std::string removed = Preset::drop_unknown_keys(record->config, default_preset.config);
                    !removed.empty()) {
                    ++m_errors;
                    BOOST_LOG_TRIVIAL(error) << "Error in a preset file: The preset \"" << record->name
                                             << "\" contains the following incorrect keys: " << removed << ", which were removed";
                }
                record->loaded = true;
                loaded.push_back(std::make_unique<Preset>(*record));
                BOOST_LOG_TRIVIAL(debug) << log_name
                                         << boost::format(", %1% got preset, name %2%, path %3%, is_system %4%, is_default %5% is_visible %6%") %
                                                own_word % record->name % record->file % record->is_system %
                                                record->is_default % record->is_visible;
            } catch (const std::runtime_error &err) {
                errors += err.what();
                errors += "\n";
            }
        }
        std::move(loaded.begin(), loaded.end(), std::back_inserter(m_presets));
        sort_keeping_selection();
    }
    BOOST_LOG_TRIVIAL(debug) << log_name
                             << boost::format(" finished, %1% got %2% presets, errors_cummulative %3%") % own_word %
                                    loaded.size() % errors;
    if (!errors.empty())
        throw RuntimeError(errors);
}

std::unique_ptr<Preset> PresetCollection::copy_with_differences_only(const Preset &preset) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return reduced_copy(preset);
}

std::unique_ptr<Preset> PresetCollection::reduced_copy(const Preset &preset) const
{
    if (preset.is_system || preset.is_default)
        return nullptr;
    auto              copy        = std::make_unique<Preset>(preset);
    const std::string parent_name = Preset::inherits_of(preset.config);
    if (const Preset *parent = parent_name.empty() ? nullptr : lookup(parent_name, false, true)) {
        DynamicPrintConfig differences;
        for (const std::string &key : preset.config.differing_keys(parent->config))
            differences.set_key_value(key, preset.config.find_option(key)->clone());
        copy->config = std::move(differences);
    }
    return copy;
}

std::vector<std::unique_ptr<Preset>> PresetCollection::get_project_embedded_presets() const
{
    std::vector<std::unique_ptr<Preset>> copies;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const std::unique_ptr<Preset> &record : m_presets)
            if (record->is_project_embedded)
                copies.push_back(reduced_copy(*record));
    }
    BOOST_LOG_TRIVIAL(debug) << "Zintra::PresetCollection::get_project_embedded_presets"
                             << boost::format(" enter, type %1% , total preset counts %2%") % Preset::type_name(m_type) %
                                    copies.size();
    return copies;
}

bool PresetCollection::reset_project_embedded_presets()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    bool selected_removed = false;
    for (size_t idx = 0; idx < m_presets.size();) {
        if (!m_presets[idx]->is_project_embedded) {
            ++idx;
            continue;
        }
        BOOST_LOG_TRIVIAL(debug) << "Zintra::PresetCollection::reset_project_embedded_presets"
                                 << boost::format(" type %1% , delete preset %2%") % Preset::type_name(m_type) %
                                        m_presets[idx]->name;
        if (idx == m_idx_selected) {
            selected_removed = true;
            m_idx_selected   = none;
        } else if (m_idx_selected != none && idx < m_idx_selected)
            --m_idx_selected;
        m_presets.erase(m_presets.begin() + idx);
    }
    return selected_removed;
}

} // namespace Zintra
