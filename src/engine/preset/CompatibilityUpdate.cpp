// Keeping print and filament selections in line with the edited printer, and
// the slot count and purge volumes of multi-material printers.
#include "preset/PresetBundle.hpp"

#include "config/ConfigOptionLists.hpp"
#include "preset/PresetPreference.hpp"

#include <boost/log/trivial.hpp>

#include <cmath>

namespace Zintra {

namespace {

const std::vector<std::string> &strings_or_empty(const ConfigBase &config, const char *key)
{
    static const std::vector<std::string> empty;
    const auto *option = dynamic_cast<const ConfigOptionStrings *>(config.find_option(key));
    return option != nullptr ? option->values : empty;
}

std::string text_or_empty(const ConfigBase &config, const char *key)
{
    const auto *option = dynamic_cast<const ConfigOptionString *>(config.find_option(key));
    return option != nullptr ? option->value : std::string();
}

bool has_selection(const PresetCollection &collection)
{
    return collection.get_selected_idx() != PresetCollection::none;
}

const Preset *edited_if_selected(const PresetCollection &collection)
{
    return has_selection(collection) ? &collection.get_edited_preset() : nullptr;
}

// The colours of a single-extruder multi-material printer; empty otherwise.
std::vector<std::string> semm_colours(const ConfigBase &printer)
{
    const ConfigOption *semm = printer.find_option("single_extruder_multi_material");
    if (semm == nullptr || !semm->getBool())
        return {};
    std::vector<std::string> colours = strings_or_empty(printer, "extruder_colour");
    if (colours.size() > PresetBundle::max_filament_slots)
        colours.resize(PresetBundle::max_filament_slots);
    return colours;
}

// Grows with copies of the last name (or the fallback when there is none) or drops from the end.
void resize_names(std::vector<std::string> &names, size_t count, const std::string &fallback)
{
    const std::string filler = names.empty() ? fallback : names.back();
    names.resize(count, filler);
}

} // namespace

void PresetBundle::update_compatible(ReselectPolicy print_policy, ReselectPolicy filament_policy)
{
    BOOST_LOG_TRIVIAL(info) << "update_compatibility for all presets enter";
    const Preset                 &printer_preset = printers.get_edited_preset();
    const PresetWithVendorProfile printer        = printers.get_preset_with_vendor_profile(printer_preset);
    const ConfigOption           *technology     = printer_preset.config.find_option("printer_technology");
    const int                     kind           = technology != nullptr ? technology->getInt() : ptFFF;
    if (kind == ptFFF)
        update_fff_compatible(printer, print_policy, filament_policy);
    else if (kind == ptSLA)
        update_sla_compatible(printer, print_policy, filament_policy);
    adjust_semm_slots();
    BOOST_LOG_TRIVIAL(info) << "update_compatibility for all presets exit";
}

void PresetBundle::update_fff_compatible(const PresetWithVendorProfile &printer, ReselectPolicy print_policy,
                                         ReselectPolicy filament_policy)
{
    const ConfigBase              &printer_config     = printer.preset.config;
    const std::vector<std::string> preferred_filaments = strings_or_empty(printer_config, "default_filament_profile");
    const std::string              preferred_print     = text_or_empty(printer_config, "default_print_profile");

    const Preset *print_reference = edited_if_selected(prints);
    if (prints.update_compatibility(printer, nullptr, print_policy) == PresetCollection::none)
        prints.select_preset(prints.best_compatible_index(PreferredPrintMatch(print_reference, preferred_print)));

    const PresetWithVendorProfile print = prints.get_preset_with_vendor_profile(prints.get_edited_preset());
    std::vector<bool>             was_compatible;
    was_compatible.reserve(filament_presets.size());
    for (const std::string &name : filament_presets) {
        const Preset *preset = filaments.find_preset(name);
        was_compatible.push_back(preset != nullptr && preset->is_compatible);
    }

    const Preset *filament_reference = edited_if_selected(filaments);
    if (filaments.update_compatibility(printer, &print, filament_policy) == PresetCollection::none)
        filaments.select_preset(
            filaments.best_compatible_index(PreferredFilamentListMatch(filament_reference, preferred_filaments)));

    if (filament_policy != ReselectPolicy::never)
        reselect_filament_slots(filament_policy, was_compatible, preferred_filaments);
}

void PresetBundle::reselect_filament_slots(ReselectPolicy policy, const std::vector<bool> &was_compatible,
                                           const std::vector<std::string> &preferred)
{
    const bool always = policy == ReselectPolicy::always;
    if (filament_presets.size() == 1) {
        if (always || was_compatible.front())
            filament_presets.front() = filaments.get_edited_preset().name;
        return;
    }
    const std::string first_preferred = preferred.empty() ? std::string() : preferred.front();
    for (size_t i = 0; i < filament_presets.size(); ++i) {
        const Preset *preset = filaments.find_preset(filament_presets[i]);
        if (preset != nullptr && (preset->is_compatible || !(always || was_compatible[i])))
            continue;
        const std::string &name = i < preferred.size() ? preferred[i] : first_preferred;
        filament_presets[i]     = filaments.preset(filaments.best_compatible_index(PreferredFilamentMatch(preset, name))).name;
    }
}

void PresetBundle::update_sla_compatible(const PresetWithVendorProfile &printer, ReselectPolicy print_policy,
                                         ReselectPolicy filament_policy)
{
    const ConfigBase &printer_config  = printer.preset.config;
    const Preset     *print_reference = edited_if_selected(sla_prints);
    if (sla_prints.update_compatibility(printer, nullptr, print_policy) == PresetCollection::none)
        sla_prints.select_preset(sla_prints.best_compatible_index(
            PreferredPrintMatch(print_reference, text_or_empty(printer_config, "default_sla_print_profile"))));

    const PresetWithVendorProfile print = sla_prints.get_preset_with_vendor_profile(sla_prints.get_edited_preset());
    const std::string alias = has_selection(sla_materials) ? sla_materials.get_edited_preset().alias : std::string();
    if (sla_materials.update_compatibility(printer, &print, filament_policy) == PresetCollection::none)
        sla_materials.select_preset(sla_materials.best_compatible_index(
            PreferredPresetMatch(alias, text_or_empty(printer_config, "default_sla_material_profile"))));
}

void PresetBundle::adjust_semm_slots()
{
    const std::vector<std::string> colours = semm_colours(printers.get_edited_preset().config);
    const size_t                   old_count = filament_presets.size();
    if (colours.empty() || colours.size() == old_count)
        return;
    resize_names(filament_presets, colours.size(),
                 filament_presets.empty() ? filaments.first_compatible_preset().name : std::string());

    auto *project_colours = dynamic_cast<ConfigOptionStrings *>(project_config.option("filament_colour", true));
    std::vector<std::string> &values = project_colours->values;
    values.resize(colours.size(), values.empty() ? std::string() : values.front());
    for (size_t i = 0; i < colours.size(); ++i)
        if (i >= old_count || values[i].empty())
            values[i] = colours[i];

    update_multi_material_filament_presets();
    BOOST_LOG_TRIVIAL(info) << "Adjusted filament count to " << colours.size()
                            << " for SEMM printer based on extruder_colour in update_compatible";
}

void PresetBundle::update_multi_material_filament_presets()
{
    const ConfigBase   &printer    = printers.get_edited_preset().config;
    const ConfigOption *technology = printer.find_option("printer_technology");
    if (technology != nullptr && technology->getInt() != ptFFF)
        return;
    if (const std::vector<std::string> colours = semm_colours(printer); !colours.empty()) {
        const size_t first_visible = filaments.first_visible_index();
        resize_names(filament_presets, colours.size(),
                     first_visible < filaments.size() ? filaments.preset(first_visible).name : std::string());
        BOOST_LOG_TRIVIAL(info) << "Ensured " << colours.size()
                                << " filaments for SEMM printer based on extruder_colour in update_multi_material_filament_presets";
    }
    if (filament_presets.size() > max_filament_slots)
        filament_presets.resize(max_filament_slots);
    resize_purge_volumes();
}

void PresetBundle::resize_purge_volumes()
{
    const size_t count  = filament_presets.size();
    auto        *matrix = dynamic_cast<ConfigOptionFloats *>(project_config.option("flush_volumes_matrix", true));
    auto        *vector = dynamic_cast<ConfigOptionFloats *>(project_config.option("flush_volumes_vector", true));
    const std::vector<double> old_matrix = matrix->values;
    const size_t old_count = size_t(std::floor(std::sqrt(double(old_matrix.size())) + 0.0001));
    if (count == old_count)
        return;

    std::vector<double> &volumes = vector->values;
    while (volumes.size() < 2 * count) {
        volumes.push_back(volumes.size() >= 2 ? volumes[0] : 140.);
        volumes.push_back(volumes.size() >= 2 ? volumes[1] : 140.);
    }
    // One entry at a time, so that an odd-sized list never ends up short.
    while (volumes.size() > 2 * count)
        volumes.pop_back();

    std::vector<double> grown(count * count);
    for (size_t i = 0; i < count; ++i)
        for (size_t j = 0; j < count; ++j)
            grown[i * count + j] = i < old_count && j < old_count ? old_matrix[i * old_count + j]
                                   : i == j                      ? 0.
                                                                 : volumes[2 * i] + volumes[2 * j + 1];
    matrix->values = std::move(grown);
}

} // namespace Zintra
