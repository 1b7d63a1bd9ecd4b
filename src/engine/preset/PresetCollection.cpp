// Construction, lookups, selection, deletion and the name tables of a preset collection.
#include "preset/PresetCollection.hpp"

#include "config/ConfigOptionEnum.hpp"
#include "config/ConfigOptionSingle.hpp"

#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <algorithm>

namespace Zintra {

namespace {

const char *const select_log_name        = "Zintra::PresetCollection::select_preset";
const char *const select_by_name_log     = "Zintra::PresetCollection::select_preset_by_name";
const char *const select_strict_log_name = "Zintra::PresetCollection::select_preset_by_name_strict";

std::string text_option(const Preset &preset, const char *key)
{
    const auto *option = dynamic_cast<const ConfigOptionString *>(preset.config.find_option(key));
    return option != nullptr ? option->value : std::string();
}

bool is_resin(const ConfigBase &config)
{
    const ConfigOption *technology = config.find_option("printer_technology");
    return technology != nullptr && technology->getInt() != ptFFF;
}

} // namespace

PresetCollection::PresetCollection(Preset::Type type, const std::vector<std::string> &keys, const ConfigBase &defaults,
                                   const std::string &default_name)
    : m_type(type), m_edited_preset(type, "", false), m_saved_preset(type, "", false)
{
    add_default_preset(keys, defaults, default_name);
    m_edited_preset.config = m_presets.front()->config;
    m_saved_preset         = m_edited_preset;
}

PresetCollection &PresetCollection::operator=(const PresetCollection &other)
{
    if (this == &other)
        return *this;
    Records copies;
    {
        std::lock_guard<std::mutex> lock(other.m_mutex);
        for (const std::unique_ptr<Preset> &record : other.m_presets)
            copies.push_back(std::make_unique<Preset>(*record));
        m_alias_table         = other.m_alias_table;
        m_rename_table        = other.m_rename_table;
        m_edited_preset       = other.m_edited_preset;
        m_saved_preset        = other.m_saved_preset;
        m_idx_selected        = other.m_idx_selected;
        m_default_suppressed  = other.m_default_suppressed;
        m_num_default_presets = other.m_num_default_presets;
        m_folder_path         = other.m_folder_path;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_type    = other.m_type;
    m_presets = std::move(copies);
    return *this;
}

size_t PresetCollection::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_presets.size();
}

const Preset &PresetCollection::preset(size_t idx) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return *m_presets[idx];
}

Preset &PresetCollection::preset(size_t idx)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return *m_presets[idx];
}

Preset &PresetCollection::add_default_preset(const std::vector<std::string> &keys, const ConfigBase &defaults,
                                             const std::string &name)
{
    auto preset = std::make_unique<Preset>(m_type, name, true);
    preset->config.copy_listed_options(defaults, keys.empty() ? defaults.option_keys() : keys);
    preset->loaded = true;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_presets.insert(m_presets.begin() + m_num_default_presets, std::move(preset));
    return *m_presets[m_num_default_presets++];
}

const Preset &PresetCollection::default_preset_for_config(const DynamicPrintConfig &) const { return *m_presets.front(); }

const Preset &PrinterPresetCollection::default_preset_for_config(const DynamicPrintConfig &config) const
{
    // Without a second record there is no resin default; the first one serves.
    return is_resin(config) && record_count() > 1 ? record(1) : record(0);
}

bool PresetCollection::holds_name_at(size_t idx, const std::string &name) const
{
    return idx < m_presets.size() && m_presets[idx]->name == name;
}

size_t PresetCollection::position_of(const std::string &name) const
{
    const auto first = m_presets.begin() + m_num_default_presets;
    const auto it    = std::lower_bound(first, m_presets.end(), name,
                                        [](const std::unique_ptr<Preset> &record, const std::string &key) { return record->name < key; });
    const size_t idx = size_t(it - m_presets.begin());
    if (holds_name_at(idx, name))
        return idx;
    for (size_t i = 0; i < m_num_default_presets; ++i)
        if (m_presets[i]->name == name)
            return i;
    return idx;
}

size_t PresetCollection::find_preset_position(const std::string &name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return position_of(name);
}

const Preset *PresetCollection::lookup(const std::string &name, bool first_visible_if_not_found, bool real) const
{
    size_t idx = position_of(name);
    if (!holds_name_at(idx, name)) {
        if (!first_visible_if_not_found)
            return nullptr;
        idx  = first_visible();
        real = false;
    }
    return !real && idx == m_idx_selected ? &m_edited_preset : m_presets[idx].get();
}

