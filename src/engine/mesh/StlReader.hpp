// Loading binary and ASCII STL files into an stl_mesh.
#pragma once

#include "mesh/StlMesh.hpp"

#include <functional>
#include <istream>
#include <memory>
#include <string>

// (current facet, facet count, cancel flag the callee may set, model id, country code)
using stl_progress_callback = std::function<void(int, int, bool &, const std::string &, const std::string &)>;

// Loads a whole file. header_length is the byte count before a binary file's
// facet count; values below 80 are raised to 80. False on any failure (logged).
bool stl_load_file(stl_mesh &mesh, const std::string &path, const stl_progress_callback &progress = {}, int header_length = 80);

// Opens the file, decides binary or ASCII and counts the facets; sets
// source_kind, header_text, number_of_facets and loaded_facets.
std::unique_ptr<std::istream> stl_open_count_facets(stl_mesh &mesh, const std::string &path, int header_length);

// Reads facets first_facet .. number_of_facets - 1 into the sized list.
bool stl_read_facets(stl_mesh &mesh, std::istream &in, uint32_t first_facet, bool first, const stl_progress_callback &progress,
                     int header_length);

// Widens the bounds by the facet's corners; with first set, starts them there.
void stl_update_extent(stl_mesh &mesh, const stl_triangle &facet, bool &first);
