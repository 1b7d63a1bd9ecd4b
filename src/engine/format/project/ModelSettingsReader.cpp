// Reading the model settings entry into object, part and plate records.
#include "config/ConfigOptionEnum.hpp"
#include "config/ConfigOptionLists.hpp"
#include "config/PrintConfigEnums.hpp"
#include "format/XmlAttributes.hpp"
#include "format/XmlStreamParser.hpp"
#include "format/project/ModelSettingsNames.hpp"
#include "format/project/ProjectImporter.hpp"
#include "platform/XmlText.hpp"

#include <cstdlib>
#include <sstream>

namespace Zintra {

namespace {

// Whitespace-separated integers up to the first text that is not one.
std::vector<int> read_int_list(const std::string &text)
{
    std::istringstream in(text);
    std::vector<int>   values;
    for (int value; in >> value;)
        values.push_back(value);
    return values;
}

} // namespace

void _UVS_3MF_Importer::_handle_start_config_xml_element(const char *name, const char **attributes)
{
    if (m_xml_parser && !_handle_start_config_element(name, attributes)) {
        m_parse_error = true;
        m_parse_error_message.clear();
        m_xml_parser->stop();
    }
}

void _UVS_3MF_Importer::_handle_end_config_xml_element(const char *name)
{
    if (m_xml_parser && !_handle_end_config_element(name)) {
        m_parse_error = true;
        m_parse_error_message.clear();
        m_xml_parser->stop();
    }
}

bool _UVS_3MF_Importer::_handle_start_config_element(const char *name, const char **attributes)
{
    const std::string element = name;
    if (element == "object")
        return m_parsing_slice_info || _handle_start_config_object(attributes);
    if (element == "part" || element == "volume")
        return _handle_start_config_part(attributes);
    if (element == "mesh_stat")
        return _handle_start_config_mesh_stat(attributes);
    if (element == "metadata")
        return _handle_start_config_metadata(attributes);
    if (element == "plate")
        return m_parsing_slice_info || _handle_start_config_plater();
    if (element == "filament")
        return _handle_start_config_filament(attributes);
    if (element == "warning")
        return _handle_start_config_warning(attributes);
    if (element == "model_instance")
        return _handle_start_config_plater_instance();
    if (element == "assemble_item")
        return _handle_start_config_assemble_item(attributes);
    return true;
}

bool _UVS_3MF_Importer::_handle_end_config_element(const char *name)
{
    const std::string element = name;
    if (element == "object")
        m_curr_config_object = -1;
    else if (element == "part" || element == "volume")
        m_curr_config_part = -1;
    else if (element == "model_instance")
        return _handle_end_config_plater_instance();
    else if (element == "plate")
        return _handle_end_config_plater();
    return true;
}

bool _UVS_3MF_Importer::_handle_start_config_object(const char **attributes)
{
    const int id = xml_attribute_int(attributes, "id");
    if (!m_objects_metadata.try_emplace(id).second) {
        add_error("Duplicated object id: " + std::to_string(id) + " in model_settings.config");
        return false;
    }
    m_curr_config_object = id;
    return true;
}

bool _UVS_3MF_Importer::_handle_start_config_part(const char **attributes)
{
    const auto object = m_objects_metadata.find(m_curr_config_object);
    if (object == m_objects_metadata.end()) {
        add_error("can not find object for part, id " + std::to_string(m_curr_config_object));
        return false;
    }
    m_curr_config_part = int(object->second.parts.size());
    PartConfigRecord part;
    part.first_triangle = xml_attribute_int(attributes, "firstid");
    part.last_triangle  = xml_attribute_int(attributes, "lastid");
    part.subtype        = type_from_string(xml_attribute_string(attributes, "subtype"));
    if (part.last_triangle != 0)
        part.id = -1;
    else {
        part.first_triangle = 0;
        part.id             = xml_attribute_int(attributes, "id");
    }
    object->second.parts.push_back(std::move(part));
    return true;
}

bool _UVS_3MF_Importer::_handle_start_config_mesh_stat(const char **attributes)
{
    const auto object = m_objects_metadata.find(m_curr_config_object);
    if (object == m_objects_metadata.end()) {
        add_error("can not find object for mesh_stats, id " + std::to_string(m_curr_config_object));
        return false;
    }
    if (m_curr_config_part < 0 || std::size_t(m_curr_config_part) >= object->second.parts.size()) {
        add_error("can not find part for mesh_stats");
        return false;
    }
    MeshRepairCounts &repair = object->second.parts[std::size_t(m_curr_config_part)].repair;
    repair.edges_fixed       = xml_attribute_int(attributes, "edges_fixed");
    repair.degenerate_facets = xml_attribute_int(attributes, "degenerate_facets");
    repair.facets_removed    = xml_attribute_int(attributes, "facets_removed");
    repair.facets_reversed   = xml_attribute_int(attributes, "facets_reversed");
    repair.backwards_edges   = xml_attribute_int(attributes, "backwards_edges");
    return true;
}

bool _UVS_3MF_Importer::_handle_start_config_metadata(const char **attributes)
{
    const std::string key   = xml_attribute_string(attributes, "key");
    const std::string value = xml_attribute_string(attributes, "value");
    if (m_parsing_slice_info && key == "index") {
        if (const auto filed = m_plater_data.find(std::atoi(value.c_str())); filed != m_plater_data.end())
            m_curr_plater = filed->second.get();
        return true;
    }
    if (!m_curr_plater && !m_parsing_slice_info) {
        const auto object = m_objects_metadata.find(m_curr_config_object);
        if (object == m_objects_metadata.end()) {
            add_error("Cannot find object for metadata, id " + std::to_string(m_curr_config_object));
            return false;
        }
        if (m_curr_config_part < 0)
            object->second.key_values.emplace_back(key, value);
        else if (std::size_t(m_curr_config_part) < object->second.parts.size())
            object->second.parts[std::size_t(m_curr_config_part)].key_values.emplace_back(key, value);
        return true;
    }

    if (!m_curr_plater)
        return true;
    PlateData          &plate  = *m_curr_plater;
    DynamicPrintConfig &config = plate.plate_config;
    const int           number = std::atoi(value.c_str());
    if (key == "plater_id")
        plate.plate_index = number;
    else if (key == "plater_name")
        plate.plate_name = xml_decode_entities(value);
    else if (key == "locked")
        plate.locked = value == "true";
    else if (key == "bed_type")
        config.set_key_value("curr_bed_type", std::make_unique<ConfigOptionEnum<BedType>>(BedType(bed_type_from_name(value, btCoolPlate))));
    else if (key == "print_sequence")
        config.set_key_value("print_sequence",
                             std::make_unique<ConfigOptionEnum<PrintSequence>>(PrintSequence(print_sequence_from_name(value, psByLayer))));
    else if (key == "first_layer_print_sequence" || key == "other_layers_print_sequence")
        config.set_key_value(key, std::make_unique<ConfigOptionInts>(read_int_list(value)));
    else if (key == "other_layers_print_sequence_nums")
        config.set_key_value(key, std::make_unique<ConfigOptionInt>(std::stoi(value)));
    else if (key == "spiral_mode")
        config.set_key_value(key, std::make_unique<ConfigOptionBool>(value == "true"));
    else if (key == "gcode_file")
        plate.gcode_file = value;
    else if (key == "thumbnail_file")
        plate.thumbnail_file = value;
    else if (key == "thumbnail_no_light_file")
        plate.thumbnail_no_light_file = value;
    else if (key == "top_file")
        plate.top_file = value;
    else if (key == "pick_file")
        plate.pick_file = value;
    else if (key == "pattern_bbox_file")
        plate.pattern_bbox_file = value;
    else if (key == "printer_model_id")
        plate.printer_model_id = value;
    else if (key == "nozzle_diameters")
        plate.nozzle_diameters = value;
    else if (key == "prediction")
        plate.prediction = value;
    else if (key == "weight")
        plate.weight = value;
    else if (key == "outside")
        plate.outside = value == "true";
    else if (key == "support_used")
        plate.support_used = value == "true";
    else if (key == "label_object_enabled")
        plate.label_object_enabled = value == "true";
    else if (key == "object_id")
        m_curr_instance.object_id = number;
    else if (key == "instance_id")
        m_curr_instance.instance_id = number;
    else if (key == "identify_id")
        m_curr_instance.identify_id = number;
    return true;
}

bool _UVS_3MF_Importer::_handle_start_config_plater()
{
    m_new_plate    = std::make_unique<PlateData>();
    m_curr_plater = m_new_plate.get();
    return true;
}

bool _UVS_3MF_Importer::_handle_start_config_plater_instance()
{
    if (!m_curr_plater) {
        add_error("_handle_start_config_plater_instance: don't find plate created before");
        return false;
    }
    return true;
}

bool _UVS_3MF_Importer::_handle_end_config_plater_instance()
{
    if (!m_curr_plater) {
        add_error("_handle_end_config_plater_instance: don't find plate created before");
        return false;
    }
    if (m_curr_instance.object_id != -1 && m_curr_instance.instance_id != -1)
        m_curr_plater->instance_identities.try_emplace(m_curr_instance.object_id, m_curr_instance.instance_id,
                                                       m_curr_instance.identify_id);
    m_curr_instance = {};
    return true;
}

bool _UVS_3MF_Importer::_handle_end_config_plater()
{
    if (!m_curr_plater) {
        add_error("_handle_end_config_plater: don't find plate created before");
        return false;
    }
    if (m_new_plate) {
        const int number = m_new_plate->plate_index;
        m_plater_data.try_emplace(number, std::move(m_new_plate));
        m_new_plate.reset();
    }
    m_curr_plater = nullptr;
    return true;
}

} // namespace Zintra