Preset *PresetCollection::find_preset(const std::string &name, bool first_visible_if_not_found, bool real)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return const_cast<Preset *>(lookup(name, first_visible_if_not_found, real));
}

const Preset *PresetCollection::find_preset(const std::string &name, bool first_visible_if_not_found, bool real) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return lookup(name, first_visible_if_not_found, real);
}

size_t PresetCollection::find_preset_by_old_name(const std::string &name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_rename_table.find(name);
    return it == m_rename_table.end() ? m_presets.size() : position_of(it->second);
}

bool PresetCollection::validate_preset(const std::string &preset_name, const std::string &inherit_name) const
{
    static const char *const log_name = "Zintra::PresetCollection::validate_preset";
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto known = [this](const std::string &name) {
        const size_t idx = position_of(name);
        return holds_name_at(idx, name) && (m_presets[idx]->is_system || m_presets[idx]->is_default);
    };
    const auto renamed = m_rename_table.find(preset_name);
    if (known(preset_name) || (renamed != m_rename_table.end() && known(renamed->second))) {
        BOOST_LOG_TRIVIAL(info) << log_name << boost::format(": preset_name %1%, found in list") % preset_name;
        return true;
    }
    if (inherit_name.empty()) {
        BOOST_LOG_TRIVIAL(warning) << log_name << boost::format(": preset_name %1%, no inherit, set to not found") % preset_name;
        return false;
    }
    if (known(inherit_name)) {
        BOOST_LOG_TRIVIAL(info) << log_name
                                << boost::format(": preset_name %1%, inherit_name %2%, found inherit in list") % preset_name %
                                       inherit_name;
        return true;
    }
    BOOST_LOG_TRIVIAL(warning) << log_name
                               << boost::format(": preset_name %1%, inherit_name %2%, can not found preset and inherit in list") %
                                      preset_name % inherit_name;
    return false;
}

size_t PresetCollection::first_visible() const
{
    size_t first = none;
    for (size_t i = m_default_suppressed ? m_num_default_presets : 0; i < m_presets.size(); ++i) {
        const Preset &record = *m_presets[i];
        if (!record.is_visible)
            continue;
        if (first == none) {
            first = i;
            if (m_type != Preset::Type::Filament)
                break;
        }
        if (record.name.find("PLA") != std::string::npos)
            return i;
    }
    return first == none ? 0 : first;
}

size_t PresetCollection::first_visible_by_walk() const
{
    for (size_t i = m_default_suppressed ? m_num_default_presets : 0; i < m_presets.size(); ++i)
        if (m_presets[i]->is_visible)
            return i;
    return 0;
}

size_t PresetCollection::first_visible_index() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return first_visible();
}

Preset &PresetCollection::selected_record()
{
    if (m_idx_selected >= m_presets.size())
        select_index(first_visible());
    return *m_presets[m_idx_selected];
}

Preset &PresetCollection::get_selected_preset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return selected_record();
}

size_t PresetCollection::get_selected_idx() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_idx_selected;
}

std::string PresetCollection::get_selected_preset_name() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_idx_selected < m_presets.size() ? m_presets[m_idx_selected]->name : std::string();
}

const Preset *PresetCollection::get_selected_preset_parent() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_idx_selected >= m_presets.size())
        return nullptr;
    const Preset &selected = *m_presets[m_idx_selected];
    if (base_of(selected) == &selected)
        return &selected;
    const std::string parent_name = Preset::inherits_of(m_edited_preset.config);
    if (parent_name.empty()) {
        if (selected.is_external)
            return nullptr;
        const bool resin_printer = m_type == Preset::Type::Printer && is_resin(m_edited_preset.config);
        return resin_printer && m_presets.size() > 1 ? m_presets[1].get() : m_presets.front().get();
    }
    if (const Preset *parent = lookup(parent_name, false, false))
        return parent;
    const auto renamed = m_rename_table.find(parent_name);
    return renamed == m_rename_table.end() ? nullptr : m_presets[position_of(renamed->second)].get();
}

