#include "cli/CLI.hpp"
#include "helpers/TempFolder.hpp"
#include "mesh/MeshPrimitives.hpp"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

namespace Zintra {
namespace {

namespace fs = boost::filesystem;

// Relative export folders land in the working folder: each test works inside its own.
class CliModelExport : public ::testing::Test
{
protected:
    CliModelExport() : m_previous(fs::current_path()) { fs::current_path(m_folder.path()); }
    ~CliModelExport() override { fs::current_path(m_previous); }

    ModelObject &add_cube(Model &model, const std::string &name)
    {
        ModelObject *object = model.add_object(name, "/models/" + name, TriangleMesh(its_make_cube(1, 2, 3)));
        object->add_instance();
        return *object;
    }

    test::TempFolder m_folder;
    fs::path         m_previous;
    CLI              m_cli;
};

TEST_F(CliModelExport, ObjectFileNames)
{
    Model model;
    const struct { const char *name; const char *file; } cases[] = {
        {"cube", "stl/obj_1_cube.stl"},
        {"part.stl", "stl/obj_1_part.stl"},
        {"PART.STL", "stl/obj_1_PART.STL"},
        // Names ending in letters of the extension still get it.
        {"bolt", "stl/obj_1_bolt.stl"},
        {"model", "stl/obj_1_model.stl"},
        // Names from files never leave the folder nor break the line.
        {"../../etc/passwd", "stl/obj_1_.._.._etc_passwd.stl"},
        {"a\\b\r\nc\td", "stl/obj_1_a_b__c_d.stl"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(m_cli.output_filepath(add_cube(model, c.name), 1, ModelExportFormat::STL, ""), c.file) << c.name;
    EXPECT_TRUE(fs::is_directory("stl"));
}

TEST_F(CliModelExport, ObjectWithoutNameIsNamedAfterItsFile)
{
    Model        model;
    ModelObject &object = add_cube(model, "");
    object.input_file   = "/models/plate.stl";
    EXPECT_EQ(m_cli.output_filepath(object, 3, ModelExportFormat::STL, "out"), "out/obj_3__models_plate.stl");
}

TEST_F(CliModelExport, ObjectFolders)
{
    Model        model;
    ModelObject &object = add_cube(model, "cube");
    EXPECT_EQ(m_cli.output_filepath(object, 2, ModelExportFormat::OBJ, "given"), "given/obj_2_cube.obj");
    EXPECT_TRUE(fs::is_directory("given"));

    fs::create_directory("results");
    m_cli.option_config.set("outputdir", std::string("results"), true);
    EXPECT_EQ(m_cli.output_filepath(object, 1, ModelExportFormat::STL, ""), "results/stl/obj_1_cube.stl");
    EXPECT_TRUE(fs::is_directory("results/stl"));

    // Only one folder level is made: a missing output folder is an error.
    m_cli.option_config.set("outputdir", std::string("missing"), true);
    EXPECT_THROW(m_cli.output_filepath(object, 1, ModelExportFormat::STL, ""), fs::filesystem_error);
}

TEST_F(CliModelExport, ModelFileNames)
{
    Model model;
    add_cube(model, "cube.stl");
    // Without an output folder: beside the input file.
    EXPECT_EQ(m_cli.output_filepath(model, ModelExportFormat::OBJ), "/models/cube.obj");

    m_cli.option_config.set("outputdir", std::string("out"), true);
    EXPECT_EQ(m_cli.output_filepath(model, ModelExportFormat::TMF), "out.3mf");
    EXPECT_EQ(m_cli.output_filepath(model, ModelExportFormat::AMF), "out.zip.amf");

    fs::create_directory("out");
    EXPECT_EQ(m_cli.output_filepath(model, ModelExportFormat::OBJ), "out/cube.obj");
}

TEST_F(CliModelExport, StlFilesPerObjectNumberedPerModel)
{
    for (int m = 0; m < 2; ++m) {
        Model &model = m_cli.models.emplace_back();
        add_cube(model, "a" + std::to_string(m));
        add_cube(model, "b" + std::to_string(m));
    }
    m_cli.models.emplace_back(); // a model without objects writes nothing
    ASSERT_TRUE(m_cli.export_models(ModelExportFormat::STL, "parts"));
    for (const char *file : {"parts/obj_1_a0.stl", "parts/obj_2_b0.stl", "parts/obj_1_a1.stl", "parts/obj_2_b1.stl"})
        EXPECT_EQ(fs::file_size(file), 84u + 12u * 50u) << file;
}

TEST_F(CliModelExport, FolderThatCannotBeMadeFailsTheExport)
{
    add_cube(m_cli.models.emplace_back(), "cube");
    m_folder.write("blocker", "a file where the folder should go");
    EXPECT_FALSE(m_cli.export_models(ModelExportFormat::STL, "blocker/sub"));
    EXPECT_FALSE(m_cli.export_models(ModelExportFormat::STL, "blocker"));
}

} // namespace
} // namespace Zintra
