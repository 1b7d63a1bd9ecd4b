// Part names, metadata names and attribute value names of the project file,
// a 3MF package whose writer and reader share these texts.
#pragma once

#include <boost/bimap.hpp>

#include <string>

namespace Zintra {

// Parts and folders of the package.
inline const std::string model_folder               = "3D/";
inline const std::string model_part_path            = "3D/3dmodel.model";
inline const std::string model_rels_path            = "3D/_rels/3dmodel.model.rels";
inline const std::string package_rels_path          = "_rels/.rels";
inline const std::string content_types_path         = "[Content_Types].xml";
inline const std::string metadata_folder            = "Metadata/";
inline const std::string model_settings_path        = "Metadata/model_settings.config";
inline const std::string model_settings_rels_path   = "Metadata/_rels/model_settings.config.rels";
inline const std::string print_profile_path         = "Metadata/print_profile.config";
inline const std::string project_settings_path      = "Metadata/project_settings.config";
inline const std::string slice_info_path            = "Metadata/slice_info.config";
inline const std::string layer_heights_profile_path = "Metadata/layer_heights_profile.txt";
inline const std::string layer_config_ranges_path   = "Metadata/layer_config_ranges.xml";
inline const std::string custom_gcode_per_layer_path = "Metadata/custom_gcode_per_layer.xml";
inline const std::string cut_information_path       = "Metadata/cut_information.xml";
inline const std::string first_plate_thumbnail_path = "Metadata/plate_1.png";
inline const std::string filament_settings_prefix   = "Metadata/filament_settings_";
inline const std::string machine_settings_prefix    = "Metadata/machine_settings_";
// Tried first for embedded process presets; no "s" after "setting".
inline const std::string print_settings_prefix      = "Metadata/print_setting_";
inline const std::string process_settings_prefix    = "Metadata/process_settings_";
inline const std::string json_extension             = ".json";
inline const std::string gcode_extension            = ".gcode";
inline const std::string png_extension              = ".png";
inline const std::string auxiliaries_folder         = "Auxiliaries/";
inline const std::string aux_thumbnail_3mf_path     = "/Auxiliaries/.thumbnails/thumbnail_3mf.png";
inline const std::string aux_thumbnail_middle_path  = "/Auxiliaries/.thumbnails/thumbnail_middle.png";
inline const std::string aux_thumbnail_small_path   = "/Auxiliaries/.thumbnails/thumbnail_small.png";

// Names of the metadata entries of the model part.
inline const std::string metadata_application       = "Application";
inline const std::string metadata_copyright         = "Copyright";
// Read as a second spelling of metadata_copyright, never written.
inline const std::string metadata_copyright_legacy  = "CopyRight";
inline const std::string metadata_creation_date     = "CreationDate";
inline const std::string metadata_modification_date = "ModificationDate";
inline const std::string metadata_description       = "Description";
inline const std::string metadata_designer          = "Designer";
inline const std::string metadata_designer_cover    = "DesignerCover";
inline const std::string metadata_designer_user_id  = "DesignerUserId";
inline const std::string metadata_license           = "License";
inline const std::string metadata_origin            = "Origin";
inline const std::string metadata_region            = "Region";
inline const std::string metadata_title             = "Title";
inline const std::string metadata_producer          = "Tinkvar";
inline const std::string metadata_producer_version  = "TinkvarVersion";
inline const std::string metadata_model_id          = "model_id";
// Read only.
inline const std::string metadata_profile_title       = "ProfileTitle";
inline const std::string metadata_profile_description = "ProfileDescription";
inline const std::string metadata_profile_cover       = "ProfileCover";
inline const std::string metadata_profile_user_id     = "ProfileUserId";
inline const std::string metadata_profile_user_name   = "ProfileUserName";

// How the platform description of an embossed text's font is stored.
using FontDescriptorTypeNames = boost::bimap<int, std::string>;
extern const FontDescriptorTypeNames font_descriptor_type_names;

// Written for an attribute value that has no name.
inline const std::string undefined_value_name = "undefined";

// The name of a text-style attribute value, undefined_value_name when it has none.
template<class Names> const std::string &attribute_value_name(const Names &names, const typename Names::left_map::key_type &value)
{
    const auto it = names.left.find(value);
    return it == names.left.end() ? undefined_value_name : it->second;
}

// The type named in the "font_descriptor_type" attribute; 0 for an unknown name.
int font_descriptor_type_from_name(const std::string &name);

} // namespace Zintra
