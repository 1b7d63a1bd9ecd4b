// Copying presets in bulk as fresh user presets: a filament for another
// printer, or the presets of a template printer for a new printer. The
// copies are stored all together, or not at all when a name is taken.
#include "preset/PresetCollection.hpp"

#include "config/ConfigOptionLists.hpp"
#include "platform/Exception.hpp"
#include "preset/PresetSettingsIdKeys.hpp"

#include <boost/algorithm/string/replace.hpp>
#include <boost/log/trivial.hpp>

namespace Zintra {

namespace {

// What makes a copy a vendor, external or embedded preset is dropped.
void make_fresh_user_preset(Preset &copy)
{
    copy.vendor = nullptr;
    copy.renamed_from.clear();
    copy.setting_id.clear();
    Preset::inherits(copy.config).clear();
    copy.is_default = copy.is_external = copy.is_system = copy.is_project_embedded = false;
    copy.is_visible = true;
}

} // namespace

bool PresetCollection::clone_presets(const std::vector<const Preset *> &presets, std::vector<std::string> &failures,
                                     const CloneModifier &modifier, bool rewrite)
{
    std::vector<Preset> copies;
    for (const Preset *source : presets) {
        Preset copy = *source;
        make_fresh_user_preset(copy);
        modifier(copy, m_type);
        if (stored_preset(copy.name) != nullptr && !rewrite)
            failures.push_back(copy.name);
        const bool in_base = copy.is_system || (!copy.is_default && !copy.is_project_embedded &&
                                                Preset::inherits_of(copy.config).empty());
        copy.file = file_path_for_name(copy.name, in_base);
        if (copy.file.empty())
            throw RuntimeError("The preset name \"" + copy.name + "\" cannot name a file; no preset was created");
        set_own_name_option(copy.config, m_type, copy.name);
        copies.push_back(std::move(copy));
    }
    if (!failures.empty() && !rewrite)
        return false;

    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string edited_name = m_edited_preset.name;
    for (Preset &prepared : copies) {
        Preset copy = prepared;
        copy.alias.clear();
        give_user_filament_alias(copy);
        copy.base_id.clear();
        const size_t idx = position_of(copy.name);
        if (holds_name_at(idx, copy.name)) {
            if (!rewrite)
                continue;
            *m_presets[idx] = std::move(copy);
        } else {
            m_presets.insert(m_presets.begin() + idx, std::make_unique<Preset>(std::move(copy)));
            // Kept right should a save below fail.
            if (m_idx_selected != none && idx <= m_idx_selected)
                ++m_idx_selected;
        }
        m_presets[idx]->save(nullptr);
    }
    select_by_name(edited_name, true);
    return true;
}

bool PresetCollection::clone_presets_for_filament(const Preset *preset, std::vector<std::string> &failures,
                                                  const std::string &filament_name, const std::string &filament_id,
                                                  const DynamicPrintConfig &config, const std::string &printer_name,
                                                  bool rewrite)
{
    return clone_presets({preset}, failures,
                         [&](Preset &copy, Preset::Type type) {
                             copy.name = filament_name + " @" + printer_name;
                             if (type != Preset::Type::Filament)
                                 return;
                             copy.config.copy_listed_options(config, {"filament_vendor", "compatible_printers", "filament_type"});
                             copy.filament_id = filament_id;
                             BOOST_LOG_TRIVIAL(info) << "Zintra::PresetCollection::clone_presets_for_filament" << " "
                                                     << copy.name << " is cloned and filament_id: " << filament_id;
                         },
                         rewrite);
}

bool PresetCollection::clone_presets_for_printer(const std::vector<const Preset *> &presets,
                                                 std::vector<std::string> &failures, const std::string &printer_name,
                                                 const std::function<std::string(const std::string &)> &create_filament_id,
                                                 bool rewrite)
{
    return clone_presets(presets, failures,
                         [printer_name, create_filament_id](Preset &copy, Preset::Type type) {
                             std::string base = copy.name.substr(0, copy.name.find(" @"));
                             boost::replace_all(base, "/", "-");
                             copy.name = base + " @" + printer_name;
                             if (auto *printers = dynamic_cast<ConfigOptionStrings *>(copy.config.option("compatible_printers", true)))
                                 printers->values = {printer_name};
                             copy.is_visible = true;
                             if (type != Preset::Type::Filament)
                                 return;
                             copy.filament_id = create_filament_id(base);
                             BOOST_LOG_TRIVIAL(info) << "Zintra::PresetCollection::clone_presets_for_printer" << " "
                                                     << copy.name << " create filament_id: " << copy.filament_id;
                         },
                         rewrite);
}

} // namespace Zintra
