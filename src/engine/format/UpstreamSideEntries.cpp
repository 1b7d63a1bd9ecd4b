// The "Metadata/" entries of the upstream 3MF writer: layer data, resin
// points and holes, the print configuration and the model configuration.
#include "config/DynamicPrintConfig.hpp"
#include "format/project/LayerSideEntries.hpp"
#include "format/SecondDialect3mfNames.hpp"
#include "format/UpstreamPackageTexts.hpp"
#include "format/UpstreamPackageWriter.hpp"
#include "model/Model.hpp"
#include "platform/AppVersion.hpp"
#include "platform/StringFormat.hpp"
#include "platform/XmlText.hpp"

#include <boost/filesystem/path.hpp>

namespace Zintra {

namespace {

// One "object_id=<id>|" line per object that has items, behind a version line;
// empty when no object has any.
template<class Item, class WriteItem>
std::string object_lines_text(const Model &model, const char *version_line, std::vector<Item> ModelObject::*items,
                              WriteItem write_item)
{
    std::string lines;
    for (std::size_t i = 0; i < model.objects.size(); ++i) {
        const std::vector<Item> &list = model.objects[i]->*items;
        if (list.empty())
            continue;
        lines += "object_id=" + std::to_string(i + 1) + "|";
        for (std::size_t k = 0; k < list.size(); ++k)
            lines += (k == 0 ? "" : " ") + write_item(list[k]);
        lines += "\n";
    }
    return lines.empty() ? lines : std::string(version_line) + "\n" + lines;
}

std::string metadata_element(const char *indent, const char *type, const std::string &key, const std::string &value)
{
    return std::string(indent) + "<metadata type=\"" + type + "\" key=\"" + key + "\" value=\"" + value + "\"/>\n";
}

std::string settings_elements(const char *indent, const char *type, const ModelConfig &config)
{
    std::string text;
    for (const std::string &key : config.keys())
        text += metadata_element(indent, type, key, xml_escape(config.get().option_to_text(key)));
    return text;
}

std::string general_17(double value) { return format_printf("%.17g", value); }

} // namespace

bool UpstreamPackageWriter::write_layer_heights(mz_zip_archive &archive, const Model &model)
{
    return add_text_entry(archive, second_dialect_layer_heights_path, layer_height_profiles_text(model),
                          "Unable to add layer heights profile file to archive");
}

bool UpstreamPackageWriter::write_layer_ranges(mz_zip_archive &archive, const Model &model)
{
    return add_text_entry(archive, second_dialect_layer_ranges_path, layer_config_ranges_text(model),
                          "Unable to add layer variable height ranges file to archive");
}

bool UpstreamPackageWriter::write_support_points(mz_zip_archive &archive, const Model &model)
{
    const std::string text = object_lines_text(model, "support_points_format_version=1", &ModelObject::sla_support_points,
                                               [](const SlaSupportPoint &p) {
                                                   return format_printf("%f %f %f %f %f", p.pos.x(), p.pos.y(), p.pos.z(),
                                                                        p.head_front_radius, p.is_new_island ? 1. : 0.);
                                               });
    return add_text_entry(archive, second_dialect_sla_support_points_path, text, "Unable to add sla support points file to archive");
}

bool UpstreamPackageWriter::write_drain_holes(mz_zip_archive &archive, const Model &model)
{
    const std::string text = object_lines_text(model, "drain_holes_format_version=1", &ModelObject::sla_drain_holes,
                                               [](SlaDrainHole hole) {
                                                   // Stored one unit deeper along the hole's axis.
                                                   const float length = hole.normal.norm();
                                                   const Vec3f unit   = length > 0.f ? Vec3f(hole.normal / length) : hole.normal;
                                                   hole.pos -= unit;
                                                   hole.height += 1.f;
                                                   return format_printf("%f %f %f %f %f %f %f %f", hole.pos.x(), hole.pos.y(),
                                                                        hole.pos.z(), hole.normal.x(), hole.normal.y(),
                                                                        hole.normal.z(), hole.radius, hole.height);
                                               });
    return add_text_entry(archive, second_dialect_sla_drain_holes_path, text, "Unable to add sla drain holes file to archive");
}

bool UpstreamPackageWriter::write_print_config(mz_zip_archive &archive, const DynamicPrintConfig &config)
{
    std::string text = "; " + app_name_and_version() + "\n\n";
    for (const std::string &key : config.option_keys())
        if (key != "compatible_printers")
            text += "; " + key + " = " + config.option_to_text(key) + "\n";
    return add_text_entry(archive, second_dialect_print_config_path, text, "Unable to add print config file to archive");
}

bool UpstreamPackageWriter::write_model_config(mz_zip_archive &archive)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n";
    for (const auto &[id, data] : m_objects) {
        const ModelObject &object = *data.object;
        text += " <object id=\"" + std::to_string(id) + "\" instances_count=\"" + std::to_string(object.instances.size()) + "\">\n";
        if (!object.name.empty())
            text += metadata_element("  ", "object", "name", xml_escape(object.name));
        text += settings_elements("  ", "object", object.config);
        for (const ModelVolume *volume : object.volumes) {
            const auto offsets = data.volume_offsets.find(volume);
            if (volume == nullptr || offsets == data.volume_offsets.end())
                continue;
            text += "  <volume firstid=\"" + std::to_string(offsets->second.first_triangle) + "\" lastid=\"" +
                    std::to_string(offsets->second.last_triangle) + "\">\n";
            auto add = [&text](const std::string &key, const std::string &value) {
                text += metadata_element("   ", "volume", key, value);
            };
            if (!volume->name.empty())
                add("name", xml_escape(volume->name));
            if (volume->is_modifier())
                add("modifier", "1");
            add("volume_type", upstream_volume_type_name(int(volume->type())));
            const Transform3d matrix = volume->get_matrix() * volume->source.transform;
            std::string       numbers;
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    numbers += (numbers.empty() ? "" : " ") + general_17(matrix.matrix()(r, c));
            add("matrix", numbers);
            const ModelVolumeSource &source = volume->source;
            if (!source.input_file.empty()) {
                add("source_file", xml_escape(m_full_path_sources ? source.input_file
                                                                  : boost::filesystem::path(source.input_file).filename().string()));
                add("source_object_id", std::to_string(source.object_idx));
                add("source_volume_id", std::to_string(source.volume_idx));
                add("source_offset_x", general_17(source.mesh_offset.x()));
                add("source_offset_y", general_17(source.mesh_offset.y()));
                add("source_offset_z", general_17(source.mesh_offset.z()));
            }
            if (source.converted_from_inches)
                add("source_in_inches", "1");
            else if (source.converted_from_meters)
                add("source_in_meters", "1");
            text += settings_elements("   ", "volume", volume->config);
            const MeshRepairCounts &counts = volume->mesh().stats().repair_counts;
            text += "   <mesh edges_fixed=\"" + std::to_string(counts.edges_fixed) + "\" degenerate_facets=\"" +
                    std::to_string(counts.degenerate_facets) + "\" facets_removed=\"" + std::to_string(counts.facets_removed) +
                    "\" facets_reversed=\"" + std::to_string(counts.facets_reversed) + "\" backwards_edges=\"" +
                    std::to_string(counts.backwards_edges) + "\"/>\n";
            text += "  </volume>\n";
        }
        text += " </object>\n";
    }
    text += "</config>\n";
    return add_text_entry(archive, second_dialect_model_config_path, text, "Unable to add model config file to archive");
}

} // namespace Zintra
