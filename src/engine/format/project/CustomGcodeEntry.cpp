// Writing and reading the per-plate custom G-code entry.
#include "config/ConfigOptionSingle.hpp"
#include "format/project/ProjectExporter.hpp"
#include "format/project/ProjectImporter.hpp"
#include "format/project/ProjectPackageNames.hpp"
#include "format/project/SideEntryXml.hpp"
#include "model/Model.hpp"

#include <boost/log/trivial.hpp>
#include <boost/property_tree/ptree.hpp>

namespace Zintra {

namespace pt = boost::property_tree;

namespace {

enum CustomGcodeType : int { ColorChange = 0, PausePrint = 1, ToolChange = 2, Template = 3, Custom = 4 };

const char *mode_text(int mode)
{
    return mode == 1 ? "SingleExtruder" : mode == 2 ? "MultiAsSingle" : "MultiExtruder";
}

std::string string_option(const DynamicPrintConfig *config, const std::string &key)
{
    const auto *option = config ? dynamic_cast<const ConfigOptionString *>(config->find_option(key)) : nullptr;
    return option ? option->value : std::string();
}

// What older readers take from the "gcode" attribute.
std::string compatibility_gcode(const CustomGcodeItem &item, const DynamicPrintConfig *config)
{
    switch (item.type) {
    case PausePrint: return string_option(config, "machine_pause_gcode");
    case Template: return string_option(config, "template_custom_gcode");
    case ToolChange: return "tool_change";
    default: return item.extra;
    }
}

CustomGcodeItem read_layer(const pt::ptree &layer)
{
    CustomGcodeItem item;
    item.print_z  = layer.get<double>("<xmlattr>.top_z");
    item.extruder = layer.get<int>("<xmlattr>.extruder");
    item.color    = layer.get<std::string>("<xmlattr>.color");
    if (const auto type = layer.get_optional<int>("<xmlattr>.type")) {
        item.type  = *type;
        item.extra = layer.get<std::string>("<xmlattr>.extra");
        return item;
    }
    const std::string gcode = layer.get<std::string>("<xmlattr>.gcode");
    item.type = gcode == "M600" ? ColorChange : gcode == "M601" ? PausePrint : gcode == "tool_change" ? ToolChange : Custom;
    if (item.type == PausePrint)
        item.extra = item.color;
    else if (item.type == Custom)
        item.extra = gcode;
    return item;
}

void read_plate(const pt::ptree &plate, int plate_index, std::map<int, CustomGcodeInfo> &plans)
{
    for (const auto &[name, child] : plate) {
        if (name == "mode") {
            const std::string value = child.get<std::string>("<xmlattr>.value");
            plans[plate_index].mode = value == "SingleExtruder" ? 1 : value == "MultiAsSingle" ? 2 : 3;
        } else if (name == "layer")
            plans[plate_index].gcodes.push_back(read_layer(child));
    }
}

} // namespace

bool _UVS_3MF_Exporter::_add_custom_gcode_per_print_z_file_to_archive(mz_zip_archive &archive, Model &model,
                                                                      const DynamicPrintConfig *config)
{
    if (model.plate_custom_gcodes.empty())
        return true;
    pt::ptree  tree;
    pt::ptree &root = tree.add("custom_gcodes_per_layer", "");
    for (const auto &[plate_index, plan] : model.plate_custom_gcodes) {
        pt::ptree &plate = root.add("plate", "");
        plate.add("plate_info", "").put("<xmlattr>.id", plate_index + 1);
        for (const CustomGcodeItem &item : plan.gcodes) {
            pt::ptree &layer = plate.add("layer", "");
            layer.put("<xmlattr>.top_z", general_notation(item.print_z, 17));
            layer.put("<xmlattr>.type", item.type);
            layer.put("<xmlattr>.extruder", item.extruder);
            layer.put("<xmlattr>.color", item.color);
            layer.put("<xmlattr>.extra", item.extra);
            layer.put("<xmlattr>.gcode", compatibility_gcode(item, config));
        }
        plate.add("mode", "").put("<xmlattr>.value", mode_text(plan.mode));
    }
    const std::string text = side_entry_xml_text(tree);
    if (!mz_zip_writer_add_mem(&archive, custom_gcode_per_layer_path.c_str(), text.data(), text.size(), MZ_DEFAULT_LEVEL)) {
        add_error("Unable to add custom Gcodes per print_z file to archive");
        BOOST_LOG_TRIVIAL(error) << __FUNCTION__ << ", Unable to add custom Gcodes per print_z file to archive";
        return false;
    }
    return true;
}

void _UVS_3MF_Importer::_extract_custom_gcodes_from_archive(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat,
                                                            Model &model)
{
    if (stat.m_uncomp_size == 0)
        return;
    std::string text;
    if (!read_entry_text(archive, stat, text)) {
        add_error("Error while reading custom Gcodes per height data to buffer");
        return;
    }
    const pt::ptree tree = parse_side_entry_xml(text);
    // The first element decides; comments before it do not count.
    auto first = tree.begin();
    while (first != tree.end() && first->first.starts_with("<xml"))
        ++first;
    if (first == tree.end() || first->first != "custom_gcodes_per_layer")
        return;
    const pt::ptree &root = first->second;
    model.plate_custom_gcodes.clear();
    bool any_plate = false;
    for (const auto &[name, plate] : root) {
        if (name != "plate")
            continue;
        any_plate = true;
        std::optional<int> id;
        for (const auto &[child_name, child] : plate)
            if (child_name == "plate_info")
                id = child.get<int>("<xmlattr>.id");
        if (id)
            read_plate(plate, *id - 1, model.plate_custom_gcodes);
    }
    if (!any_plate)
        read_plate(root, 0, model.plate_custom_gcodes);
}

} // namespace Zintra
