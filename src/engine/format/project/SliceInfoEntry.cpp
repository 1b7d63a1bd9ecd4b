// Writing the slice results of sliced plates, and reading back the part of
// them that the plate records keep.
#include "format/project/SliceInfoEntry.hpp"

#include "format/XmlAttributes.hpp"
#include "format/project/ProjectExporter.hpp"
#include "format/project/ProjectImporter.hpp"
#include "format/project/ProjectPackageNames.hpp"
#include "model/Model.hpp"
#include "platform/AppVersion.hpp"
#include "platform/XmlText.hpp"

#include <boost/algorithm/string/split.hpp>
#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Zintra {

namespace {

constexpr const char *writer_name = "Zintra::_UVS_3MF_Exporter::_add_slice_info_config_file_to_archive";

std::string two_decimals(float value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.2f", double(value));
    return buffer;
}

const char *bool_text(bool value) { return value ? "true" : "false"; }

std::string attribute(const char *name, const std::string &value) { return std::string(" ") + name + "=\"" + xml_escape(value) + "\""; }

} // namespace

std::string to_four_part_version(const std::string &version)
{
    std::vector<std::string> parts;
    boost::split(parts, version, [](char c) { return c == '.'; }, boost::token_compress_on);
    if (parts.size() != 4)
        return {};
    std::string result;
    for (const std::string &part : parts)
        result += (result.empty() ? "" : ".") + std::string(part.size() < 2 ? 2 - part.size() : 0, '0') + part;
    return result;
}

bool _UVS_3MF_Exporter::_add_slice_info_config_file_to_archive(mz_zip_archive &archive, const Model &model, PlateDataPtrs &plate_data_list,
                                                               const ObjectExportDataMap &, const DynamicPrintConfig *config)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n  <header>\n";
    out += "    <header_item" + attribute("key", "X-UVL-Client-Type") + attribute("value", "slicer") + "/>\n";
    out += "    <header_item" + attribute("key", "X-UVL-Client-Version") + attribute("value", to_four_part_version(app_version)) + "/>\n";
    out += "  </header>\n";
    const ConfigOption *timelapse = config ? config->find_option("timelapse_type") : nullptr;
    for (const PlateData *plate : plate_data_list) {
        if (!plate || !plate->sliced_valid)
            continue;
        int timelapse_type = timelapse ? timelapse->getInt() : 0;
        if (std::any_of(plate->warnings.begin(), plate->warnings.end(),
                        [](const SliceWarning &warning) { return warning.msg == "not_generate_timelapse"; }))
            timelapse_type = -1;
        out += "  <plate>\n";
        const std::pair<const char *, std::string> metadata[] = {
            {"index", std::to_string(plate->plate_index + 1)},
            {"printer_model_id", plate->printer_model_id},
            {"nozzle_diameters", plate->nozzle_diameters},
            {"timelapse_type", std::to_string(timelapse_type)},
            {"prediction", plate->prediction},
            {"weight", plate->weight},
            {"outside", bool_text(plate->outside)},
            {"support_used", bool_text(plate->support_used)},
            {"label_object_enabled", bool_text(plate->label_object_enabled)},
        };
        for (const auto &[key, value] : metadata)
            out += "    <metadata" + attribute("key", key) + attribute("value", value) + "/>\n";
        for (const auto &[object_index, instance_index] : plate->objects_and_instances) {
            if (object_index < 0 || std::size_t(object_index) >= model.objects.size()) {
                BOOST_LOG_TRIVIAL(error) << writer_name << boost::format(": invalid object id %1%") % object_index;
                continue;
            }
            const ModelObject *object = model.objects[std::size_t(object_index)];
            if (!object)
                continue;
            if (instance_index < 0 || std::size_t(instance_index) >= object->instances.size()) {
                BOOST_LOG_TRIVIAL(error) << writer_name << boost::format(": invalid instance id %1%") % instance_index;
                continue;
            }
            const ModelInstance &instance = *object->instances[std::size_t(instance_index)];
            const std::uint64_t  id       = m_use_loaded_id && instance.loaded_id != 0 ? instance.loaded_id : instance.id();
            const std::int32_t   identify = std::int32_t(std::uint32_t(id));
            const bool skipped = std::find(plate->skipped_objects.begin(), plate->skipped_objects.end(), std::uint64_t(identify)) !=
                                 plate->skipped_objects.end();
            out += "    <object" + attribute("identify_id", std::to_string(identify)) + attribute("name", object->name) +
                   attribute("skipped", bool_text(skipped)) + " />\n";
        }
        for (const FilamentInfo &filament : plate->slice_filaments)
            out += "    <filament" + attribute("id", std::to_string(filament.id + 1)) + attribute("tray_info_idx", filament.filament_id) +
                   attribute("type", filament.type) + attribute("color", filament.color) +
                   attribute("used_m", two_decimals(filament.used_m)) + attribute("used_g", two_decimals(filament.used_g)) + " />\n";
        for (const SliceWarning &warning : plate->warnings)
            out += "    <warning" + attribute("msg", warning.msg) + attribute("level", std::to_string(warning.level)) +
                   " error_code =\"" + xml_escape(warning.error_code) + "\"  />\n";
        out += "  </plate>\n";
    }
    out += "</config>\n";
    if (!mz_zip_writer_add_mem(&archive, slice_info_path.c_str(), out.data(), out.size(), MZ_DEFAULT_LEVEL)) {
        add_error("Unable to add model config file to archive");
        BOOST_LOG_TRIVIAL(error) << writer_name << boost::format(", store  slice-info to 3mf,  length %1%, failed") % out.size();
        return false;
    }
    return true;
}

bool _UVS_3MF_Importer::_handle_start_config_filament(const char **attributes)
{
    if (!m_curr_plater)
        return true;
    FilamentInfo filament;
    filament.id          = std::atoi(xml_attribute_string(attributes, "id").c_str()) - 1;
    filament.type        = xml_attribute_string(attributes, "type");
    filament.color       = xml_attribute_string(attributes, "color");
    filament.filament_id = xml_attribute_string(attributes, "tray_info_idx");
    filament.used_m      = float(std::atof(xml_attribute_string(attributes, "used_m").c_str()));
    filament.used_g      = float(std::atof(xml_attribute_string(attributes, "used_g").c_str()));
    m_curr_plater->slice_filaments.push_back(std::move(filament));
    return true;
}

bool _UVS_3MF_Importer::_handle_start_config_warning(const char **attributes)
{
    if (!m_curr_plater)
        return true;
    SliceWarning warning;
    warning.msg   = xml_attribute_string(attributes, "msg");
    warning.level = std::atoi(xml_attribute_string(attributes, "level").c_str());
    m_curr_plater->warnings.push_back(std::move(warning));
    return true;
}

} // namespace Zintra