const Preset *PresetCollection::base_of(const Preset &preset) const
{
    // A chain longer than the collection has looped back into itself.
    const Preset *current = &preset;
    for (size_t steps = 0; steps <= m_presets.size(); ++steps) {
        const std::string parent_name = Preset::inherits_of(current->config);
        if (current->is_system || current->is_default || parent_name.empty())
            return current;
        current = lookup(parent_name, false, false);
        if (current == nullptr)
            return nullptr;
    }
    BOOST_LOG_TRIVIAL(error) << "Zintra::PresetCollection::find_base_preset" << ": inheritance of " << preset.name
                             << " runs in a cycle";
    return nullptr;
}

const Preset *PresetCollection::find_base_preset(const Preset &preset) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return base_of(preset);
}

const Preset *PresetCollection::parent_of(const Preset &preset) const
{
    const std::string parent_name = Preset::inherits_of(preset.config);
    if (parent_name.empty())
        return nullptr;
    const Preset *parent = lookup(parent_name, false, false);
    if (parent == nullptr) {
        const auto renamed = m_rename_table.find(parent_name);
        if (renamed != m_rename_table.end())
            parent = m_presets[position_of(renamed->second)].get();
    }
    return parent == &preset ? nullptr : parent;
}

const Preset *PresetCollection::get_preset_parent(const Preset &preset) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return parent_of(preset);
}

PresetWithVendorProfile PresetCollection::get_preset_with_vendor_profile(const Preset &preset) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return {preset, vendor_of(preset)};
}

const VendorProfile *PresetCollection::vendor_of(const Preset &preset) const
{
    const Preset *current = &preset;
    for (size_t steps = 0; current != nullptr && steps <= m_presets.size(); ++steps) {
        if (current->vendor != nullptr)
            return current->vendor;
        current = parent_of(*current);
    }
    return nullptr;
}

const Preset *PresetCollection::find_printer_preset_by_model(const std::string &model_id, const std::string &variant) const
{
    if (model_id.empty())
        return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = m_num_default_presets; i < m_presets.size(); ++i) {
        const Preset &record = *m_presets[i];
        if (text_option(record, "printer_model") == model_id &&
            (variant.empty() || text_option(record, "printer_variant") == variant))
            return &record;
    }
    return nullptr;
}

const Preset *PresetCollection::find_system_printer_preset_by_model(const std::string &model_id,
                                                                    const std::string &variant) const
{
    if (model_id.empty())
        return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = m_num_default_presets; i < m_presets.size(); ++i) {
        const Preset &record = *m_presets[i];
        if (record.is_system && text_option(record, "printer_model") == model_id &&
            (variant.empty() || text_option(record, "printer_variant") == variant))
            return &record;
    }
    return nullptr;
}

void PresetCollection::update_default_visibility()
{
    const bool selected_is_default = m_idx_selected < m_num_default_presets;
    for (size_t i = 0; i < m_num_default_presets; ++i)
        m_presets[i]->is_visible = !m_default_suppressed || selected_is_default;
}

Preset &PresetCollection::select_index(size_t idx)
{
    const std::string type_word = Preset::type_name(m_type);
    BOOST_LOG_TRIVIAL(debug) << select_log_name << boost::format(": %1% try to select preset %2%") % type_word % idx;
    for (std::unique_ptr<Preset> &record : m_presets)
        record->is_dirty = false;
    if (idx >= m_presets.size())
        idx = first_visible();
    m_idx_selected  = idx;
    m_edited_preset = *m_presets[idx];
    m_saved_preset  = m_edited_preset;
    update_default_visibility();
    BOOST_LOG_TRIVIAL(debug) << select_log_name
                             << boost::format(": %1% select success, m_idx_selected %2%, name %3%, is_system %4%, is_default %5%") %
                                    type_word % m_idx_selected % m_edited_preset.name % m_edited_preset.is_system %
                                    m_edited_preset.is_default;
    return *m_presets[idx];
}

Preset &PresetCollection::select_preset(size_t idx)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return select_index(idx);
}

bool PresetCollection::select_by_name(const std::string &name_given, bool force)
{
    const std::string type_word = Preset::type_name(m_type);
    BOOST_LOG_TRIVIAL(debug) << select_by_name_log
                             << boost::format(": %1%, try to select by name %2%, force %3%") % type_word % name_given % force;
    const std::string name = Preset::strip_modified_suffix(name_given);
    size_t            idx  = position_of(name);
    if (!holds_name_at(idx, name) || !m_presets[idx]->is_visible)
        idx = first_visible_by_walk();
    if (idx != m_idx_selected || force) {
        select_index(idx);
        BOOST_LOG_TRIVIAL(debug) << select_by_name_log << boost::format(": %1%, select %2%, success") % type_word % name_given;
        return true;
    }
    BOOST_LOG_TRIVIAL(debug) << select_by_name_log << boost::format(": %1%, select %2%, failed") % type_word % name_given;
    return false;
}

