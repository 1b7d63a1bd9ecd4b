// Reading the input files into models: a project of the printer family first
// (its plates, presets and old printer geometry kept for the settings phases),
// then model files with their filament number and clone count. Each file's
// settings join the run's configuration without overriding earlier ones.
#include "cli/CliRun.hpp"

#include "cli/CliOptionValues.hpp"
#include "cli/CliResultCodes.hpp"
#include "config/ConfigOptionLists.hpp"
#include "config/ConfigOptionSingle.hpp"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <iostream>

namespace Zintra {

namespace {

constexpr int load_flags_project = 29;
constexpr int load_flags_model   = 5;
constexpr int max_clone_count    = 512;

PrinterTechnology technology_of(const DynamicPrintConfig &config)
{
    const ConfigOption *option = config.find_option("printer_technology");
    return option != nullptr ? PrinterTechnology(option->getInt()) : ptUnknown;
}

std::vector<std::string> strings_or_default(DynamicPrintConfig &config, const char *key)
{
    config.option(key, true);
    return strings_option(config, key).value_or(std::vector<std::string>());
}

// An entry of "inherits_group", or the fallback when the entry is empty.
std::string system_name(const std::vector<std::string> &inherits, size_t index, const std::string &fallback,
                        const char *preset_kind)
{
    if (inherits[index].empty()) {
        BOOST_LOG_TRIVIAL(info) << "inherits of " << preset_kind << " is null, should be system preset";
        return fallback;
    }
    BOOST_LOG_TRIVIAL(info) << boost::format("inherits of %1% valid, current_%1%_system_name is %2%") % preset_kind %
                                   inherits[index];
    return inherits[index];
}

} // namespace

int CliRun::read_inputs()
{
    if (const int code = refuse_options({ "load_assemble_list" }))
        return code;
    for (const std::string &path : m_cli.input_files)
        if (const int code = read_input_file(path))
            return code;
    if (!m_state.is_uvl_3mf && m_state.plate_to_slice >= 1) {
        BOOST_LOG_TRIVIAL(warning) << boost::format("%1%: not support to slice plate %2%, reset to 0") % 1631 %
                                          m_state.plate_to_slice;
        m_state.plate_to_slice = 0;
    }
    return 0;
}

int CliRun::read_input_file(const std::string &path)
{
    CliRunState &s = m_state;
    if (!boost::filesystem::exists(path)) {
        std::cerr << "No such file: " << path << std::endl;
        return -3;
    }
    Model                     model;
    DynamicPrintConfig        config;
    ConfigSubstitutionContext substitutions(SubstitutionRule::Report);
    BOOST_LOG_TRIVIAL(info) << "read model file:" << path << "\n";
    try {
        s.is_uvl_3mf = false;
        int flags = load_flags_model;
        if (boost::algorithm::iends_with(path, ".3mf") && s.first_file) {
            if (!s.clone_objects.empty() || !s.loaded_filament_ids.empty()) {
                BOOST_LOG_TRIVIAL(error) << "can not load 3mf when set loaded_filament_ids or clone_objects";
                return -2;
            }
            flags = load_flags_project;
        }
        model = Model::read_from_file(path, &config, &substitutions, flags, &s.plate_data_list, &s.project_presets,
                                      &s.is_uvl_3mf, &s.file_version, {}, {}, {}, {}, nullptr, s.plate_to_slice);
        const int code = s.is_uvl_3mf ? take_project_settings(path, config) : prepare_model_file(model);
        if (code != 0)
            return code;
        s.first_file = false;

        const PrinterTechnology file_technology = technology_of(config);
        if (s.printer_technology == ptUnknown)
            s.printer_technology = file_technology;
        else if (file_technology != ptUnknown && file_technology != s.printer_technology) {
            std::cerr << "invalid printer_technology " << int(s.printer_technology) << ", from source file " << path << std::endl;
            return -7;
        }
        if (!substitutions.substitutions.empty()) {
            BOOST_LOG_TRIVIAL(info) << "Found legacy configuration values, substituted when loading " << path << ":\n";
            for (const ValueSubstitution &substitution : substitutions.substitutions)
                BOOST_LOG_TRIVIAL(info) << (substitution.definition ? substitution.definition->opt_key : std::string()) << ": "
                                        << substitution.old_text << " -> "
                                        << (substitution.new_value ? substitution.new_value->serialize() : std::string());
        }
        // Earlier files win: only keys that this file alone has are added.
        config.copy_all_options(m_cli.print_config);
        m_cli.print_config = std::move(config);
    } catch (const std::exception &error) {
        std::cerr << path << ": " << error.what() << std::endl;
        return -6;
    }
    ++s.file_index;
    if (model.objects.empty())
        std::cerr << "Error: file is empty: " << path << std::endl;
    else
        m_cli.models.push_back(std::move(model));
    return 0;
}

int CliRun::prepare_model_file(Model &model)
{
    CliRunState &s = m_state;
    s.need_arrange  = true;
    int filament_id = 0;
    int clone_count = 1;
    const size_t index = size_t(s.file_index);
    if (index < s.loaded_filament_ids.size() && s.loaded_filament_ids[index] >= 1) {
        if (size_t(s.loaded_filament_ids[index]) > s.load_filaments.size()) {
            BOOST_LOG_TRIVIAL(error) << boost::format("invalid filament_id %1% at index %2%, max %3%") %
                                            s.loaded_filament_ids[index] % (index + 1) % s.load_filaments.size();
            return -2;
        }
        filament_id = s.loaded_filament_ids[index];
        s.used_filament_ids.insert(filament_id);
    }
    if (index < s.clone_objects.size() && s.clone_objects[index] >= 1) {
        if (s.clone_objects[index] > max_clone_count) {
            BOOST_LOG_TRIVIAL(error) << boost::format("invalid clone count %1% at index %2%, max %3%") %
                                            s.clone_objects[index] % (index + 1) % max_clone_count;
            return -2;
        }
        clone_count = s.clone_objects[index];
    }
    if (clone_count >= 2) {
        const size_t original_count = model.objects.size();
        for (size_t i = 0; i < original_count; ++i) {
            const std::string name = model.objects[i]->name;
            for (int j = 1; j < clone_count; ++j)
                model.add_object(*model.objects[i])->name = name + "_" + std::to_string(j + 1);
            model.objects[i]->name = name + "_1";
        }
    }
    for (ModelObject *object : model.objects) {
        if (filament_id != 0)
            object->config.set("extruder", filament_id);
        BOOST_LOG_TRIVIAL(info) << "object " << object->name << ", id :" << object->id() << ", from stl or other 3mf\n";
        object->ensure_on_bed(false);
    }
    return 0;
}

int CliRun::take_project_settings(const std::string &path, DynamicPrintConfig &config)
{
    CliRunState &s = m_state;
    if (!s.first_file) {
        BOOST_LOG_TRIVIAL(info) << "The UVL 3mf file should be placed at the first position, filename=" << path << "\n";
        return -4;
    }
    BOOST_LOG_TRIVIAL(info) << boost::format("the first file is a 3mf, version %1%, got plate count %2%") %
                                   s.file_version.to_string() % s.plate_data_list.size();
    s.need_arrange = false;

    const Semver program_version = Semver::parse(cli_version_text).value_or(Semver());
    if (!s.allow_newer_file &&
        (s.file_version.major != program_version.major || s.file_version.minor > program_version.minor)) {
        BOOST_LOG_TRIVIAL(error) << boost::format("Version Check: File Version %1% not supported by current cli version %2%") %
                                        s.file_version.to_string() % cli_version_text;
        return -24;
    }
    if (s.file_version < Semver(1, 5, 9) && !config.option_keys().empty()) {
        s.translate_old_project = true;
        s.regenerate_thumbnails = true;
        BOOST_LOG_TRIVIAL(info) << boost::format("old 3mf version %1%, need to translate") % s.file_version.to_string();
        BOOST_LOG_TRIVIAL(info) << boost::format("old 3mf version %1%, need to regenerate_thumbnails for all") %
                                       s.file_version.to_string();
    }
    if (s.normative_check) {
        const std::vector<std::string> post_process = strings_option(config, "post_process").value_or(std::vector<std::string>());
        if (!post_process.empty()) {
            BOOST_LOG_TRIVIAL(error) << boost::format("normative_check: postprocess not supported, array size %1%") %
                                            post_process.size();
            return -19;
        }
    }

    s.current_printer_name   = string_option(config, "printer_settings_id").value_or("");
    s.current_process_name   = string_option(config, "print_settings_id").value_or("");
    config.option("printer_model", true);
    s.current_printer_model  = string_option(config, "printer_model").value_or("");
    s.current_filament_names = strings_option(config, "filament_settings_id").value_or(std::vector<std::string>());
    BOOST_LOG_TRIVIAL(info) << boost::format("current_printer_name %1%, current_process_name %2%") % s.current_printer_name %
                                   s.current_process_name;

    const std::vector<std::string> inherits = strings_option(config, "inherits_group").value_or(std::vector<std::string>());
    if (inherits.size() >= 2) {
        s.current_printer_system_name = system_name(inherits, inherits.size() - 1, s.current_printer_name, "printer");
        s.current_process_system_name = system_name(inherits, 0, s.current_process_name, "process");
        s.current_filament_system_names.clear();
        for (size_t i = 1; i + 1 < inherits.size(); ++i) {
            const std::string fallback = i - 1 < s.current_filament_names.size() ? s.current_filament_names[i - 1] : "";
            s.current_filament_system_names.push_back(inherits[i].empty() ? fallback : inherits[i]);
        }
    } else {
        s.current_printer_system_name   = s.current_printer_name;
        s.current_process_system_name   = s.current_process_name;
        s.current_filament_system_names = s.current_filament_names;
        BOOST_LOG_TRIVIAL(info) << "no inherits_group: use system name the same as current name";
    }

    s.current_filament_count            = int(s.current_filament_names.size());
    s.upward_compatible_printers        = strings_or_default(config, "upward_compatible_machine");
    s.current_print_compatible_printers = strings_or_default(config, "print_compatible_printers");
    s.different_settings_to_system      = strings_or_default(config, "different_settings_to_system");
    config.option("printable_area", true);
    config.option("bed_exclude_area", true);
    if (const auto *area = dynamic_cast<const ConfigOptionPoints *>(config.option("printable_area")))
        s.old_printable_area = area->values;
    if (const auto *area = dynamic_cast<const ConfigOptionPoints *>(config.option("bed_exclude_area")))
        s.old_bed_exclude_area = area->values;

    if (s.old_printable_area.size() >= 4) {
        s.old_printable_width = int(s.old_printable_area[2].x() - s.old_printable_area[0].x());
        s.old_printable_depth = int(s.old_printable_area[2].y() - s.old_printable_area[0].y());
    }
    if (const auto *height = dynamic_cast<const ConfigOptionFloat *>(config.option("printable_height")))
        s.old_printable_height = int(height->value);
    const std::pair<const char *, float *> clearances[] = {
        { "extruder_clearance_height_to_rod", &s.old_extruder_clearance_height_to_rod },
        { "extruder_clearance_height_to_lid", &s.old_extruder_clearance_height_to_lid },
        { "extruder_clearance_radius", &s.old_extruder_clearance_radius },
    };
    for (const auto &[key, target] : clearances)
        if (const auto *value = dynamic_cast<const ConfigOptionFloat *>(config.option(key)))
            *target = float(value->value);
    if (const auto *heights = dynamic_cast<const ConfigOptionFloats *>(config.option("max_layer_height")))
        s.old_max_layer_height = heights->values;
    if (const auto *heights = dynamic_cast<const ConfigOptionFloats *>(config.option("min_layer_height")))
        s.old_min_layer_height = heights->values;
    BOOST_LOG_TRIVIAL(info) << boost::format("old printable size from 3mf: {%1%, %2%, %3%}") % s.old_printable_width %
                                   s.old_printable_depth % s.old_printable_height;
    BOOST_LOG_TRIVIAL(info) << boost::format("old extruder_clearance_height_to_rod %1%, extruder_clearance_height_to_lid "
                                             "%2%, extruder_clearance_radius %3%}") %
                                   s.old_extruder_clearance_height_to_rod % s.old_extruder_clearance_height_to_lid %
                                   s.old_extruder_clearance_radius;
    return 0;
}

} // namespace Zintra
