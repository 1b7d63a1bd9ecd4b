// Reading one per-object model part of a split project package, on a zip
// reader and an XML parser of its own, so that parts load in parallel.
#pragma once

#include "format/project/ProjectImporter.hpp"

#include <map>
#include <memory>
#include <string>

namespace Zintra {

class _UVS_3MF_Importer::ObjectImporter
{
public:
    ObjectImporter(_UVS_3MF_Importer &importer, std::string package_path, std::string part_path);
    ~ObjectImporter();

    // True when the part was found and parsed; a rejected document is recorded
    // on the importer as an error text.
    bool extract_object_model();

    CurrentObjects             objects;
    std::map<int, std::string> colors;

private:
    bool _extract_object_from_archive(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat);
    void _handle_start_element(const char *name, const char **attributes);
    void _handle_end_element(const char *name);
    bool _finish_object();
    void fail(const std::string &error);

    _UVS_3MF_Importer             &m_importer;
    std::string                    m_part_path;
    std::string                    m_package_path;
    std::unique_ptr<CurrentObject> m_current;
    std::unique_ptr<XmlStreamParser> m_parser;
    bool                           m_failed = false;
    std::string                    m_failure_text;
    std::string                    m_metadata_name;
    std::string                    m_characters;
    float                          m_unit_factor  = 1.f;
    int                            m_color_group  = -1;
    bool                           m_version_seen = false;
    std::size_t                    m_vertex_count   = 0;
    std::size_t                    m_triangle_count = 0;
};

} // namespace Zintra
