// A temporary folder that serves as the program's temporary folder, small
// models to save, and helpers that read a saved package back.
#pragma once

#include "../helpers/TempFolder.hpp"
#include "format/ZipArchive.hpp"
#include "format/project/ProjectExporter.hpp"
#include "format/project/ProjectImporter.hpp"
#include "format/project/ProjectNamespaces.hpp"
#include "config/ConfigSubstitution.hpp"
#include "mesh/MeshPrimitives.hpp"
#include "model/Model.hpp"
#include "platform/DataPaths.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Zintra::test {

// The package relationships of a main model part.
inline const std::string rels_with_model =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Target=\"/3D/3dmodel.model\" Id=\"a\" Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/>"
    "</Relationships>";

// Writes a package of the given entries, in order.
inline std::string write_package(const TempFolder &folder, const std::string &name,
                                 const std::vector<std::pair<std::string, std::string>> &files)
{
    const std::string path = folder.file(name);
    ZipArchive archive;
    EXPECT_TRUE(open_zip_writer(&archive.arch, path));
    for (const auto &[entry, bytes] : files)
        EXPECT_TRUE(mz_zip_writer_add_mem(&archive.arch, entry.c_str(), bytes.data(), bytes.size(), MZ_DEFAULT_LEVEL));
    EXPECT_TRUE(mz_zip_writer_finalize_archive(&archive.arch));
    EXPECT_TRUE(close_zip_writer(&archive.arch));
    return path;
}

inline bool has_error(const _UVS_3MF_Importer &importer, const std::string &text)
{
    for (const std::string &error : importer.errors())
        if (error.find(text) != std::string::npos)
            return true;
    return false;
}

// One substitution record shared by the tests that parse settings.
inline ConfigSubstitutionContext &test_substitutions()
{
    static ConfigSubstitutionContext context(SubstitutionRule::Report);
    return context;
}

class ProjectPackage : public ::testing::Test
{
public:
    void SetUp() override
    {
        m_previous = temporary_path();
        set_temporary_path(m_temp.path().string());
    }
    void TearDown() override { set_temporary_path(m_previous); }

    // An object with one cube volume of the given size and one instance at the offset.
    static ModelObject *add_cube(Model &model, const std::string &name, double size, const Vec3d &offset)
    {
        ModelObject *object = model.add_object();
        object->name = name;
        object->add_volume(TriangleMesh(its_make_cube(size, size, size)));
        object->add_instance()->set_offset(offset);
        return object;
    }

    // An object with one 2 mm cube at the origin.
    static ModelObject *add_plain_cube(Model &model, const std::string &name) { return add_cube(model, name, 2., Vec3d::Zero()); }

    std::string save(Model &model, std::uint32_t strategy, const std::string &name = "project.3mf")
    {
        const std::string path = m_temp.file(name);
        StoreParams params;
        params.path     = path.c_str();
        params.model    = &model;
        params.strategy = strategy;
        EXPECT_TRUE(store_uvs_3mf(params));
        return path;
    }

    // Every entry of the archive: name to bytes, in archive order of names.
    static std::map<std::string, std::string> entries(const std::string &path)
    {
        std::map<std::string, std::string> result;
        ZipArchive archive;
        if (!open_zip_reader(&archive.arch, path))
            return result;
        for (std::uint32_t i = 0; i < mz_zip_reader_get_num_files(&archive.arch); ++i) {
            mz_zip_archive_file_stat stat;
            mz_zip_reader_file_stat(&archive.arch, i, &stat);
            std::string bytes(std::size_t(stat.m_uncomp_size), '\0');
            mz_zip_reader_extract_to_mem(&archive.arch, i, bytes.data(), bytes.size(), 0);
            result[stat.m_filename] = bytes;
        }
        close_zip_reader(&archive.arch);
        return result;
    }

    // Rewrites the package with one more entry after the others.
    static void add_entry(const std::string &path, const std::string &name, const std::string &bytes)
    {
        const auto files = entries(path);
        ZipArchive archive;
        ASSERT_TRUE(open_zip_writer(&archive.arch, path));
        for (const auto &[entry, data] : files)
            ASSERT_TRUE(mz_zip_writer_add_mem(&archive.arch, entry.c_str(), data.data(), data.size(), MZ_DEFAULT_LEVEL));
        ASSERT_TRUE(mz_zip_writer_add_mem(&archive.arch, name.c_str(), bytes.data(), bytes.size(), MZ_DEFAULT_LEVEL));
        ASSERT_TRUE(mz_zip_writer_finalize_archive(&archive.arch));
        ASSERT_TRUE(close_zip_writer(&archive.arch));
    }

    // Loads with the importer kept, so that its parsed objects can be looked at.
    struct Loaded
    {
        _UVS_3MF_Importer                    importer;
        Model                                model;
        DynamicPrintConfig                   config;
        std::vector<std::unique_ptr<Preset>> presets;
        bool                                 ok = false;
    };
    static std::unique_ptr<Loaded> load(const std::string &path, std::uint32_t strategy = LoadStrategy::LoadModel)
    {
        auto loaded = std::make_unique<Loaded>();
        PlateDataPtrs             plates;
        ProjectPresets            presets;
        ConfigSubstitutionContext substitutions(SubstitutionRule::Report);
        bool                      from_family = false;
        Semver                    version;
        loaded->ok = loaded->importer.load_model_from_file(path, loaded->model, plates, presets, loaded->config, substitutions,
                                                           strategy, from_family, version, {}, nullptr, 0);
        release_plate_data_list(plates);
        for (Preset *preset : presets)
            loaded->presets.emplace_back(preset);
        return loaded;
    }

    TempFolder m_temp;

private:
    std::string m_previous;
};

} // namespace Zintra::test
