// Printer-model files, model codes, printers by nozzle, nozzle hardness per
// filament type and the filaments installed by default.
#include "preset/PresetBundle.hpp"

#include "config/ConfigOptionLists.hpp"
#include "platform/DataPaths.hpp"
#include "preset/PresetCompatibility.hpp"

#include <boost/filesystem.hpp>
#include <boost/log/trivial.hpp>

#include <mutex>
#include <unordered_map>

namespace Zintra {

namespace {

std::string text_or_empty(const ConfigBase &config, const char *key)
{
    const auto *option = dynamic_cast<const ConfigOptionString *>(config.find_option(key));
    return option != nullptr ? option->value : std::string();
}

bool exists(const std::string &path)
{
    boost::system::error_code ec;
    return boost::filesystem::exists(path, ec);
}

// Names from vendor files stay inside the vendor folder.
bool is_safe_relative(const std::string &name)
{
    const boost::filesystem::path path(name);
    if (name.empty() || path.has_root_path() || path.has_root_name() || name.front() == '/' || name.front() == '\\')
        return false;
    for (const boost::filesystem::path &part : path)
        if (part == "..")
            return false;
    return name.find("..\\") == std::string::npos && name.find("\\..") == std::string::npos;
}

// The vendor's file in the data folder when present, else in the resources;
// empty for a missing or unsafe name.
std::string vendor_file_path(const std::string &vendor_id, const std::string &file_name)
{
    if (!is_safe_relative(file_name) || !is_safe_relative(vendor_id))
        return {};
    const std::string in_data = data_dir() + "/vendor/" + vendor_id + "/" + file_name;
    return exists(in_data) ? in_data : resources_path() + "/profiles/" + vendor_id + "/" + file_name;
}

std::string hotend_or_generic(const std::string &path)
{
    return !path.empty() && exists(path) ? path : resources_path() + "/profiles/hotend.stl";
}

using ModelFile = std::string PrinterModel::*;

std::string preset_model_file(const Preset &printer, ModelFile file)
{
    const PrinterModel *model = printer.vendor_printer_model();
    return model != nullptr ? vendor_file_path(printer.vendor->id, model->*file) : std::string();
}

// The last vendor, by id, with a matching model decides, even with an empty file name.
std::string model_file_by_name(const VendorMap &vendors, const std::string &name, ModelFile file, bool match_id)
{
    std::string vendor_id, file_name;
    for (const auto &[id, vendor] : vendors)
        for (const PrinterModel &model : vendor.models)
            if (model.name == name || (match_id && model.id == name)) {
                vendor_id = id;
                file_name = model.*file;
                break;
            }
    return vendor_id.empty() || file_name.empty() ? std::string() : vendor_file_path(vendor_id, file_name);
}

bool is_cool_plate_model(const std::string &model_id)
{
    return model_id == "UV-Q001" || model_id == "UV-Q002" || model_id == "K53";
}

} // namespace

const PrinterModel *Preset::vendor_printer_model() const
{
    if (vendor == nullptr)
        return nullptr;
    const std::string model_name = text_or_empty(config, "printer_model");
    if (model_name.empty())
        return nullptr;
    for (const PrinterModel &model : vendor->models)
        if (model.id == model_name)
            return &model;
    return nullptr;
}

std::string Preset::printer_model_id(const PresetBundle *bundle) const
{
    return bundle != nullptr ? bundle->model_id_for_model_name(text_or_empty(config, "printer_model")) : std::string();
}

bool Preset::uses_cool_plate_by_default(const PresetBundle *bundle)
{
    return bundle != nullptr && is_cool_plate_model(bundle->get_printer_model_id());
}

int Preset::get_default_bed_type(const PresetBundle *bundle) const
{
    if (const std::string bed_type = text_or_empty(config, "default_bed_type"); !bed_type.empty())
        return std::atoi(bed_type.c_str());
    return uses_cool_plate_by_default(bundle) ? 1 : 3;
}

std::string PresetBundle::model_id_for_model_name(const std::string &model_name) const
{
    for (const auto &[id, vendor] : vendors)
        for (const PrinterModel &model : vendor.models)
            if (model.name == model_name)
                return model.model_id;
    return {};
}

std::string PresetBundle::get_printer_model_id() const
{
    return printers.get_edited_preset().printer_model_id(this);
}

std::string PresetBundle::get_bed_model_path(const Preset &printer)
{
    return preset_model_file(printer, &PrinterModel::bed_model);
}

std::string PresetBundle::get_bed_texture_path(const Preset &printer)
{
    return preset_model_file(printer, &PrinterModel::bed_texture);
}

std::string PresetBundle::get_hotend_model_path(const Preset &printer)
{
    return hotend_or_generic(preset_model_file(printer, &PrinterModel::hotend_model));
}

std::string PresetBundle::hotend_model_path_for_model(const std::string &model_name) const
{
    return hotend_or_generic(model_file_by_name(vendors, model_name, &PrinterModel::hotend_model, false));
}

std::string PresetBundle::bed_model_path_for_model(const std::string &model_name) const
{
    return model_file_by_name(vendors, model_name, &PrinterModel::bed_model, false);
}

std::string PresetBundle::bed_texture_path_for_model(const std::string &model_name_or_id) const
{
    return model_file_by_name(vendors, model_name_or_id, &PrinterModel::bed_texture, true);
}

std::set<std::string> PresetBundle::get_printer_names_by_printer_type_and_nozzle(const std::string &printer_type,
                                                                                 std::string nozzle) const
{
    if (nozzle.empty() || nozzle == "0.0")
        nozzle = "0.4";
    std::set<std::string> names;
    for (size_t i = printers.num_default_presets(); i < printers.size(); ++i) {
        const Preset &printer = printers.preset(i);
        const auto   *model   = dynamic_cast<const ConfigOptionString *>(printer.config.find_option("printer_model"));
        if (!printer.is_system || model == nullptr || model->value != printer_type ||
            printer.name.find(nozzle) == std::string::npos)
            continue;
        names.insert(printer.name);
        BOOST_LOG_TRIVIAL(info) << "Zintra::PresetBundle::get_printer_names_by_printer_type_and_nozzle"
                                << " printer name: " << printer.name;
    }
    return names;
}

int PresetBundle::required_nozzle_hardness_for_filament_type(const std::string &filament_type) const
{
    static std::mutex                           table_mutex;
    static std::unordered_map<std::string, int> hardness_by_type;
    std::lock_guard<std::mutex>                 lock(table_mutex);
    if (hardness_by_type.empty())
        for (const Preset &filament : filaments) {
            const auto *types    = dynamic_cast<const ConfigOptionStrings *>(filament.config.find_option("filament_type"));
            const auto *hardness = dynamic_cast<const ConfigOptionInts *>(filament.config.find_option("required_nozzle_HRC"));
            if (filament.vendor == nullptr || filament.vendor->id != "UVL" || types == nullptr || hardness == nullptr ||
                types->values.empty() || hardness->values.empty())
                continue;
            hardness_by_type[types->values.front()] = hardness->values.front();
        }
    const auto found = hardness_by_type.find(filament_type);
    return found == hardness_by_type.end() ? 0 : found->second;
}

void PresetBundle::load_installed_filaments(AppConfig &app_config)
{
    std::set<const Preset *> installed;
    const bool               has_section = app_config.has_section("filaments");
    for (size_t i = printers.num_default_presets(); i < printers.size(); ++i) {
        const Preset &printer = printers.preset(i);
        const ConfigOption *technology = printer.config.find_option("printer_technology");
        if (!printer.is_visible || (technology != nullptr && technology->getInt() != ptFFF) || printer.vendor == nullptr ||
            printer.vendor->models.empty())
            continue;
        const PresetWithVendorProfile printer_with_vendor = printers.get_preset_with_vendor_profile(printer);
        bool has_suitable = false;
        if (has_section)
            for (const auto &entry : app_config.get_section("filaments")) {
                const Preset *filament = filaments.find_preset(entry.first, false, true);
                if (filament != nullptr &&
                    is_compatible_with_printer(filaments.get_preset_with_vendor_profile(*filament), printer_with_vendor)) {
                    has_suitable = true;
                    break;
                }
            }
        if (has_suitable)
            continue;
        const PrinterModel *model = printer.vendor_printer_model();
        if (model == nullptr) {
            BOOST_LOG_TRIVIAL(warning) << "Zintra::PresetBundle::load_installed_filaments"
                                       << ": can not find printer_model for printer " << printer.name;
            continue;
        }
        for (const std::string &name : model->default_materials)
            if (const Preset *filament = filaments.find_preset(name, false, true); filament != nullptr && filament->is_system)
                installed.insert(filament);
    }
    for (const Preset *filament : installed)
        app_config.set("filaments", filament->name, "true");
    for (size_t i = filaments.num_default_presets(); i < filaments.size(); ++i)
        filaments.preset(i).set_visible_from_appconfig(app_config);
}

} // namespace Zintra
