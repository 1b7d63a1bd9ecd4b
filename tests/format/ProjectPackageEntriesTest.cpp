#include "ProjectPackageFixture.hpp"

#include "format/PNG.hpp"
#include "format/project/SmallThumbnail.hpp"
#include "platform/FileContents.hpp"

#include <boost/filesystem.hpp>

#include <clocale>
#include <fstream>

namespace Zintra {
namespace {

using test::ProjectPackage;

struct SaveRun
{
    bool                          saved = false;
    std::vector<std::vector<int>> reports; // stage, current, total
};

SaveRun save_with(StoreParams &params, int cancel_stage = -1)
{
    SaveRun run;
    params.progress_fn = [&](int stage, int current, int total, bool &cancel) {
        run.reports.push_back({stage, current, total});
        cancel = stage == cancel_stage;
    };
    run.saved = store_uvs_3mf(params);
    return run;
}

ThumbnailData gradient(unsigned width, unsigned height)
{
    ThumbnailData image;
    image.width  = width;
    image.height = height;
    image.pixels.resize(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = static_cast<unsigned char>((i * 7 + i / 4 / width) % 251);
    return image;
}

TEST_F(ProjectPackage, ContentTypesAndPackageRelationshipsAreWrittenExactly)
{
    Model model;
    add_cube(model, "Box", 10., Vec3d::Zero());
    const auto files = entries(save(model, SaveStrategy::Zip64));
    EXPECT_EQ(files.at("[Content_Types].xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
              " <Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
              " <Default Extension=\"model\" ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/>\n"
              " <Default Extension=\"png\" ContentType=\"image/png\"/>\n"
              " <Default Extension=\"gcode\" ContentType=\"text/x.gcode\"/>\n"
              "</Types>");
    EXPECT_EQ(files.at("_rels/.rels"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
              " <Relationship Target=\"/3D/3dmodel.model\" Id=\"rel-1\" Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/>\n"
              " <Relationship Target=\"/Metadata/plate_1.png\" Id=\"rel-2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail\"/>\n"
              " <Relationship Target=\"/Metadata/plate_1.png\" Id=\"rel-4\" Type=\"" + vendor_cover_middle_type + "\"/>\n"
              " <Relationship Target=\"/Metadata/plate_1_small.png\" Id=\"rel-5\" Type=\"" + vendor_cover_small_type + "\"/>\n"
              "</Relationships>");
    for (const char *absent : {"3D/_rels/3dmodel.model.rels", "Metadata/plate_1.png"})
        EXPECT_FALSE(files.count(absent)) << absent;
}

TEST_F(ProjectPackage, ModelPartTextFollowsTheFormat)
{
    Model model;
    model.model_info = std::make_shared<ModelInfo>();
    model.model_info->model_name = "A & B";
    model.design_info = std::make_shared<ModelDesignInfo>();
    model.design_info->DesignerUserId = "A & B";
    ModelObject *object = add_cube(model, "Box", 1., Vec3d::Zero());
    ModelVolume *modifier = object->add_volume(TriangleMesh(its_make_cube(0.1, 1., 1.)), ModelVolumeType::MODIFIER_PART);
    // Undo the centring, so that corner (0.1, 0, 0) and identity placements are written.
    for (ModelVolume *volume : object->volumes) {
        volume->set_mesh(TriangleMesh(volume == modifier ? its_make_cube(0.1, 1., 1.) : its_make_cube(1., 1., 1.)));
        volume->set_offset(Vec3d::Zero());
    }
    modifier->seam_paint.set_triangle_from_hex_string(2, "1F");
    const std::string text = entries(save(model, SaveStrategy::Zip64 | SaveStrategy::ProductionExtension)).at("3D/3dmodel.model");
    const int backup = model.get_object_backup_id(*object);
    char head[16];
    std::snprintf(head, sizeof(head), "%08x", unsigned(backup * 65536 + 1));
    for (const std::string &expected : {
             std::string("<model unit=\"millimeter\" xml:lang=\"en-US\" xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\" "
                         "xmlns:UlvinStudio=\"") + vendor_package_namespace +
                 "\" xmlns:p=\"http://schemas.microsoft.com/3dmanufacturing/production/2015/06\" requiredextensions=\"p\">\n",
             std::string(" <metadata name=\"Title\">A &amp;amp; B</metadata>\n"),
             std::string(" <metadata name=\"DesignerUserId\">A &amp; B</metadata>\n"),
             std::string(" <metadata name=\"UlvinStudio:3mfVersion\">1</metadata>\n"),
             std::string("  <object id=\"2\" p:UUID=\"") + head + "-81cb-4c03-9d28-80fed5dfa1dc\" type=\"other\">\n",
             std::string("     <vertex x=\"0.100000001\" y=\"0\" z=\"0\"/>\n"),
             std::string("     <triangle v1=\"0\" v2=\"1\" v3=\"2\"/>\n"),
             std::string("\" paint_seam=\"1F\"/>\n"),
             std::string("  <object id=\"3\" p:UUID=\""),
             std::string("    <component objectid=\"1\" p:UUID=\""),
             std::string(" transform=\"1 0 0 0 1 0 0 0 1 0 0 0\"/>\n"),
             std::string(" <build p:UUID=\"2c7c17d8-22b5-4d84-8835-1976022ea369\">\n  <item objectid=\"3\" p:UUID=\"00000003-b1ec-4553-aec9-835e5b724bb4\" "
                         "transform=\"1 0 0 0 1 0 0 0 1 0 0 0\" printable=\"1\"/>\n </build>\n</model>\n"),
         })
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text.substr(0, 2000);
}

TEST_F(ProjectPackage, EmptyModelStillHasMetadataResourcesAndBuild)
{
    Model model;
    const std::string text = entries(save(model, SaveStrategy::Zip64)).at("3D/3dmodel.model");
    EXPECT_NE(text.find(" <resources>\n </resources>\n <build/>\n</model>\n"), std::string::npos) << text;
    EXPECT_NE(text.find("<metadata name=\"Application\">UlvinStudio-"), std::string::npos);
}

TEST_F(ProjectPackage, PlateThumbnailsAndTheirSmallImages)
{
    Model model;
    add_cube(model, "Box", 10., Vec3d::Zero());
    PlateData plates[2];
    ThumbnailData first = gradient(512, 512), invalid;
    invalid.width = 10;
    invalid.height = 10;
    invalid.pixels.resize(399);
    const std::string path = m_temp.file("pictures.3mf");
    plates[1].thumbnail_file = m_temp.write("second.png", "not really a picture");
    StoreParams params;
    params.path  = path.c_str();
    params.model = &model;
    params.plate_data_list = {&plates[0], &plates[1]};
    params.thumbnail_data  = {&first, &invalid};
    params.export_plate_idx = 1;
    ASSERT_TRUE(save_with(params).saved);
    const auto files = entries(path);
    EXPECT_EQ(files.at("Metadata/plate_2.png"), "not really a picture");
    EXPECT_FALSE(files.count("Metadata/plate_2_small.png"));
    EXPECT_NE(files.at("_rels/.rels").find("Target=\"/Metadata/plate_2_small.png\" Id=\"rel-5\""), std::string::npos);

    png::ColorImage decoded;
    const std::string &png_bytes = files.at("Metadata/plate_1.png");
    ASSERT_TRUE(png::decode_colored_png(png::ReadBuf{png_bytes.data(), png_bytes.size()}, decoded));
    ASSERT_EQ(decoded.cols, 512u);
    EXPECT_EQ(decoded.buf, first.pixels) << "bottom row of the buffer is the top of the picture";
    const std::string &small_bytes = files.at("Metadata/plate_1_small.png");
    ASSERT_TRUE(png::decode_colored_png(png::ReadBuf{small_bytes.data(), small_bytes.size()}, decoded));
    ASSERT_EQ(decoded.cols, 128u);
    EXPECT_EQ(decoded.buf, make_small_thumbnail(first).pixels);
}

TEST(SmallThumbnail, AveragesWholeBlocksOnly)
{
    ThumbnailData big = gradient(1000, 1000);
    const ThumbnailData small = make_small_thumbnail(big);
    // Block (1, 2) covers rows 7..13 and columns 14..20 of 7 x 7 pixels.
    for (int channel = 0; channel < 4; ++channel) {
        unsigned sum = 0;
        for (int y = 7; y < 14; ++y)
            for (int x = 14; x < 21; ++x)
                sum += big.pixels[(std::size_t(y) * 1000 + std::size_t(x)) * 4 + std::size_t(channel)];
        EXPECT_EQ(small.pixels[(128 + 2) * 4 + std::size_t(channel)], sum / 7 / 7) << channel;
    }
    for (auto &value : big.pixels)
        value = 255;
    for (std::size_t y = 896; y < 1000; ++y)
        big.pixels[y * 1000 * 4] = 0; // rows past the last whole block do not count
    EXPECT_EQ(make_small_thumbnail(big).pixels, std::vector<unsigned char>(128 * 128 * 4, 255));
    EXPECT_EQ(make_small_thumbnail(gradient(100, 100)).pixels, std::vector<unsigned char>(128 * 128 * 4, 0));
}

TEST_F(ProjectPackage, GcodeOfSlicedPlatesWithChecksumsAndInPackageNames)
{
    Model model;
    add_cube(model, "Box", 10., Vec3d::Zero());
    std::string gcode;
    for (int i = 0; i < 200000; ++i)
        gcode += "G1 X" + std::to_string(i % 200) + " Y" + std::to_string(i % 170) + " E0.0" + std::to_string(i % 9) + "\n";
    PlateData plates[3];
    plates[0].plate_index = 0;
    plates[0].gcode_file  = m_temp.write("plate1.gcode", gcode);
    plates[0].sliced_valid = true;
    plates[1].plate_index = 1;
    plates[1].gcode_file  = m_temp.write("plate2.gcode", "");
    plates[1].sliced_valid = true;
    plates[2].plate_index = 2;
    plates[2].gcode_file  = m_temp.write("plate3.gcode", "G28\n");
    const std::string path = m_temp.file("sliced.3mf");
    StoreParams params;
    params.path  = path.c_str();
    params.model = &model;
    params.plate_data_list = {&plates[0], &plates[1], &plates[2]};
    params.strategy = SaveStrategy::Zip64 | SaveStrategy::SaveGcode;
    const SaveRun run = save_with(params);
    ASSERT_TRUE(run.saved);
    const auto files = entries(path);
    EXPECT_EQ(files.at("Metadata/plate_1.gcode"), gcode);
    EXPECT_EQ(files.at("Metadata/plate_1.gcode.md5"), md5_hex(gcode));
    EXPECT_EQ(files.at("Metadata/plate_2.gcode.md5"), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(files.at("Metadata/plate_2.gcode"), "");
    EXPECT_FALSE(files.count("Metadata/plate_3.gcode")) << "not sliced";
    EXPECT_EQ(plates[0].gcode_file, "Metadata/plate_1.gcode");
    EXPECT_EQ(plates[0].gcode_file_md5, md5_hex(gcode));
    EXPECT_EQ(plates[2].gcode_file, m_temp.file("plate3.gcode"));
}

TEST_F(ProjectPackage, SkipStaticWritesNoStaticEntriesAndReportsTheRemainingStages)
{
    Model model;
    add_cube(model, "Box", 10., Vec3d::Zero());
    ThumbnailData picture = gradient(16, 16);
    PlateData plate;
    plate.plate_index  = 0;
    plate.sliced_valid = true;
    plate.gcode_file   = m_temp.write("plate.gcode", "G28\n");
    m_temp.write("unused.txt", "");
    const std::string aux = model.get_auxiliary_file_temp_path();
    std::ofstream(aux + "/notes.txt") << "notes";
    const std::string path = m_temp.file("static.3mf");
    StoreParams params;
    params.path = path.c_str();
    params.model = &model;
    params.plate_data_list = {&plate};
    params.thumbnail_data  = {&picture};
    params.strategy = SaveStrategy::Zip64 | SaveStrategy::SaveGcode | SaveStrategy::SkipStatic;
    const SaveRun run = save_with(params);
    ASSERT_TRUE(run.saved);
    std::vector<int> stages;
    for (const auto &report : run.reports)
        stages.push_back(report[0]);
    EXPECT_EQ(stages, (std::vector<int>{0, 1, 4, 4, 7, 8, 10, 11, 13, 3, 14}));
    for (const auto &[name, bytes] : entries(path))
        EXPECT_FALSE(name.starts_with("Auxiliaries/") || name.ends_with(".png") || name.find(".gcode") != std::string::npos) << name;

    params.strategy = SaveStrategy::Zip64;
    const auto files = (save_with(params), entries(path));
    EXPECT_EQ(files.at("Auxiliaries/notes.txt"), "notes");
    EXPECT_TRUE(files.count("Metadata/plate_1_small.png"));
}

TEST_F(ProjectPackage, FailedSavesLeaveTheTargetAndNoTemporaryFile)
{
    Model model;
    add_cube(model, "Box", 10., Vec3d::Zero());
    const std::string path = m_temp.write("kept.3mf", "the previous project");
    m_temp.write("kept.3mf.tmp", "left from a crash");
    ThumbnailData a = gradient(8, 8), b = gradient(8, 8), c = gradient(8, 8);
    PlateData plates[2];
    struct Case
    {
        const char *what;
        std::vector<ThumbnailData *> thumbnails, top, pick;
        int cancel_stage;
    } cases[] = {
        {"three pictures for two plates", {&a, &b, &c}, {}, {}, -1},
        {"two top and one pick picture", {}, {&a, &b}, {&c}, -1},
        {"cancel at the end", {}, {}, {}, 14},
        {"cancel at the model parts", {}, {}, {}, 4},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        StoreParams params;
        params.path = path.c_str();
        params.model = &model;
        params.plate_data_list = {&plates[0], &plates[1]};
        params.thumbnail_data = test.thumbnails;
        params.top_thumbnail_data = test.top;
        params.pick_thumbnail_data = test.pick;
        EXPECT_FALSE(save_with(params, test.cancel_stage).saved);
        std::string kept;
        read_file_to_string(path, kept);
        EXPECT_EQ(kept, "the previous project");
        EXPECT_FALSE(boost::filesystem::exists(path + ".tmp"));
    }
    StoreParams missing;
    EXPECT_FALSE(store_uvs_3mf(missing));
}

TEST_F(ProjectPackage, OriginRecordNamesTheTargetUnlessAskedNot)
{
    Model model;
    add_cube(model, "Box", 10., Vec3d::Zero());
    const std::string origin = model.get_backup_path() + "/origin.txt";
    save(model, SaveStrategy::Zip64 | SaveStrategy::NoOriginRecord, "first.3mf");
    EXPECT_FALSE(boost::filesystem::exists(origin));
    const std::string path = save(model, SaveStrategy::Zip64, "second.3mf");
    std::string recorded;
    read_file_to_string(origin, recorded);
    EXPECT_EQ(recorded, path);
}

TEST_F(ProjectPackage, DecimalCommaLocaleStillWritesPoints)
{
    const char *previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved_locale = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    Model model;
    add_cube(model, "Box", 0.5, Vec3d(1.5, 0., 0.));
    const std::string text = entries(save(model, SaveStrategy::Zip64)).at("3D/3dmodel.model");
    std::setlocale(LC_NUMERIC, saved_locale.c_str());
    EXPECT_NE(text.find("x=\"0.5\""), std::string::npos);
    EXPECT_NE(text.find(" 1.5 0 0\""), std::string::npos);
}

} // namespace
} // namespace Zintra
