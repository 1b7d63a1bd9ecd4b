// The model settings entry: per-object and per-part settings, plates with
// their instances, and the assembly placements.
#include "config/ConfigOptionLists.hpp"
#include "format/project/ModelSettingsNames.hpp"
#include "format/project/ProjectExporter.hpp"
#include "format/project/ProjectNamespaces.hpp"
#include "format/project/ProjectPackageNames.hpp"
#include "model/Model.hpp"
#include "platform/XmlText.hpp"

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>
#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <cstdio>

namespace Zintra {

namespace {

constexpr const char *writer_name = "Zintra::_UVS_3MF_Exporter::_add_model_config_file_to_archive";

std::string real_text(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.17g", value);
    return buffer;
}

void metadata_line(std::string &out, int indent, const std::string &key, const std::string &value)
{
    out.append(std::size_t(indent), ' ');
    out += "<metadata key=\"" + xml_escape(key) + "\" value=\"" + xml_escape(value) + "\"/>\n";
}

void config_lines(std::string &out, int indent, const ModelConfig &config)
{
    for (const std::string &key : config.keys())
        metadata_line(out, indent, key, config.option(key)->serialize());
}

std::string matrix_text(const Transform3d &matrix)
{
    std::string text;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            text += (text.empty() ? "" : " ") + real_text(matrix.matrix()(row, column));
    return text;
}

std::string int_list_text(const std::vector<int> &values)
{
    std::string text;
    for (int value : values)
        text += (text.empty() ? "" : " ") + std::to_string(value);
    return text;
}

bool valid_image(const ThumbnailData &image)
{
    return image.width != 0 && image.height != 0 && image.pixels.size() == std::size_t(image.width) * image.height * 4;
}

} // namespace

void _UVS_3MF_Exporter::_add_part_to_model_config(std::string &out, const ModelVolume &volume, int id) const
{
    out += "    <part id=\"" + std::to_string(id) + "\" subtype=\"" + type_to_string(volume.type()) + "\">\n";
    if (!volume.name.empty())
        metadata_line(out, 6, "name", volume.name);
    metadata_line(out, 6, "matrix", matrix_text(volume.get_matrix() * volume.source.transform));
    const ModelVolumeSource &source = volume.source;
    if (!source.input_file.empty()) {
        metadata_line(out, 6, "source_file",
                      m_keep_source_paths ? source.input_file : boost::filesystem::path(source.input_file).filename().string());
        metadata_line(out, 6, "source_object_id", std::to_string(source.object_idx));
        metadata_line(out, 6, "source_volume_id", std::to_string(source.volume_idx));
        metadata_line(out, 6, "source_offset_x", real_text(source.mesh_offset.x()));
        metadata_line(out, 6, "source_offset_y", real_text(source.mesh_offset.y()));
        metadata_line(out, 6, "source_offset_z", real_text(source.mesh_offset.z()));
    }
    if (source.converted_from_inches)
        metadata_line(out, 6, "source_in_inches", "1");
    else if (source.converted_from_meters)
        metadata_line(out, 6, "source_in_meters", "1");
    config_lines(out, 6, volume.config);
    const MeshRepairCounts &repair = volume.mesh().stats().repair_counts;
    out += (boost::format("      <mesh_stat edges_fixed=\"%1%\" degenerate_facets=\"%2%\" facets_removed=\"%3%\" "
                          "facets_reversed=\"%4%\" backwards_edges=\"%5%\"/>\n") %
            repair.edges_fixed % repair.degenerate_facets % repair.facets_removed % repair.facets_reversed % repair.backwards_edges)
               .str();
    out += "    </part>\n";
}

void _UVS_3MF_Exporter::_add_plate_to_model_config(std::string &out, const Model &model, const PlateData &plate,
                                                   const ObjectExportDataMap &objects, bool save_gcode, bool use_loaded_id) const
{
    const DynamicPrintConfig &config = plate.plate_config;
    const std::string number = std::to_string(plate.plate_index + 1);
    out += "  <plate>\n";
    metadata_line(out, 4, "plater_id", number);
    metadata_line(out, 4, "plater_name", plate.plate_name);
    metadata_line(out, 4, "locked", plate.locked ? "true" : "false");
    if (const ConfigOption *bed = config.find_option("curr_bed_type"); bed && bed->is_scalar())
        if (const std::string *name = bed_type_name(bed->getInt()))
            metadata_line(out, 4, "bed_type", *name);
    if (const ConfigOption *sequence = config.find_option("print_sequence"); sequence && sequence->is_scalar())
        if (const std::string *name = print_sequence_name(sequence->getInt()))
            metadata_line(out, 4, "print_sequence", *name);
    for (const char *key : {"first_layer_print_sequence", "other_layers_print_sequence"})
        if (const auto *list = dynamic_cast<const ConfigOptionInts *>(config.find_option(key)))
            metadata_line(out, 4, key, int_list_text(list->values));
    if (const ConfigOption *nums = config.find_option("other_layers_print_sequence_nums"); nums && nums->type() == coInt)
        metadata_line(out, 4, "other_layers_print_sequence_nums", std::to_string(nums->getInt()));
    if (const ConfigOption *spiral = config.find_option("spiral_mode"); spiral && spiral->type() == coBool)
        metadata_line(out, 4, "spiral_mode", spiral->getBool() ? "true" : "false");
    if (save_gcode)
        metadata_line(out, 4, "gcode_file", plate.gcode_file);
    if (valid_image(plate.plate_thumbnail) || (!plate.thumbnail_file.empty() && boost::filesystem::exists(plate.thumbnail_file)))
        metadata_line(out, 4, "thumbnail_file", "Metadata/plate_" + number + ".png");
    if (!plate.thumbnail_no_light_file.empty())
        metadata_line(out, 4, "thumbnail_no_light_file", "Metadata/plate_no_light_" + number + ".png");
    if (!plate.top_file.empty())
        metadata_line(out, 4, "top_file", "Metadata/top_" + number + ".png");
    if (!plate.pick_file.empty())
        metadata_line(out, 4, "pick_file", "Metadata/pick_" + number + ".png");
    if (!plate.pattern_bbox_file.empty())
        metadata_line(out, 4, "pattern_bbox_file", "Metadata/plate_" + number + ".json");

    if (!m_no_model_data)
        for (const auto &[object_index, instance_index] : plate.objects_and_instances) {
            std::int32_t identify_id = 0;
            int          object_id   = 0;
            if (object_index < 0 || std::size_t(object_index) >= model.objects.size())
                BOOST_LOG_TRIVIAL(error) << writer_name << boost::format(": invalid object id %1%") % object_index;
            else {
                const ModelObject *object = model.objects[std::size_t(object_index)];
                if (const auto found = objects.find(object); found != objects.end())
                    object_id = found->second.object_id;
                if (instance_index < 0 || std::size_t(instance_index) >= object->instances.size())
                    BOOST_LOG_TRIVIAL(error) << writer_name << boost::format(": invalid instance id %1%") % instance_index;
                else {
                    const ModelInstance &instance = *object->instances[std::size_t(instance_index)];
                    const std::uint64_t  id = use_loaded_id && instance.loaded_id != 0 ? instance.loaded_id : instance.id();
                    identify_id = std::int32_t(std::uint32_t(id));
                }
            }
            out += "    <model_instance>\n";
            metadata_line(out, 6, "object_id", std::to_string(object_id));
            metadata_line(out, 6, "instance_id", std::to_string(instance_index));
            metadata_line(out, 6, "identify_id", std::to_string(identify_id));
            out += "    </model_instance>\n";
        }
    out += "  </plate>\n";
}

bool _UVS_3MF_Exporter::_add_model_config_file_to_archive(mz_zip_archive &archive, const Model &model, PlateDataPtrs &plate_data_list,
                                                          const ObjectExportDataMap &objects, int export_plate_idx, bool save_gcode,
                                                          bool use_loaded_id)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n";
    // Model order, so that repeated saves of one model are identical.
    std::vector<const ObjectExportData *> records;
    for (const ModelObject *object : model.objects)
        if (const auto found = objects.find(object); found != objects.end() && found->second.object)
            records.push_back(&found->second);

