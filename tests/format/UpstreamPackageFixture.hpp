// Helpers of the upstream 3MF tests: packages written from entry texts, entry
// texts read back, and small models to store.
#pragma once

#include "format/ZipArchive.hpp"
#include "mesh/MeshPrimitives.hpp"
#include "mesh/TriangleMesh.hpp"
#include "model/Model.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Zintra::test {

using PackageEntries = std::vector<std::pair<std::string, std::string>>;

inline void write_package(const std::string &path, const PackageEntries &entries)
{
    ZipArchive zip;
    ASSERT_TRUE(open_zip_writer(&zip.arch, path));
    for (const auto &[name, text] : entries)
        ASSERT_TRUE(mz_zip_writer_add_mem(&zip.arch, name.c_str(), text.data(), text.size(), MZ_DEFAULT_LEVEL));
    ASSERT_TRUE(mz_zip_writer_finalize_archive(&zip.arch));
    close_zip_writer(&zip.arch);
}

// Entry names in archive order with their texts.
inline PackageEntries read_package(const std::string &path)
{
    PackageEntries entries;
    ZipArchive     zip;
    if (!open_zip_reader(&zip.arch, path))
        return entries;
    for (std::uint32_t i = 0; i < mz_zip_reader_get_num_files(&zip.arch); ++i) {
        mz_zip_archive_file_stat stat;
        mz_zip_reader_file_stat(&zip.arch, i, &stat);
        std::string text(std::size_t(stat.m_uncomp_size), '\0');
        mz_zip_reader_extract_to_mem(&zip.arch, i, text.data(), text.size(), 0);
        entries.emplace_back(stat.m_filename, std::move(text));
    }
    close_zip_reader(&zip.arch);
    return entries;
}

inline std::string entry_text(const PackageEntries &entries, const std::string &name)
{
    for (const auto &[entry, text] : entries)
        if (entry == name)
            return text;
    return {};
}

// A model part of the dialect with the given metadata and resources/build body.
inline std::string model_part(const std::string &metadata, const std::string &body, const std::string &unit = "millimeter")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<model unit=\"" + unit +
           "\" xml:lang=\"en-US\" xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\" "
           "xmlns:zozodava=\"http://schemas.dravoslicer.org/3mf/2017/06\">\n" +
           metadata + body + "</model>\n";
}

inline std::string version_metadata(int version)
{
    return " <metadata name=\"zozodava:Version3mf\">" + std::to_string(version) + "</metadata>\n";
}

// A tetrahedron mesh object: four vertices, four triangles.
inline std::string tetrahedron_object(int id, const std::string &extra_attributes = "", const std::string &x1 = "10")
{
    return "  <object id=\"" + std::to_string(id) + "\" type=\"model\"" + extra_attributes +
           ">\n   <mesh>\n    <vertices>\n"
           "     <vertex x=\"0\" y=\"0\" z=\"0\"/>\n     <vertex x=\"" + x1 + "\" y=\"0\" z=\"0\"/>\n"
           "     <vertex x=\"0\" y=\"10\" z=\"0\"/>\n     <vertex x=\"0\" y=\"0\" z=\"10\"/>\n"
           "    </vertices>\n    <triangles>\n"
           "     <triangle v1=\"0\" v2=\"2\" v3=\"1\"/>\n     <triangle v1=\"0\" v2=\"1\" v3=\"3\"/>\n"
           "     <triangle v1=\"1\" v2=\"2\" v3=\"3\"/>\n     <triangle v1=\"0\" v2=\"3\" v3=\"2\"/>\n"
           "    </triangles>\n   </mesh>\n  </object>\n";
}

inline std::string item(int id, const std::string &extra_attributes = "")
{
    return "  <item objectid=\"" + std::to_string(id) + "\"" + extra_attributes + "/>\n";
}

} // namespace Zintra::test
