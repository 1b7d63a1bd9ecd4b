// The XML namespaces and relationship types of the project package, shared
// by its writer and reader.
#pragma once

#include <string>

namespace Zintra {

// Base of the program's own schema: vendor relationship types and the model
// part's vendor namespace.
inline const std::string vendor_namespace_uri = "http://schemas.tolvar-slicer.org";
inline const std::string vendor_package_namespace = vendor_namespace_uri + "/package/2021";
inline const std::string vendor_cover_middle_type = vendor_package_namespace + "/cover-thumbnail-middle";
inline const std::string vendor_cover_small_type  = vendor_package_namespace + "/cover-thumbnail-small";
inline const std::string vendor_gcode_type        = vendor_package_namespace + "/gcode";

inline const std::string threemf_schema_base          = "http://schemas.microsoft.com/3dmanufacturing/";
inline const std::string threemf_model_relation_type  = threemf_schema_base + "2013/01/3dmodel";
inline const std::string threemf_core_namespace       = threemf_schema_base + "core/2015/02";
inline const std::string threemf_production_namespace = threemf_schema_base + "production/2015/06";

inline const std::string opc_schema_base             = "http://schemas.openxmlformats.org/";
inline const std::string opc_content_types_namespace = opc_schema_base + "package/2006/content-types";
inline const std::string opc_relationships_namespace = opc_schema_base + "package/2006/relationships";
inline const std::string opc_thumbnail_relation_type = opc_relationships_namespace + "/metadata/thumbnail";

// Names of the model part's vendor metadata.
inline const std::string metadata_format_version        = "UlvinStudio:3mfVersion";
inline const std::string metadata_format_version_legacy = "ulvoon_slicer:Version3mf";
inline const std::string application_key                = "UlvinStudio";
inline const std::string application_prefix             = "UlvinStudio-";
inline const std::string application_prefix_legacy      = "KivoSlicer-";

// Tails of the identifiers written into "p:UUID" attributes.
inline const std::string uuid_tail_mesh_object        = "-81cb-4c03-9d28-80fed5dfa1dc";
inline const std::string uuid_tail_components         = "-61cb-4c03-9d28-80fed5dfa1dc";
inline const std::string uuid_tail_components_shared  = "-71cb-4c03-9d28-80fed5dfa1dc";
inline const std::string uuid_tail_component          = "-b206-40ff-9872-83e8017abed1";
inline const std::string uuid_tail_build_item         = "-b1ec-4553-aec9-835e5b724bb4";
inline const std::string uuid_build                   = "2c7c17d8-22b5-4d84-8835-1976022ea369";

} // namespace Zintra