    if (!m_no_model_data)
        for (const ObjectExportData *record : records) {
            const ModelObject &object = *record->object;
            out += "  <object id=\"" + std::to_string(record->object_id) + "\">\n";
            if (!object.name.empty())
                metadata_line(out, 4, "name", object.name);
            if (!object.module_name.empty())
                metadata_line(out, 4, "module", object.module_name);
            config_lines(out, 4, object.config);
            for (const ModelVolume *volume : object.volumes) {
                const auto listed = volume ? record->volume_ids.find(volume) : record->volume_ids.end();
                if (listed == record->volume_ids.end())
                    continue;
                int id = listed->second;
                if (m_dedup_meshes && id == 0)
                    if (const auto shared = shared_volume_refs.find(volume); shared != shared_volume_refs.end())
                        id = shared->second.second;
                _add_part_to_model_config(out, *volume, id);
            }
            out += "  </object>\n";
        }

    std::vector<std::string> gcode_files;
    for (const PlateData *plate : plate_data_list) {
        if (!plate)
            continue;
        _add_plate_to_model_config(out, model, *plate, objects, save_gcode, use_loaded_id);
        if (!plate->gcode_file.empty())
            gcode_files.push_back(plate->gcode_file);
    }
    if (save_gcode && !gcode_files.empty() &&
        !_add_relationships_file_to_archive(archive, model_settings_rels_path, gcode_files, {vendor_gcode_type}, {}, export_plate_idx))
        return false;

    if (!m_no_model_data) {
        out += "  <assemble>\n";
        for (const ObjectExportData *record : records) {
            const std::vector<ModelInstance *> &instances = record->object->instances;
            for (std::size_t i = 0; i < instances.size(); ++i) {
                const ModelInstance &instance = *instances[i];
                if (!instance.assemble_initialized)
                    continue;
                const Transform3d &t = instance.assemble_transformation.matrix();
                std::string transform;
                for (int column = 0; column < 4; ++column)
                    for (int row = 0; row < 3; ++row)
                        transform += (transform.empty() ? "" : " ") + real_text(t(row, column));
                const Vec3d &offset = instance.assemble_offset;
                out += "   <assemble_item object_id=\"" + std::to_string(record->object_id) + "\" instance_id=\"" +
                       std::to_string(i) + "\" transform=\"" + transform + "\" offset=\"" + real_text(offset.x()) + " " +
                       real_text(offset.y()) + " " + real_text(offset.z()) + "\" />\n";
            }
        }
        out += "  </assemble>\n";
    }
    out += "</config>\n";
    if (!mz_zip_writer_add_mem(&archive, model_settings_path.c_str(), out.data(), out.size(), MZ_DEFAULT_LEVEL)) {
        BOOST_LOG_TRIVIAL(error) << writer_name << ": Unable to add model config file to archive";
        add_error("Unable to add model config file to archive");
        return false;
    }
    return true;
}

} // namespace Zintra
