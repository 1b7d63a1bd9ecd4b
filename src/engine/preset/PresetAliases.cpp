// Aliases of a preset collection: resolving an alias to the preset of the
// active printer, the aliases each printer already holds, and the alias rule
// of user filament presets.
#include "preset/PresetCollection.hpp"

#include "config/ConfigOptionLists.hpp"
#include "config/ConfigOptionSingle.hpp"

#include <boost/log/trivial.hpp>

namespace Zintra {

namespace {

const ConfigOptionStrings *compatible_printers(const Preset &preset)
{
    return dynamic_cast<const ConfigOptionStrings *>(preset.config.find_option("compatible_printers"));
}

} // namespace

std::string PresetCollection::get_preset_name_by_alias(const std::string &alias) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto names = m_alias_table.find(alias);
    if (names == m_alias_table.end())
        return alias;
    for (const std::string &name : names->second) {
        const size_t idx = position_of(name);
        if (!holds_name_at(idx, name) || !m_presets[idx]->is_visible)
            continue;
        if (m_presets[idx]->is_compatible || idx == m_idx_selected)
            return name;
    }
    return alias;
}

bool PresetCollection::alias_taken(const std::string &alias, const Preset *preset) const
{
    if (m_alias_table.count(alias) == 0)
        return false;
    if (preset == nullptr)
        return true;
    const ConfigOptionStrings *printers = compatible_printers(*preset);
    if (printers == nullptr)
        return true;
    for (const std::string &printer : printers->values) {
        const auto held = m_printer_alias_table.find(printer);
        if (held != m_printer_alias_table.end() && held->second.count(alias) > 0) {
            BOOST_LOG_TRIVIAL(info) << "Zintra::PresetCollection::is_alias_exist" << " " << " The alias already exists: "
                                    << alias << " and the preset name: " << preset->name;
            return true;
        }
    }
    return false;
}

bool PresetCollection::is_alias_exist(const std::string &alias, const Preset *preset) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return alias_taken(alias, preset);
}

void PresetCollection::hold_alias(const std::string &alias, const Preset &preset)
{
    const ConfigOptionStrings *printers = compatible_printers(preset);
    if (printers == nullptr)
        return;
    for (const std::string &printer : printers->values)
        if (!m_printer_alias_table[printer].insert(alias).second)
            BOOST_LOG_TRIVIAL(info) << "Zintra::PresetCollection::set_printer_hold_alias" << " " << printer
                                    << "already has alias: " << alias << " and the preset name: " << preset.name;
}

void PresetCollection::set_printer_hold_alias(const std::string &alias, const Preset &preset)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    hold_alias(alias, preset);
}

void PresetCollection::set_user_filament_alias(Preset &preset)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    give_user_filament_alias(preset);
}

void PresetCollection::give_user_filament_alias(Preset &preset)
{
    const auto *inherits = dynamic_cast<const ConfigOptionString *>(preset.config.find_option("inherits"));
    if (m_type != Preset::Type::Filament || inherits == nullptr || !inherits->value.empty())
        return;
    const size_t at = preset.name.find('@');
    std::string  candidate = at == std::string::npos ? std::string() : preset.name.substr(0, at);
    candidate.erase(candidate.find_last_not_of(" \t\n\v\f\r") + 1);
    if (candidate.empty() || alias_taken(candidate, &preset)) {
        preset.alias.clear();
        return;
    }
    preset.alias = candidate;
    m_alias_table[candidate].push_back(preset.name);
    hold_alias(candidate, preset);
}

} // namespace Zintra
