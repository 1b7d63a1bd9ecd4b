// Writing and reading the layer-height profile and layer config range entries.
#include "format/project/LayerSideEntries.hpp"

#include "format/project/ProjectExporter.hpp"
#include "format/project/ProjectImporter.hpp"
#include "format/project/ProjectPackageNames.hpp"
#include "format/project/SideEntryXml.hpp"
#include "model/Model.hpp"

#include <boost/algorithm/string/split.hpp>
#include <boost/log/trivial.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <cstdio>
#include <cstdlib>

namespace Zintra {

namespace pt = boost::property_tree;


std::string layer_height_profiles_text(const Model &model)
{
    std::string text;
    char        number[64];
    for (std::size_t i = 0; i < model.objects.size(); ++i) {
        const std::vector<double> &profile = model.objects[i]->layer_height_profile.get();
        if (profile.size() < 4 || profile.size() % 2 != 0)
            continue;
        text += "object_id=" + std::to_string(i + 1) + "|";
        for (std::size_t k = 0; k < profile.size(); ++k) {
            std::snprintf(number, sizeof(number), k == 0 ? "%f" : ";%f", profile[k]);
            text += number;
        }
        text += "\n";
    }
    return text;
}

std::string layer_config_ranges_text(const Model &model)
{
    pt::ptree tree;
    pt::ptree &objects = tree.add("objects", "");
    bool       any     = false;
    for (std::size_t i = 0; i < model.objects.size(); ++i) {
        const t_layer_config_ranges &ranges = model.objects[i]->layer_config_ranges;
        if (ranges.empty())
            continue;
        any = true;
        pt::ptree &object = objects.add("object", "");
        object.put("<xmlattr>.id", int(i + 1));
        for (const auto &[range, config] : ranges) {
            pt::ptree &range_tree = object.add("range", "");
            range_tree.put("<xmlattr>.min_z", general_notation(range.first, 17));
            range_tree.put("<xmlattr>.max_z", general_notation(range.second, 17));
            std::vector<std::string> keys = config.keys();
            std::sort(keys.begin(), keys.end());
            for (const std::string &key : keys) {
                pt::ptree &option = range_tree.add("option", config.option(key)->serialize());
                option.put("<xmlattr>.opt_key", key);
            }
        }
    }
    if (!any)
        return {};
    return side_entry_xml_text(tree, { { "><object", ">\n <object" },
                                       { "><range", ">\n  <range" },
                                       { "><option", ">\n   <option" },
                                       { "></range>", ">\n  </range>" },
                                       { "></object>", ">\n </object>" } });
}

bool _UVS_3MF_Exporter::_add_layer_height_profile_file_to_archive(mz_zip_archive &archive, Model &model)
{
    const std::string text = layer_height_profiles_text(model);
    if (text.empty())
        return true;
    if (!mz_zip_writer_add_mem(&archive, layer_heights_profile_path.c_str(), text.data(), text.size(), MZ_DEFAULT_LEVEL)) {
        add_error("Unable to add layer heights profile file to archive");
        BOOST_LOG_TRIVIAL(error) << __FUNCTION__ << ": Unable to add layer heights profile file to archive";
        return false;
    }
    return true;
}

bool _UVS_3MF_Exporter::_add_layer_config_ranges_file_to_archive(mz_zip_archive &archive, Model &model)
{
    const std::string text = layer_config_ranges_text(model);
    if (text.empty())
        return true;
    if (!mz_zip_writer_add_mem(&archive, layer_config_ranges_path.c_str(), text.data(), text.size(), MZ_DEFAULT_LEVEL)) {
        add_error("Unable to add layer config ranges file to archive");
        BOOST_LOG_TRIVIAL(error) << __FUNCTION__ << ": Unable to add layer config ranges file to archive";
        return false;
    }
    return true;
}

void _UVS_3MF_Importer::_extract_layer_height_profiles_from_archive(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat)
{
    if (stat.m_uncomp_size == 0)
        return;
    std::string text;
    if (!read_entry_text(archive, stat, text)) {
        add_error("Error while reading layer heights profile data to buffer");
        return;
    }
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    std::vector<std::string> lines;
    boost::split(lines, text, [](char c) { return c == '\n'; });
    for (const std::string &line : lines) {
        std::vector<std::string> parts;
        boost::split(parts, line, [](char c) { return c == '|'; });
        if (parts.size() != 2) {
            add_error("Error while reading object data");
            continue;
        }
        std::vector<std::string> id_parts;
        boost::split(id_parts, parts[0], [](char c) { return c == '='; });
        if (id_parts.size() != 2) {
            add_error("Error while reading object id");
            continue;
        }
        const int id = std::atoi(id_parts[1].c_str());
        if (id == 0) {
            add_error("Found invalid object id");
            continue;
        }
        if (layer_heights_by_object.count(id)) {
            add_error("Found duplicated layer heights profile");
            continue;
        }
        std::vector<std::string> values;
        boost::split(values, parts[1], [](char c) { return c == ';'; });
        if (values.size() <= 4 || values.size() % 2 != 0) {
            add_error("Found invalid layer heights profile");
            continue;
        }
        std::vector<double> profile;
        profile.reserve(values.size());
        for (const std::string &value : values)
            profile.push_back(std::atof(value.c_str()));
        layer_heights_by_object.emplace(id, std::move(profile));
    }
}

void _UVS_3MF_Importer::_extract_layer_ranges_from_archive(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat,
                                                           ConfigSubstitutionContext &config_substitutions)
{
    if (stat.m_uncomp_size == 0)
        return;
    std::string text;
    if (!read_entry_text(archive, stat, text)) {
        add_error("Error while reading layer config ranges data to buffer");
        return;
    }
    const auto report = [this](const std::string &error) { add_error(error); };
    read_entry_objects(parse_side_entry_xml(text), layer_ranges_by_object, "Found duplicated layer config range", report,
                       [&](int id, const pt::ptree &object) {
        t_layer_config_ranges ranges;
        for (const auto &[range_name, range] : object) {
            if (range_name != "range")
                continue;
            const double min_z = range.get<double>("<xmlattr>.min_z");
            const double max_z = range.get<double>("<xmlattr>.max_z");
            ModelConfig  config;
            for (const auto &[option_name, option] : range)
                if (option_name == "option")
                    config.set_deserialize(option.get<std::string>("<xmlattr>.opt_key"), option.data(), config_substitutions);
            ModelConfig &entry = ranges[{ min_z, max_z }];
            entry.assign_config(std::move(config));
            entry.touch();
        }
        if (!ranges.empty())
            layer_ranges_by_object.emplace(id, std::move(ranges));
    });
}

} // namespace Zintra
