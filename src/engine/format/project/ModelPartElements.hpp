// Reading the geometry elements of a 3MF model part into the parsed-object
// record; shared by the main part's reader and the per-object part readers.
#pragma once

#include "format/project/ProjectImporter.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Zintra {

// Caps on what one model part may declare, checked before anything grows past them.
constexpr std::size_t   max_vertices_per_part  = 100'000'000;
constexpr std::size_t   max_triangles_per_part = 200'000'000;
constexpr std::size_t   max_build_items        = 1'000'000;
constexpr std::size_t   max_object_parts       = 100'000;
constexpr std::uint64_t max_xml_entry_size     = 256ull << 20;
constexpr std::uint64_t max_picture_entry_size = 64ull << 20;

// The part is refused with this text when it passes a cap or holds a vertex
// that is not a finite number.
inline const std::string too_many_vertices_error  = "Too many vertices in the model part";
inline const std::string too_many_triangles_error = "Too many triangles in the model part";
inline const std::string invalid_vertex_error     = "Found invalid vertex";

// A new object for an "object" element, or none when its "type" is present
// and neither "model" nor "other".
std::unique_ptr<_UVS_3MF_Importer::CurrentObject> start_model_part_object(const char **attributes);

// Empties every geometry list ("mesh").
void clear_object_geometry(_UVS_3MF_Importer::CurrentObject &object);

// Appends a vertex scaled by the unit factor; an error text when refused.
std::string read_model_part_vertex(_UVS_3MF_Importer::CurrentObject &object, const char **attributes, float unit_factor,
                                   std::size_t &vertex_count);
// Appends a triangle and its non-empty per-triangle texts; an error text when refused.
std::string read_model_part_triangle(_UVS_3MF_Importer::CurrentObject &object, const char **attributes,
                                     std::size_t &triangle_count);

// The component's object key and transform; the main part decodes "p:path"
// once more, a per-object part names its own path.
_UVS_3MF_Importer::Component read_model_part_component(const char **attributes, const std::string &path);

// The hexadecimal number the UUID starts with, up to its first hyphen.
std::optional<int> uuid_leading_number(const std::string &uuid);

bool ends_with(const std::string &text, const std::string &tail);

} // namespace Zintra
