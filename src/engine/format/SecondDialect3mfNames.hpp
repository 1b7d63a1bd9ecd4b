// Entry names and metadata names of the second 3MF dialect, and how its
// reader recognises the model and configuration entries.
#pragma once

#include <string>

namespace Zintra {

inline const std::string second_dialect_content_types_path   = "[Content_Types].xml";
inline const std::string second_dialect_package_rels_path    = "_rels/.rels";
// Also the relationship target, written with a leading "/".
inline const std::string second_dialect_model_path           = "3D/3dmodel.model";
inline const std::string second_dialect_model_folder         = "3D/";
inline const std::string second_dialect_model_extension      = ".model";
inline const std::string second_dialect_thumbnail_path       = "Metadata/thumbnail.png";
inline const std::string second_dialect_print_config_path    = "Metadata/Zintra_PE.config";
inline const std::string second_dialect_model_config_path    = "Metadata/Zintra_PE_model.config";
inline const std::string second_dialect_layer_heights_path   = "Metadata/Zintra_PE_layer_heights_profile.txt";
inline const std::string second_dialect_layer_ranges_path    = "Metadata/Dravo_Slicer_layer_config_ranges.xml";
inline const std::string second_dialect_sla_support_points_path = "Metadata/Zintra_PE_sla_support_points.txt";
inline const std::string second_dialect_sla_drain_holes_path = "Metadata/Zintra_PE_sla_drain_holes.txt";

// Metadata of the model entry: the version of each kind of painted-facet data.
inline const std::string supports_painting_version_key = "zozodava:FdmSupportsPaintingVersion";
inline const std::string seam_painting_version_key     = "zozodava:SeamPaintingVersion";
inline const std::string mm_painting_version_key       = "zozodava:MmPaintingVersion";

// Entry names are compared after backslashes become "/", ignoring letter case.
bool is_second_dialect_model_entry(const std::string &entry_name);
bool is_second_dialect_model_config_entry(const std::string &entry_name);

} // namespace Zintra
