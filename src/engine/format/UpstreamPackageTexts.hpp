// Names and fixed texts of the upstream slicer family's 3MF dialect that its
// writer and reader share; entry names are in SecondDialect3mfNames.hpp.
#pragma once

#include <string>

namespace Zintra {

// The prefix of the dialect's own metadata and attributes, bound to its namespace.
inline const std::string upstream_prefix            = "zozodava";
inline const std::string upstream_vendor_namespace  = "http://schemas.dravoslicer.org/3mf/2017/06";
inline const std::string upstream_format_version_key = "zozodava:Version3mf";
inline const std::string upstream_supports_paint_attribute = "zozodava:custom_supports";
inline const std::string upstream_seam_paint_attribute     = "zozodava:custom_seam";
inline const std::string upstream_colour_paint_attribute   = "zozodava:mmu_segmentation";
// The upstream program's name in the "Application" metadata, followed by its version.
inline const std::string upstream_application_name  = "DravoSlicer";
// Our release version as the writer states it in "Application".
inline constexpr const char *upstream_writer_version = "01.09.05.51";

// "[Content_Types].xml" and "_rels/.rels", the same for every package.
std::string upstream_content_types_text();
std::string upstream_relationships_text();

// Volume type names of the model configuration, by volume type 0 to 4.
const std::string &upstream_volume_type_name(int volume_type);
// "1" is a settings modifier (2); an unknown name is a model part (0).
int volume_type_from_name(const std::string &name);

} // namespace Zintra
