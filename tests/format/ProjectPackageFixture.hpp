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

    // Loads with the importer kept, so that its parsed objects can be looked at.
    struct Loaded
    {
        _UVS_3MF_Importer importer;
        Model             model;
        bool              ok = false;
    };
    static std::unique_ptr<Loaded> load(const std::string &path, std::uint32_t strategy = LoadStrategy::LoadModel)
    {
        auto loaded = std::make_unique<Loaded>();
        PlateDataPtrs             plates;
        ProjectPresets            presets;
        DynamicPrintConfig        config;
        ConfigSubstitutionContext substitutions(SubstitutionRule::Report);
        bool                      from_family = false;
        Semver                    version;
        loaded->ok = loaded->importer.load_model_from_file(path, loaded->model, plates, presets, config, substitutions, strategy,
                                                           from_family, version, {}, nullptr, 0);
        release_plate_data_list(plates);
        return loaded;
    }

    TempFolder m_temp;

private:
    std::string m_previous;
};

} // namespace Zintra::test
