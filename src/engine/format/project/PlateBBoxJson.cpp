// The JSON entry of a sliced plate's first-layer boxes.
#include "format/project/ProjectExporter.hpp"
#include "format/project/ProjectPackageRecords.hpp"

#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <nlohmann/json.hpp>

namespace Zintra {

void BBoxData::to_json(nlohmann::json &j) const
{
    j = nlohmann::json{ { "id", id }, { "bbox", bbox }, { "area", double(area) }, { "layer_height", double(layer_height) }, { "name", name } };
}

void BBoxData::from_json(const nlohmann::json &j)
{
    j.at("id").get_to(id);
    j.at("bbox").get_to(bbox);
    j.at("area").get_to(area);
    j.at("layer_height").get_to(layer_height);
    j.at("name").get_to(name);
}

void PlateBBoxData::to_json(nlohmann::json &j) const
{
    j = nlohmann::json{ { "bbox_all", bbox_all },         { "filament_ids", filament_ids },
                        { "filament_colors", filament_colors }, { "is_seq_print", is_seq_print },
                        { "first_extruder", first_extruder },   { "nozzle_diameter", double(nozzle_diameter) },
                        { "version", version },                 { "bed_type", bed_type } };
    nlohmann::json &objects = j["bbox_objects"] = nlohmann::json::array();
    for (const BBoxData &object : bbox_objects) {
        nlohmann::json element;
        object.to_json(element);
        objects.push_back(std::move(element));
    }
}

void PlateBBoxData::from_json(const nlohmann::json &j)
{
    j.at("bbox_all").get_to(bbox_all);
    const nlohmann::json &ids = j.at("filament_ids");
    if (!ids.is_array())
        throw nlohmann::json::type_error::create(302, "filament_ids must be an array", &ids);
    ids.get_to(filament_ids);
    j.at("filament_colors").get_to(filament_colors);
    j.at("is_seq_print").get_to(is_seq_print);
    j.at("first_extruder").get_to(first_extruder);
    j.at("nozzle_diameter").get_to(nozzle_diameter);
    j.at("version").get_to(version);
    j.at("bed_type").get_to(bed_type);
    bbox_objects.clear();
    for (const nlohmann::json &element : j.at("bbox_objects")) {
        BBoxData object;
        object.from_json(element);
        bbox_objects.push_back(std::move(object));
    }
}

bool _UVS_3MF_Exporter::_add_bbox_file_to_archive(mz_zip_archive &archive, const PlateBBoxData &bbox, int index)
{
    nlohmann::json j;
    bbox.to_json(j);
    const std::string text  = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    const std::string entry = (boost::format("Metadata/plate_%1%.json") % (index + 1)).str();
    if (!mz_zip_writer_add_mem(&archive, entry.c_str(), text.data(), text.size(), MZ_DEFAULT_LEVEL)) {
        add_error("Unable to add json file to archive");
        BOOST_LOG_TRIVIAL(error) << __FUNCTION__ << ", Unable to add json file to archive";
        return false;
    }
    return true;
}

} // namespace Zintra
