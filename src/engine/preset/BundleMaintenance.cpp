// Emptying the bundle, dropping a project's presets, saving edits, hiding the
// default presets and the filaments that suit the calibration printer.
#include "preset/PresetBundle.hpp"

#include "config/ConfigOptionLists.hpp"
#include "preset/PresetCompatibility.hpp"

namespace Zintra {

PresetCollection &PresetBundle::collection_of(Preset::Type type)
{
    switch (type) {
    case Preset::Type::Print: return prints;
    case Preset::Type::SlaPrint: return sla_prints;
    case Preset::Type::Filament: return filaments;
    case Preset::Type::SlaMaterial: return sla_materials;
    default: return printers;
    }
}

void PresetBundle::reset_collections(bool delete_files)
{
    vendors.clear();
    for (PresetCollection *collection : collections())
        collection->reset(delete_files);
    if (filament_presets.empty())
        filament_presets.push_back(filaments.get_selected_preset_name());
}

namespace {

const Preset *selected_or_none(const PresetCollection &collection)
{
    const size_t idx = collection.get_selected_idx();
    return idx < collection.size() ? &collection.preset(idx) : nullptr;
}

} // namespace

void PresetBundle::drop_project_embedded_presets()
{
    const Preset     *printer        = selected_or_none(printers);
    const std::string printer_parent = printer != nullptr ? Preset::inherits_of(printer->config) : std::string();
    const bool        printer_dropped  = printers.reset_project_embedded_presets();
    const bool        filament_dropped = filaments.reset_project_embedded_presets();
    const bool        print_dropped    = prints.reset_project_embedded_presets();
    if (printer_dropped) {
        if (!printer_parent.empty())
            printers.select_preset_by_name(printer_parent, true);
        else
            printers.select_preset(printers.first_visible_index());
    }
    if (printer_dropped || filament_dropped || print_dropped)
        update_compatible(ReselectPolicy::never, ReselectPolicy::never);

    const Preset *selected_printer = selected_or_none(printers);
    const auto   *defaults         = selected_printer == nullptr ? nullptr
                                     : dynamic_cast<const ConfigOptionStrings *>(
                                           selected_printer->config.find_option("default_filament_profile"));
    std::string replacement = defaults != nullptr && !defaults->values.empty() ? defaults->values.front() : std::string();
    if (replacement.empty()) {
        const size_t first_visible = filaments.first_visible_index();
        replacement = first_visible < filaments.size() ? filaments.preset(first_visible).name : std::string();
    }
    for (std::string &name : filament_presets)
        if (filaments.find_preset(name) == nullptr)
            name = replacement;
}

void PresetBundle::save_preset_changes(const std::string &new_name, Preset::Type type,
                                       const std::vector<std::string> &unsaved_keys, bool save_to_project)
{
    PresetCollection &collection = collection_of(type);
    if (!unsaved_keys.empty())
        collection.get_edited_preset().config.copy_listed_options(collection.get_selected_preset().config, unsaved_keys);
    collection.save_current_preset(new_name, false, save_to_project);
    update_compatible(ReselectPolicy::never, ReselectPolicy::never);
    if (type == Preset::Type::Filament)
        set_filament_preset(0, filaments.get_selected_preset_name());
}

void PresetBundle::suppress_default_presets(bool suppress)
{
    for (PresetCollection *collection : collections())
        collection->set_default_suppressed(suppress);
}

void PresetBundle::set_calibration_printer(const std::string &printer_name)
{
    if (printer_name.empty()) {
        calibration_filaments.clear();
        return;
    }
    calibration_printer = printers.find_preset(printer_name);
    const Preset                 &printer = calibration_printer != nullptr ? *calibration_printer : printers.get_edited_preset();
    const PresetWithVendorProfile printer_with_vendor = printers.get_preset_with_vendor_profile(printer);

    DynamicPrintConfig extra;
    extra.set_key_value("printer_preset", std::make_unique<ConfigOptionString>(printer.name));
    if (const auto *nozzles = dynamic_cast<const ConfigOptionVectorBase *>(printer.config.find_option("nozzle_diameter")))
        extra.set_key_value("num_extruders", std::make_unique<ConfigOptionInt>(int(nozzles->size())));

    calibration_filaments.clear();
    for (size_t i = filaments.num_default_presets(); i < filaments.size(); ++i) {
        const Preset &filament = filaments.preset(i);
        if (is_compatible_with_printer(filaments.get_preset_with_vendor_profile(filament), printer_with_vendor, &extra))
            calibration_filaments.insert(&filament);
    }
}

} // namespace Zintra
