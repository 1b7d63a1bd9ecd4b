#include "HandMadeZip.hpp"
#include "ProjectPackageFixture.hpp"

#include "format/ZipStagedEntry.hpp"
#include "platform/AppVersion.hpp"
#include "platform/FileContents.hpp"

#include <boost/filesystem.hpp>

namespace Zintra {
namespace {

using test::ProjectPackage;
using test::has_error;
using test::write_package;
using test::rels_with_model;


std::string model_part(const std::string &attributes, const std::string &resources, const std::string &build)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<model " + attributes +
           " xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\"><resources>" + resources + "</resources><build>" +
           build + "</build></model>";
}

const std::string triangle_object =
    "<object id=\"1\" type=\"model\"><mesh><vertices><vertex x=\"1\" y=\"2\" z=\"3\"/><vertex x=\"1.5e1\" y=\"1,5\"/>"
    "<vertex x=\"0\" y=\"0\" z=\"1\"/></vertices><triangles><triangle v1=\"0\" v2=\"1\" v3=\"2\" paint_color=\"4\"/>"
    "</triangles></mesh></object>";



TEST_F(ProjectPackage, PackageOfAnotherProducerReadsUnitsNamesAndBuildItems)
{
    const std::string path = write_package(m_temp, "other.3mf", {
        {"_rels/.rels", rels_with_model},
        {"3D/3dmodel.model", model_part("unit=\"inch\"", triangle_object,
                                        "<item objectid=\"1\" transform=\"1 0 0 0 1 0 0 0 1 10 0 0\" printable=\"0\"/>"
                                        "<item objectid=\"1\" transform=\"1 0 0 0 0 0 0 0 1 10 0 0\"/>")},
    });
    const auto loaded = load(path);
    ASSERT_TRUE(loaded->ok);
    ASSERT_EQ(loaded->model.objects.size(), 2u) << "another producer's placements become objects";
    const ModelObject &object = *loaded->model.objects.front(), &copy = *loaded->model.objects.back();
    EXPECT_EQ(object.name, "Object_1");
    ASSERT_EQ(object.instances.size(), 1u);
    ASSERT_EQ(copy.instances.size(), 1u);
    EXPECT_FALSE(object.instances[0]->printable);
    EXPECT_TRUE(copy.instances[0]->printable);
    const Vec3d corner = object.instances[0]->get_matrix() * object.volumes[0]->get_matrix() *
                         object.volumes[0]->mesh().its.vertices[0].cast<double>();
    EXPECT_TRUE(corner.isApprox(Vec3d(10. + 25.4, 50.8, 76.2), 1e-4)) << "placements are not scaled: " << corner;
    EXPECT_TRUE(copy.instances[0]->get_matrix().linear().isApprox(Matrix3d::Identity())) << "a flat transform is refused";
    const auto &parsed = loaded->importer.current_objects().at({"", 1});
    EXPECT_EQ(parsed.vertices[0], Vec3f(25.4f, 50.8f, 76.2f));
    EXPECT_EQ(parsed.vertices[1], Vec3f(15.f * 25.4f, 25.4f, 0.f));
    EXPECT_EQ(parsed.color_paint, (_UVS_3MF_Importer::TriangleTexts{{0, "4"}}));
    EXPECT_TRUE(parsed.support_paint.empty());
}

TEST_F(ProjectPackage, AssembleItemsPlaceLoadedInstances)
{
    const auto loaded = load(write_package(m_temp, "assembly.3mf", {
        {"_rels/.rels", rels_with_model},
        {"3D/3dmodel.model", model_part("", triangle_object, "<item objectid=\"1\"/>")},
    }));
    ASSERT_TRUE(loaded->ok);
    const char *placed[] = {"object_id", "1", "instance_id", "0", "transform", "1 0 0 0 1 0 0 0 1 5 6 7", "offset", "1 2 3", nullptr};
    EXPECT_TRUE(loaded->importer._handle_start_config_assemble_item(placed));
    const ModelInstance &instance = *loaded->model.objects.front()->instances.front();
    EXPECT_TRUE(instance.assemble_initialized);
    EXPECT_EQ(instance.assemble_transformation.offset(), Vec3d(5., 6., 7.));
    EXPECT_EQ(instance.assemble_offset, Vec3d(1., 2., 3.));
    const char *out_of_range[] = {"object_id", "1", "instance_id", "4", nullptr};
    EXPECT_TRUE(loaded->importer._handle_start_config_assemble_item(out_of_range));
    const char *unknown[] = {"object_id", "9", nullptr};
    EXPECT_FALSE(loaded->importer._handle_start_config_assemble_item(unknown));
    EXPECT_TRUE(has_error(loaded->importer, "can not find object for assemble item, id= 9"));
}

TEST_F(ProjectPackage, RejectedPackagesNameTheirFault)
{
    const std::string two_objects = triangle_object + "<object id=\"1\"><mesh/></object>";
    struct Case
    {
        const char                                       *what;
        std::vector<std::pair<std::string, std::string>>  files;
        const char                                       *error;
    } cases[] = {
        {"no start part", {{"_rels/.rels", "<Relationships/>"}, {"3D/3dmodel.model", model_part("", "", "")}}, nullptr},
        {"object of type support",
         {{"_rels/.rels", rels_with_model}, {"3D/3dmodel.model", model_part("", "<object id=\"1\" type=\"support\"/>", "")}},
         "Found invalid object"},
        {"duplicate object", {{"_rels/.rels", rels_with_model}, {"3D/3dmodel.model", model_part("", two_objects, "")}},
         "Found object with duplicate id"},
        {"build item without object",
         {{"_rels/.rels", rels_with_model}, {"3D/3dmodel.model", model_part("", triangle_object, "<item objectid=\"7\"/>")}},
         "can not find object id 7 to builditem"},
        {"vertex that is not finite",
         {{"_rels/.rels", rels_with_model},
          {"3D/3dmodel.model", model_part("", "<object id=\"1\"><mesh><vertices><vertex x=\"inf\"/></vertices></mesh></object>", "")}},
         "Found invalid vertex"},
        {"syntax error in the model part",
         {{"_rels/.rels", rels_with_model}, {"3D/3dmodel.model", "<model><resources>\n<object id=\"1\"></resources>"}},
         "while parsing '3D/3dmodel.model' at line 2"},
        {"external entity",
         {{"_rels/.rels", rels_with_model},
          {"3D/3dmodel.model", "<!DOCTYPE model [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><model>&x;</model>"}},
         "Archive does not contain a valid model"},
        {"missing start part", {{"_rels/.rels", rels_with_model}}, "File /3D/3dmodel.model not found from archive"},
        {"listed object part missing",
         {{"_rels/.rels", rels_with_model},
          {"3D/_rels/3dmodel.model.rels",
           "<Relationships><Relationship Target=\"/3D/Objects/gone.model\" Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/></Relationships>"},
          {"3D/3dmodel.model", model_part("", "", "")}},
         "Archive does not contain a valid model for /3D/Objects/gone.model"},
        {"object part of type support",
         {{"_rels/.rels", rels_with_model},
          {"3D/_rels/3dmodel.model.rels",
           "<Relationships><Relationship Target=\"/3D/Objects/a.model\" Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/></Relationships>"},
          {"3D/Objects/a.model", model_part("", "<object id=\"1\" type=\"support\"/>", "")},
          {"3D/3dmodel.model", model_part("", "", "")}},
         "Found invalid object for /3D/Objects/a.model"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        Model model;
        add_cube(model, "Kept", 1., Vec3d::Zero());
        const std::string path = write_package(m_temp, "bad.3mf", test.files);
        DynamicPrintConfig config;
        ConfigSubstitutionContext substitutions(SubstitutionRule::Report);
        PlateDataPtrs plates;
        ProjectPresets presets;
        bool from_family = false;
        Semver version;
        EXPECT_FALSE(load_uvs_3mf(path.c_str(), &config, &substitutions, &model, &plates, &presets, &from_family, &version, {},
                                  LoadStrategy::LoadModel));
        ASSERT_EQ(model.objects.size(), 1u) << "the caller's model is untouched";
        EXPECT_EQ(model.objects.front()->name, "Kept");
        const auto loaded = load(path);
        EXPECT_FALSE(loaded->ok);
        if (test.error)
            EXPECT_TRUE(has_error(loaded->importer, test.error)) << ::testing::PrintToString(loaded->importer.errors());
        else
            EXPECT_TRUE(loaded->importer.errors().empty());
    }
}

TEST_F(ProjectPackage, ObjectPartsAreKeyedByPathAndReadOnce)
{
    const std::string part = model_part("", triangle_object, "<item objectid=\"1\"/>");
    const std::string rels =
        "<Relationships>"
        "<Relationship Target=\"/3D/Objects/a.model\" Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/>"
        "<Relationship Target=\"/3D/Objects/b.model\" Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/>"
        "<Relationship Target=\"/3D/Objects/a.model\" Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/>"
        "</Relationships>";
    const std::string main = model_part("",
                                        "<object id=\"5\"><components><component p:path=\"/3D/Objects/a.model\" objectid=\"1\"/>"
                                        "<component p:path=\"/3D/Objects/b.model\" objectid=\"1\"/></components></object>",
                                        "<item objectid=\"5\"/>");
    const auto loaded = load(write_package(m_temp, "parts.3mf", {{"_rels/.rels", rels_with_model},
                                                                 {"3D/_rels/3dmodel.model.rels", rels},
                                                                 {"3D/Objects/a.model", part},
                                                                 {"3D/Objects/b.model", part},
                                                                 {"3D/3dmodel.model", main}}));
    ASSERT_TRUE(loaded->ok) << ::testing::PrintToString(loaded->importer.errors());
    EXPECT_EQ(loaded->importer.current_objects().size(), 3u);
    EXPECT_TRUE(loaded->importer.current_objects().count({"/3D/Objects/a.model", 1}));
    EXPECT_TRUE(loaded->importer.current_objects().count({"/3D/Objects/b.model", 1}));
}

TEST_F(ProjectPackage, EntriesReachNoFolderOutsideTheirOwn)
{
    // Entry names that try to leave the auxiliary or backup folder.
    const auto loaded = [&] {
        const std::string path = write_package(m_temp, "escape.3mf", {
            {"_rels/.rels", rels_with_model},
            {"3D/3dmodel.model", model_part("", triangle_object, "<item objectid=\"1\"/>")},
            {"Auxiliaries/../../escaped.txt", "out"},
            {"Auxiliaries/sub/../../../escaped2.txt", "out"},
            {"Auxiliaries/pictures/sub/kept.txt", "kept"},
            {"Metadata/../escaped3.png", "out"},
            {"Metadata/plate_1.png", "picture"},
        });
        return load(path, LoadStrategy::LoadModel | LoadStrategy::LoadConfig | LoadStrategy::LoadAuxiliary);
    }();
    ASSERT_TRUE(loaded->ok) << ::testing::PrintToString(loaded->importer.errors());
    for (const auto &entry : boost::filesystem::recursive_directory_iterator(m_temp.path()))
        EXPECT_EQ(entry.path().filename().string().find("escaped"), std::string::npos) << entry.path();
    const std::string backup = loaded->model.backup_path;
    std::string bytes;
    read_file_to_string(backup + "/Auxiliaries/pictures/sub/kept.txt", bytes);
    EXPECT_EQ(bytes, "kept");
    read_file_to_string(backup + "/Metadata/plate_1.png", bytes);
    EXPECT_EQ(bytes, "picture");
    read_file_to_string(backup + "/origin.txt", bytes);
    EXPECT_EQ(bytes, m_temp.file("escape.3mf"));
}

TEST_F(ProjectPackage, AuxiliaryNamesFromTheUnicodePathRecordStayInside)
{
    Model model;
    add_cube(model, "Box", 1., Vec3d::Zero());
    const auto files = entries(save(model, SaveStrategy::Zip64));
    for (const char *escaping : {"Auxiliaries/../../evil.txt", "/tmp/evil.txt"}) {
        SCOPED_TRACE(escaping);
        // The package's own entries, then one whose stored name looks harmless.
        std::vector<test::HandMadeEntry> package;
        for (const auto &[name, bytes] : files)
            package.push_back({name, 0, {}, bytes, {}, 0});
        package.push_back({"Auxiliaries/x.txt", 0, test::unicode_path_extra(escaping), "evil", {}, 0});
        const std::string path = m_temp.write("unicode.3mf", test::hand_made_zip(package));
        const auto loaded = load(path, LoadStrategy::LoadModel | LoadStrategy::LoadAuxiliary);
        EXPECT_TRUE(loaded->ok);
        EXPECT_TRUE(has_error(loaded->importer, "Error while extract auxiliary file to file"));
        EXPECT_FALSE(boost::filesystem::exists("/tmp/evil.txt"));
        for (const auto &entry : boost::filesystem::recursive_directory_iterator(m_temp.path()))
            EXPECT_NE(entry.path().filename(), "evil.txt");
    }
}

TEST_F(ProjectPackage, CancelStopsTheLoadAtItsStage)
{
    Model saved;
    add_cube(saved, "Box", 1., Vec3d::Zero());
    const std::string path = save(saved, SaveStrategy::Zip64);
    std::vector<std::vector<int>> reports;
    Model model;
    DynamicPrintConfig config;
    ConfigSubstitutionContext substitutions(SubstitutionRule::Report);
    PlateDataPtrs plates;
    ProjectPresets presets;
    bool from_family = false;
    Semver version;
    EXPECT_FALSE(load_uvs_3mf(path.c_str(), &config, &substitutions, &model, &plates, &presets, &from_family, &version,
                              [&](int stage, int current, int total, bool &cancel) {
                                  reports.push_back({stage, current, total});
                                  cancel = stage == IMPORT_STAGE_EXTRACT && current == 2;
                              },
                              LoadStrategy::LoadModel));
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports.front(), (std::vector<int>{IMPORT_STAGE_OPEN, 0, 1}));
    EXPECT_EQ(reports.back()[0], IMPORT_STAGE_EXTRACT);
    EXPECT_EQ(reports.back()[1], 2);
    EXPECT_TRUE(model.objects.empty());

    reports.clear();
    ASSERT_TRUE(load_uvs_3mf(path.c_str(), &config, &substitutions, &model, &plates, &presets, &from_family, &version,
                             [&](int stage, int current, int total, bool &) { reports.push_back({stage, current, total}); },
                             LoadStrategy::LoadModel));
    EXPECT_TRUE(from_family);
    EXPECT_EQ(version.to_string(), Semver::parse(app_version)->to_string());
    EXPECT_EQ(reports.back(), (std::vector<int>{IMPORT_STAGE_FINISH, 0, 1}));
    ASSERT_EQ(model.objects.size(), 1u);
}

TEST_F(ProjectPackage, CoverPictureFollowsTheRelationships)
{
    Model model;
    add_cube(model, "Box", 1., Vec3d::Zero());
    const std::string aux = model.get_auxiliary_file_temp_path();
    boost::filesystem::create_directories(aux + "/.thumbnails");
    test::TempFolder pictures;
    boost::filesystem::copy_file(pictures.write("middle.png", "middle bytes"), aux + "/.thumbnails/thumbnail_middle.png");
    const std::string path = save(model, SaveStrategy::Zip64);
    EXPECT_EQ(uvs_3mf_get_thumbnail(path.c_str()), "middle bytes");
    const std::string plain = write_package(m_temp, "plain.3mf", {{"_rels/.rels", rels_with_model}, {"Metadata/plate_1.png", "plate"}});
    EXPECT_EQ(uvs_3mf_get_thumbnail(plain.c_str()), "plate");
    EXPECT_EQ(uvs_3mf_get_thumbnail(m_temp.file("missing.3mf").c_str()), "");
}

TEST_F(ProjectPackage, EveryConsortiumSampleParses)
{
    const boost::filesystem::path root = boost::filesystem::path(ZINTRA_TESTDATA_DIR) / "3mf-samples" / "examples";
    if (!boost::filesystem::exists(root))
        GTEST_SKIP() << "no sample folder at " << root;
    int count = 0;
    for (const auto &entry : boost::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".3mf")
            continue;
        ++count;
        const auto loaded = load(entry.path().string());
        EXPECT_TRUE(loaded->ok) << entry.path() << ::testing::PrintToString(loaded->importer.errors());
        // Objects made only of beam lattices have no triangles and are dropped.
        if (entry.path().parent_path().filename() != "beam_lattice") {
            EXPECT_FALSE(loaded->model.objects.empty()) << entry.path();
        }
        for (const ModelObject *object : loaded->model.objects) {
            EXPECT_FALSE(object->instances.empty()) << entry.path();
            EXPECT_FALSE(object->volumes.empty()) << entry.path();
            EXPECT_FALSE(object->name.empty()) << entry.path();
        }
        // The model loader reaches the same reader; lattice-only files fail as empty.
        try {
            const Model model = Model::read_from_file(entry.path().string(), nullptr, nullptr, LoadStrategy::LoadModel);
            EXPECT_EQ(model.objects.size(), loaded->model.objects.size()) << entry.path();
        } catch (const RuntimeError &e) {
            EXPECT_TRUE(loaded->model.objects.empty()) << entry.path() << e.what();
        }
    }
    EXPECT_GT(count, 0);
}

} // namespace
} // namespace Zintra
