#include "../helpers/TempFolder.hpp"
#include "config/ConfigOptionDef.hpp"
#include "format/OBJ.hpp"
#include "format/STL.hpp"
#include "format/UpstreamPackageWriter.hpp"
#include "mesh/MeshPrimitives.hpp"
#include "model/Model.hpp"
#include "platform/Exception.hpp"
#include "platform/Translation.hpp"

#include "format/ZipArchive.hpp"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fstream>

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
        { folder.file("part.obj"), "load_obj: failed to parse" },
        // The STEP reader raises its own message for a file it cannot open.
        { folder.file("part.step"), "Load step file failed.\nCannot open file for reading.\n" },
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

TEST(ModelReadFromFile, ObjSampleLoadsWithAndWithoutFinalLineFeed)
{
    const std::string spot = std::string(ZINTRA_TESTDATA_DIR) + "/obj/spot.obj";
    if (!boost::filesystem::exists(spot))
        GTEST_SKIP() << "sample files not found at " << ZINTRA_TESTDATA_DIR;
    std::ifstream in(spot, std::ios::binary);
    std::string   text((std::istreambuf_iterator<char>(in)), {});
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    test::TempFolder folder;
    for (const std::string &path : { spot, folder.write("spot.obj", text) }) {
        const Model model = Model::read_from_file(path);
        ASSERT_EQ(model.objects.size(), 1u);
        EXPECT_EQ(model.objects[0]->name, "spot.obj");
        EXPECT_EQ(model.objects[0]->volumes[0]->mesh().its.indices.size(), 5856u) << path;
    }
}

TEST(ModelReadFromFile, ObjColoursGoThroughTheColourChoice)
{
    test::TempFolder  folder;
    const std::string path = folder.write("coloured.obj", "v 0 0 0 1 0 0\nv 1 0 0 1 0 0\nv 0 1 0 0 0 1\nv 0 0 1 0 0 1\n"
                                                          "f 1 3 2\nf 1 2 4\nf 2 3 4\nf 1 4 3\n");
    std::size_t offered = 0;
    const Model model   = Model::read_from_file(path, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, {}, {}, {}, {}, nullptr, 0,
                                                [&offered](std::vector<ObjColor> &colors, bool single, std::vector<unsigned char> &ids,
                                                           unsigned char &first) {
                                                  offered = colors.size();
                                                  EXPECT_FALSE(single);
                                                  ids   = { 1, 1, 2, 2 };
                                                  first = 1;
                                              });
    EXPECT_EQ(offered, 4u);
    EXPECT_TRUE(model.objects.at(0)->is_mm_painted());
    EXPECT_FALSE(Model::read_from_file(path).objects.at(0)->is_mm_painted());
}

TEST(ModelReadFromArchive, UpstreamPackagesLoadThroughBothEntries)
{
    test::TempFolder folder;
    Model            source;
    source.add_object()->add_volume(TriangleMesh(its_make_cube(10., 20., 30.)));
    source.objects[0]->add_instance();
    const std::string ours = folder.file("ours.3mf");
    ASSERT_TRUE(store_upstream_3mf(ours.c_str(), &source, nullptr, false));
    // Our own writer does not name the upstream program, so the probe refuses its
    // packages and the project reader takes them; it finds no object it can place.
    EXPECT_EQ(runtime_error_of([&] { Model::read_from_file(ours); }),
              "The supplied file couldn't be read because it's empty");

    // The same package under the upstream program's name.
    ZipArchive in, out;
    ASSERT_TRUE(open_zip_reader(&in.arch, ours));
    const std::string upstream = folder.file("upstream.3mf");
    ASSERT_TRUE(open_zip_writer(&out.arch, upstream));
    for (std::uint32_t i = 0; i < mz_zip_reader_get_num_files(&in.arch); ++i) {
        mz_zip_archive_file_stat stat;
        ASSERT_TRUE(mz_zip_reader_file_stat(&in.arch, i, &stat));
        std::string text(std::size_t(stat.m_uncomp_size), '\0');
        ASSERT_TRUE(mz_zip_reader_extract_to_mem(&in.arch, i, text.data(), text.size(), 0));
        const std::size_t at = text.find("TOLVAR-Slicer-01.09.05.51");
        if (at != std::string::npos)
            text.replace(at, 25, "DravoSlicer-2.6.0");
        ASSERT_TRUE(mz_zip_writer_add_mem(&out.arch, stat.m_filename, text.data(), text.size(), MZ_DEFAULT_LEVEL));
    }
    close_zip_reader(&in.arch);
    ASSERT_TRUE(mz_zip_writer_finalize_archive(&out.arch));
    close_zip_writer(&out.arch);

    const Model from_file = Model::read_from_file(upstream);
    ASSERT_EQ(from_file.objects.size(), 1u);
    EXPECT_EQ(from_file.objects[0]->input_file, upstream);
    EXPECT_NEAR(from_file.objects[0]->instance_bounding_box(0).size().y(), 20., 1e-5);

    DynamicPrintConfig        config;
    ConfigSubstitutionContext context(SubstitutionRule::Silent);
    int                       file_type = -1;
    std::vector<int>          stages;
    const Model from_archive = Model::read_from_archive(upstream, config, context, file_type, 0, nullptr, nullptr, nullptr,
                                                        [&stages](int stage, int, int, bool &) { stages.push_back(stage); }, nullptr);
    EXPECT_EQ(file_type, 1);
    EXPECT_EQ(from_archive.objects.size(), 1u);
    EXPECT_EQ(stages, (std::vector<int>{ 8, 9 }));

    // A package of a newer format version fails with the reader's own error.
    const std::string newer = folder.file("newer.3mf");
    {
        ZipArchive zip;
        ASSERT_TRUE(open_zip_writer(&zip.arch, newer));
        const std::string part = "<model><metadata name=\"zozodava:Version3mf\">3</metadata>"
                                 "<metadata name=\"Application\">DravoSlicer-9.0.0</metadata></model>";
        ASSERT_TRUE(mz_zip_writer_add_mem(&zip.arch, "3D/3dmodel.model", part.data(), part.size(), MZ_DEFAULT_LEVEL));
        ASSERT_TRUE(mz_zip_writer_finalize_archive(&zip.arch));
        close_zip_writer(&zip.arch);
    }
    try {
        Model::read_from_file(newer);
        ADD_FAILURE() << "a newer package must not load";
    } catch (const FileIOError &error) {
        EXPECT_STREQ(error.what(), "The selected 3mf file has been saved with a newer version of TOLVAR-Slicer and is not compatible.");
    }
}

TEST(CustomGcodeInfoToolChanges, ListedInItemOrderWithExtrudersBounded)
{
    CustomGcodeInfo info;
    info.gcodes = { { 1., 2, 2, "", "" }, { 2., 0, 3, "", "" }, { 3., 2, 5, "", "" }, { 4., 2, 1, "", "" } };
    EXPECT_EQ(list_custom_tool_changes(info, 3),
              (std::vector<std::pair<double, unsigned int>>{ { 1., 2u }, { 3., 1u }, { 4., 1u } }));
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
