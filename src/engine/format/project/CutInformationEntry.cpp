// Writing and reading the cut identities of objects and their connector parts.
#include "format/project/ProjectExporter.hpp"
#include "format/project/ProjectImporter.hpp"
#include "format/project/ProjectPackageNames.hpp"
#include "format/project/SideEntryXml.hpp"
#include "model/Model.hpp"

#include <boost/log/trivial.hpp>
#include <boost/property_tree/ptree.hpp>

namespace Zintra {

namespace pt = boost::property_tree;

bool _UVS_3MF_Exporter::_add_cut_information_file_to_archive(mz_zip_archive &archive, Model &model)
{
    pt::ptree  tree;
    pt::ptree &objects = tree.add("objects", "");
    bool       any     = false;
    for (std::size_t i = 0; i < model.objects.size(); ++i) {
        const ModelObject &object = *model.objects[i];
        if (object.cut_id.id() == 0)
            continue;
        any = true;
        pt::ptree &element = objects.add("object", "");
        element.put("<xmlattr>.id", int(i + 1));
        pt::ptree &cut = element.add("cut_id", "");
        cut.put("<xmlattr>.id", object.cut_id.id());
        cut.put("<xmlattr>.check_sum", object.cut_id.check_sum);
        cut.put("<xmlattr>.connectors_cnt", object.cut_id.connectors_cnt);
        pt::ptree *connectors = nullptr;
        for (std::size_t v = 0; v < object.volumes.size(); ++v) {
            const ModelVolume &volume = *object.volumes[v];
            if (!volume.is_cut_connector())
                continue;
            if (!connectors)
                connectors = &element.add("connectors", "");
            pt::ptree &connector = connectors->add("connector", "");
            connector.put("<xmlattr>.volume_id", int(v));
            connector.put("<xmlattr>.type", volume.cut_info.connector_type);
            connector.put("<xmlattr>.r_tolerance", general_notation(volume.cut_info.radius_tolerance, 9));
            connector.put("<xmlattr>.h_tolerance", general_notation(volume.cut_info.height_tolerance, 9));
        }
    }
    if (!any)
        return true;
    const std::string text = side_entry_xml_text(tree, { { "><object", ">\n <object" },
                                                         { "><cut_id", ">\n  <cut_id" },
                                                         { "></cut_id>", ">\n  </cut_id>" },
                                                         { "><connectors", ">\n  <connectors" },
                                                         { "></connectors>", ">\n  </connectors>" },
                                                         { "><connector", ">\n   <connector" },
                                                         { "></connector>", ">\n   </connector>" },
                                                         { "></object>", ">\n </object>" } });
    if (!mz_zip_writer_add_mem(&archive, cut_information_path.c_str(), text.data(), text.size(), MZ_DEFAULT_LEVEL)) {
        add_error("Unable to add cut information file to archive");
        BOOST_LOG_TRIVIAL(error) << __FUNCTION__ << ": Unable to add cut information file to archive";
        return false;
    }
    return true;
}

void _UVS_3MF_Importer::_extract_cut_info_from_archive(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat)
{
    if (stat.m_uncomp_size == 0)
        return;
    std::string text;
    if (!read_entry_text(archive, stat, text)) {
        add_error("Error while reading cut information data to buffer");
        return;
    }
    const auto report = [this](const std::string &error) { add_error(error); };
    read_entry_objects(parse_side_entry_xml(text), cut_infos_by_object, "Found duplicated cut_object_id", report,
                       [&](int id, const pt::ptree &object) {
        ImportedCutInfo cut;
        for (const auto &[name, child] : object) {
            if (name == "cut_id") {
                cut.connectors_cnt = child.get<std::uint64_t>("<xmlattr>.connectors_cnt");
                cut.check_sum      = child.get<std::uint64_t>("<xmlattr>.check_sum");
                cut.id             = child.get<std::uint64_t>("<xmlattr>.id");
            } else if (name == "connectors") {
                for (const auto &[connector_name, connector] : child)
                    if (connector_name == "connector")
                        cut.connectors.push_back({ connector.get<int>("<xmlattr>.volume_id"), connector.get<int>("<xmlattr>.type"),
                                                   connector.get<float>("<xmlattr>.r_tolerance"),
                                                   connector.get<float>("<xmlattr>.h_tolerance") });
            }
        }
        cut_infos_by_object.emplace(id, std::move(cut));
    });
}

void _UVS_3MF_Importer::_apply_cut_info(ModelObject &object, const ImportedCutInfo &cut)
{
    object.cut_id.restore(cut.id, cut.check_sum, cut.connectors_cnt);
    for (const ImportedConnector &connector : cut.connectors) {
        if (connector.volume_id < 0 || std::size_t(connector.volume_id) >= object.volumes.size()) {
            add_error("Invalid connector is found");
            continue;
        }
        ModelVolumeCutInfo &info = object.volumes[std::size_t(connector.volume_id)]->cut_info;
        info                  = ModelVolumeCutInfo();
        info.is_connector     = true;
        info.is_processed     = true;
        info.from_upper       = true;
        info.connector_type   = connector.type;
        info.radius_tolerance = connector.r_tolerance;
        info.height_tolerance = connector.h_tolerance;
    }
}

} // namespace Zintra
