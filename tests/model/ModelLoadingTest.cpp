#include "../helpers/TempFolder.hpp"
#include "config/ConfigOptionDef.hpp"
#include "platform/Exception.hpp"
#include "format/STL.hpp"
#include "mesh/MeshPrimitives.hpp"
#include "model/Model.hpp"
#include "platform/Translation.hpp"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

namespace Zintra {
namespace {

// The message of the RuntimeError thrown by the call, or "" when none was thrown.
template<class Call> std::string runtime_error_of(Call call)
{
    try {
        call();
    } catch (const RuntimeError &e) {
        return e.what();
    }
    return {};
}

std::string write_cube_stl(const test::TempFolder &folder, const std::string &name)
{
    const std::string path = folder.file(name);
    write_stl_file(path.c_str(), TriangleMesh(its_make_cube(10., 20., 30.)), true);
    return path;
}

TEST(ModelReadFromFile, StlSuffixInAnyCaseLoadsWithInputFileAndDefaultInstances)
{
    test::TempFolder folder;
    for (const char *name : { "part.stl", "PART.STL", "part.Stl" }) {
        const std::string path  = write_cube_stl(folder, name);
        Model             model = Model::read_from_file(path, nullptr, nullptr, load_strategy_add_default_instances);
        ASSERT_EQ(model.objects.size(), 1u) << name;
        EXPECT_EQ(model.objects[0]->input_file, path);
        EXPECT_EQ(model.objects[0]->name, name);
        EXPECT_EQ(model.objects[0]->instances.size(), 1u);
        EXPECT_EQ(model.objects[0]->volumes[0]->mesh().stats().number_of_facets, 12u);
    }
    Model without_instances = Model::read_from_file(write_cube_stl(folder, "plain.stl"));
    EXPECT_TRUE(without_instances.objects[0]->instances.empty());
}

TEST(ModelReadFromFile, SampleStlFromTestData)
{
    const boost::filesystem::path path = boost::filesystem::path(ZINTRA_TESTDATA_DIR) / "stl-cases/stl_binary/Cube.stl";
    if (!boost::filesystem::exists(path))
        GTEST_SKIP() << "test data not found: " << path;
    Model model = Model::read_from_file(path.string());
    ASSERT_EQ(model.objects.size(), 1u);
    EXPECT_GT(model.objects[0]->facet_count(), 0u);
    EXPECT_EQ(model.objects[0]->input_file, path.string());
}

TEST(ModelReadFromFile, FailuresThrowTheFixedMessages)
{
    test::TempFolder  folder;
    const std::string empty = folder.file("empty.stl");
    write_stl_file(empty.c_str(), TriangleMesh(), false);
    const struct
    {
        std::string path;
        std::string message;
    } cases[] = {
        { folder.file("part.amf.xml"), "Unknown file format. Input file must have .stl, .obj, .amf(.xml) extension." },
        { folder.file("part.ply"), "Unknown file format. Input file must have .stl, .obj, .amf(.xml) extension." },
        { "stl", "Unknown file format. Input file must have .stl, .obj, .amf(.xml) extension." },
        { folder.file("missing.stl"), "Loading of a model file failed." },
        { empty, "Loading of a model file failed." },
        { folder.file("part.AMF"), "Loading of a model file failed." },
        // The STEP reader raises its own message for a file it cannot open.
        { folder.file("part.step"), "Load step file failed.\nCannot open file for reading.\n" },
        // Formats whose readers this engine does not hold yet fail to load.
        { folder.file("part.obj"), "Loading of a model file failed." },
        { folder.file("part.3mf"), "Loading of a model file failed." },
    };
    for (const auto &c : cases)
        EXPECT_EQ(runtime_error_of([&] { Model::read_from_file(c.path); }), c.message) << c.path;
}

TEST(ModelReadFromFile, MessagesPassThroughTheTranslation)
{
    set_translate_callback([](const std::string &text) { return "[" + text + "]"; });
    const std::string message = runtime_error_of([] { Model::read_from_file("part.ply"); });
    set_translate_callback({});
    EXPECT_EQ(message, "[Unknown file format. Input file must have .stl, .obj, .amf(.xml) extension.]");
}

TEST(ModelReadFromFile, OltpUsesTheLongHeader)
{
    test::TempFolder  folder;
    const std::string stl = write_cube_stl(folder, "cube.stl");
    std::string       bytes;
    {
        std::ifstream in(stl, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The 80-byte header grows to 256 bytes; the facet records follow unchanged.
    const std::string oltp  = folder.write("cube.oltp", bytes.substr(0, 80) + std::string(176, ' ') + bytes.substr(80));
    Model             model = Model::read_from_file(oltp);
    ASSERT_EQ(model.objects.size(), 1u);
    EXPECT_EQ(model.objects[0]->volumes[0]->mesh().stats().number_of_facets, 12u);
}

TEST(ModelReadFromFile, SubstitutionsAreSortedAndRepeatsDropped)
{
    test::TempFolder          folder;
    ConfigSubstitutionContext context(SubstitutionRule::Silent);
    ConfigOptionDef           a, b;
    a.opt_key = "a_key";
    b.opt_key = "b_key";
    for (auto [def, text] : { std::pair{ &b, "x" }, { &a, "y" }, { &b, "x" }, { &a, "b" } })
        context.substitutions.push_back(ValueSubstitution{ def, text, nullptr });
    Model::read_from_file(write_cube_stl(folder, "cube.stl"), nullptr, &context);
    ASSERT_EQ(context.substitutions.size(), 3u);
    EXPECT_EQ(context.substitutions[0].old_text, "b");
    EXPECT_EQ(context.substitutions[1].old_text, "y");
    EXPECT_EQ(context.substitutions[2].definition, &b);
}

TEST(ModelReadFromArchive, SuffixesAndMessages)
{
    DynamicPrintConfig        config;
    ConfigSubstitutionContext context(SubstitutionRule::Silent);
    int                       file_type = -1;
    auto read = [&](const std::string &path) {
        return runtime_error_of([&] {
            Model::read_from_archive(path, config, context, file_type, 0, nullptr, nullptr, nullptr, {}, nullptr);
        });
    };
    EXPECT_EQ(read("scene.stl"), "Unknown file format. Input file must have .3mf or .zip.amf extension.");
    EXPECT_EQ(read("scene.amf"), "Unknown file format. Input file must have .3mf or .zip.amf extension.");
    EXPECT_EQ(read("scene.3mf"), "Loading of a model file failed.");
    EXPECT_EQ(read("scene.ZIP.AMF"), "Loading of a model file failed.");
}

TEST(CustomGcodeInfoSettleMode, ModeFollowsTheItems)
{
    const struct
    {
        int                          mode;
        std::vector<CustomGcodeItem> items;
        int                          expected;
    } cases[] = {
        { 3, {}, 3 },
        { 0, {}, 1 },
        { 0, { { 1., 0, 1, "", "" }, { 2., 2, 1, "", "" } }, 2 },
        { 0, { { 1., 0, 2, "", "" } }, 3 },
        { 0, { { 1., 0, 1, "", "" }, { 2., 1, 4, "", "" } }, 1 },
    };
    for (const auto &c : cases) {
        CustomGcodeInfo info{ c.mode, c.items };
        info.settle_mode();
        EXPECT_EQ(info.mode, c.expected);
    }
}

} // namespace
} // namespace Zintra