bool PresetCollection::select_preset_by_name(const std::string &name, bool force)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return select_by_name(name, force);
}

bool PresetCollection::select_preset_by_name_strict(const std::string &name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string type_word = Preset::type_name(m_type);
    BOOST_LOG_TRIVIAL(debug) << select_strict_log_name << boost::format(": %1%, try to select by name %2%") % type_word % name;
    const size_t idx = position_of(name);
    if (holds_name_at(idx, name) && m_presets[idx]->is_visible) {
        select_index(idx);
        BOOST_LOG_TRIVIAL(debug) << select_strict_log_name << boost::format(": %1%, select %2%, success") % type_word % name;
        return true;
    }
    m_idx_selected = none;
    BOOST_LOG_TRIVIAL(debug) << select_strict_log_name << boost::format(": %1%, select %2%, failed") % type_word % name;
    return false;
}

void PresetCollection::set_default_suppressed(bool suppressed)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_default_suppressed == suppressed)
        return;
    m_default_suppressed = suppressed;
    update_default_visibility();
}

bool PresetCollection::delete_current_preset()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    Preset &selected = selected_record();
    if (selected.is_default)
        return false;
    if (base_of(selected) == &selected)
        for (const std::unique_ptr<Preset> &record : m_presets)
            if (Preset::inherits_of(record->config) == selected.name)
                return false;
    if (!selected.is_system)
        remove_files_inside_folder(selected);
    const size_t old_idx = m_idx_selected;
    m_presets.erase(m_presets.begin() + old_idx);

    size_t next = none;
    for (size_t i = old_idx; i < m_presets.size() && next == none; ++i)
        if (m_presets[i]->is_visible)
            next = i;
    for (size_t i = std::min(old_idx, m_presets.size()); next == none && i-- > 1;)
        if (m_presets[i]->is_visible)
            next = i;
    select_index(next == none ? 0 : next);
    return true;
}

bool PresetCollection::delete_preset(const std::string &name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const size_t idx = position_of(name);
    if (!holds_name_at(idx, name) || m_presets[idx]->is_default)
        return false;
    if (!m_presets[idx]->is_system)
        remove_files_inside_folder(*m_presets[idx]);
    m_presets.erase(m_presets.begin() + idx);
    return true;
}

void PresetCollection::reset(bool delete_files)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_presets.size() > m_num_default_presets) {
        if (delete_files)
            for (size_t i = m_num_default_presets; i < m_presets.size(); ++i)
                if (!m_presets[i]->is_default && !m_presets[i]->is_external && !m_presets[i]->is_system)
                    remove_files_inside_folder(*m_presets[i]);
        m_presets.erase(m_presets.begin() + m_num_default_presets, m_presets.end());
        select_index(0);
    }
    m_alias_table.clear();
    m_rename_table.clear();
}

void PresetCollection::rebuild_alias_table()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_alias_table.clear();
    for (const std::unique_ptr<Preset> &record : m_presets)
        m_alias_table[record->alias].push_back(record->name);
}

void PresetCollection::rebuild_rename_table()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rename_table.clear();
    for (const std::unique_ptr<Preset> &record : m_presets)
        for (const std::string &old_name : record->renamed_from) {
            const auto [it, inserted] = m_rename_table.emplace(old_name, record->name);
            if (inserted)
                continue;
            ++m_errors;
            BOOST_LOG_TRIVIAL(error) << boost::format("Preset name \"%1%\" was marked as renamed from \"%2%\", though preset "
                                                      "name \"%3%\" was marked as renamed from \"%2%\" as well.") %
                                            record->name % old_name % it->second;
        }
}

void PresetCollection::sort_keeping_selection()
{
    const Preset *selected = m_idx_selected < m_presets.size() ? m_presets[m_idx_selected].get() : nullptr;
    std::sort(m_presets.begin() + m_num_default_presets, m_presets.end(),
              [](const std::unique_ptr<Preset> &a, const std::unique_ptr<Preset> &b) { return *a < *b; });
    if (selected != nullptr)
        for (size_t i = 0; i < m_presets.size(); ++i)
            if (m_presets[i].get() == selected)
                m_idx_selected = i;
}

} // namespace Zintra
