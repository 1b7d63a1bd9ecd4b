#include "ProjectPackageFixture.hpp"

#include "config/ConfigOptionEnum.hpp"
#include "config/ConfigOptionLists.hpp"
#include "config/PrintConfigEnums.hpp"
#include "format/project/ProjectPackageNames.hpp"

namespace Zintra {
namespace {

using test::ProjectPackage;
using test::has_error;
using test::write_package;
using test::test_substitutions;


struct LoadedProject
{
    Model                     model;
    DynamicPrintConfig        config;
    PlateDataPtrs             plates;
    bool                      ok = false;
    ~LoadedProject() { release_plate_data_list(plates); }
};

std::unique_ptr<LoadedProject> load_project(const std::string &path, int plate_id = 0)
{
    auto loaded = std::make_unique<LoadedProject>();
    ProjectPresets presets;
    bool           from_family = false;
    Semver         version;
    loaded->ok = load_uvs_3mf(path.c_str(), &loaded->config, &test_substitutions(), &loaded->model, &loaded->plates, &presets, &from_family,
                              &version, {}, LoadStrategy::LoadModel | LoadStrategy::LoadConfig, nullptr, plate_id);
    return loaded;
}

// A two-part object with settings, sources and an assembly placement, and a plain cube.
Model make_scene()
{
    Model model;
    ModelObject *first = ProjectPackage::add_cube(model, "Bracket & <Co>", 10., Vec3d(50., 60., 0.));
    first->module_name = "mod";
    first->config.set_deserialize("sparse_infill_density", "25%", test_substitutions());
    ModelVolume *body = first->volumes.front();
    body->name = "Body";
    body->source.input_file = "models/bracket.stl";
    body->source.object_idx = 3;
    body->source.volume_idx = 1;
    body->source.converted_from_inches = true;
    body->config.set_deserialize("wall_loops", "4", test_substitutions());
    ModelVolume *modifier = first->add_volume(TriangleMesh(its_make_cube(2., 2., 2.)), ModelVolumeType::MODIFIER_PART);
    modifier->name = "Dense";
    modifier->set_offset(Vec3d(1., 2., 3.));
    modifier->config.set_deserialize("sparse_infill_density", "80%", test_substitutions());
    ModelInstance *second = first->add_instance();
    second->set_offset(Vec3d(-20., 5., 0.));
    second->assemble_transformation = Transformation(Transform3d(Eigen::Translation3d(1., 2., 3.)));
    second->assemble_offset         = Vec3d(4., 5., 6.);
    second->assemble_initialized    = true;
    ProjectPackage::add_cube(model, "Cube", 5., Vec3d(0., 0., 0.));
    return model;
}

// Two plates: the cube with the first instance of the bracket, then the second instance.
std::vector<std::unique_ptr<PlateData>> make_plates()
{
    std::vector<std::unique_ptr<PlateData>> plates;
    for (int i = 0; i < 2; ++i)
        plates.push_back(std::make_unique<PlateData>());
    plates[0]->plate_index = 0;
    plates[0]->plate_name  = "First &amp; best";
    plates[0]->locked      = true;
    plates[0]->objects_and_instances = {{1, 0}, {0, 0}};
    plates[0]->plate_config.set_key_value("curr_bed_type", std::make_unique<ConfigOptionEnum<BedType>>(btTexturedPEIPlate));
    plates[0]->plate_config.set_key_value("print_sequence", std::make_unique<ConfigOptionEnum<PrintSequence>>(psByObject));
    plates[0]->plate_config.set_key_value("first_layer_print_sequence", std::make_unique<ConfigOptionInts>(std::vector<int>{2, 1}));
    plates[1]->plate_index = 1;
    plates[1]->objects_and_instances = {{0, 1}};
    plates[1]->top_file = "anything.png";
    return plates;
}

std::string save_scene(ProjectPackage &fixture, Model &model, std::vector<std::unique_ptr<PlateData>> &plates,
                       std::uint32_t strategy, const std::string &name)
{
    const std::string path = fixture.m_temp.file(name);
    StoreParams params;
    params.path     = path.c_str();
    params.model    = &model;
    params.strategy = strategy;
    for (auto &plate : plates)
        params.plate_data_list.push_back(plate.get());
    EXPECT_TRUE(store_uvs_3mf(params));
    return path;
}

TEST_F(ProjectPackage, ObjectsPartsPlatesAndAssemblySurviveSaveAndLoad)
{
    for (const std::uint32_t strategy : {std::uint32_t(SaveStrategy::Zip64 | SaveStrategy::KeepSourcePaths),
                                         std::uint32_t(SaveStrategy::Zip64 | SaveStrategy::ProductionExtension | SaveStrategy::SplitModel |
                                                       SaveStrategy::DedupMeshes)}) {
        SCOPED_TRACE(strategy);
        Model saved = make_scene();
        auto  plates = make_plates();
        const auto loaded = load_project(save_scene(*this, saved, plates, strategy, "scene.3mf"));
        ASSERT_TRUE(loaded->ok);
        ASSERT_EQ(loaded->model.objects.size(), 2u);
        const ModelObject &bracket = *loaded->model.objects[0];
        EXPECT_EQ(bracket.name, "Bracket & <Co>");
        EXPECT_EQ(bracket.module_name, "mod");
        EXPECT_EQ(bracket.config.option("sparse_infill_density")->serialize(), "25%");
        ASSERT_EQ(bracket.volumes.size(), 2u);
        const ModelVolume &body = *bracket.volumes[0], &dense = *bracket.volumes[1];
        EXPECT_EQ(body.name, "Body");
        EXPECT_EQ(body.source.input_file, strategy & SaveStrategy::KeepSourcePaths ? "models/bracket.stl" : "bracket.stl");
        EXPECT_EQ(body.source.object_idx, 3);
        EXPECT_EQ(body.source.volume_idx, 1);
        EXPECT_TRUE(body.source.converted_from_inches);
        EXPECT_EQ(body.config.option("wall_loops")->serialize(), "4");
        EXPECT_EQ(dense.name, "Dense");
        EXPECT_EQ(dense.type(), ModelVolumeType::MODIFIER_PART);
        EXPECT_EQ(dense.config.option("sparse_infill_density")->serialize(), "80%");
        for (std::size_t v = 0; v < 2; ++v)
            for (std::size_t i = 0; i < 2; ++i)
                EXPECT_TRUE((bracket.instances[i]->get_matrix() * bracket.volumes[v]->get_matrix())
                                .isApprox(saved.objects[0]->instances[i]->get_matrix() * saved.objects[0]->volumes[v]->get_matrix(), 1e-9));
        EXPECT_TRUE(bracket.instances[1]->assemble_initialized);
        EXPECT_TRUE(bracket.instances[1]->assemble_transformation.offset().isApprox(Vec3d(1., 2., 3.)));
        EXPECT_EQ(bracket.instances[1]->assemble_offset, Vec3d(4., 5., 6.));
        EXPECT_FALSE(bracket.instances[0]->assemble_initialized);
        EXPECT_EQ(loaded->model.objects[1]->name, "Cube");

        ASSERT_EQ(loaded->plates.size(), 2u);
        const PlateData &first = *loaded->plates[0], &second = *loaded->plates[1];
        EXPECT_EQ(first.plate_index, 0);
        EXPECT_EQ(first.plate_name, "First & best") << "the name is decoded once more";
        EXPECT_TRUE(first.locked);
        EXPECT_EQ(first.plate_config.find_option("curr_bed_type")->getInt(), int(btTexturedPEIPlate));
        EXPECT_EQ(first.plate_config.find_option("print_sequence")->getInt(), int(psByObject));
        EXPECT_EQ(first.plate_config.find_option("first_layer_print_sequence")->serialize(), "2,1");
        ASSERT_EQ(first.instance_identities.size(), 2u);
        EXPECT_EQ(second.plate_index, 1);
        EXPECT_FALSE(second.locked);
        EXPECT_TRUE(second.top_file.ends_with("/Metadata/top_2.png")) << second.top_file;
        ASSERT_EQ(second.instance_identities.size(), 1u);
        EXPECT_EQ(second.instance_identities.begin()->second.first, 1);
        EXPECT_EQ(std::uint32_t(second.instance_identities.begin()->second.second), std::uint32_t(saved.objects[0]->instances[1]->id()));
        EXPECT_EQ(bracket.instances[1]->loaded_id, std::uint64_t(std::uint32_t(saved.objects[0]->instances[1]->id())));
    }
}

TEST_F(ProjectPackage, ModelSettingsTextHasItsFixedLayout)
{
    Model model;
    add_cube(model, "A", 2., Vec3d(1., 0., 0.));
    std::vector<std::unique_ptr<PlateData>> plates;
    plates.push_back(std::make_unique<PlateData>());
    plates[0]->plate_index = 0;
    plates[0]->objects_and_instances = {{0, 0}, {-1, 0}};
    const std::string text = entries(save_scene(*this, model, plates, SaveStrategy::Zip64, "layout.3mf")).at(model_settings_path);
    const std::string identify = std::to_string(std::int32_t(std::uint32_t(model.objects[0]->instances[0]->id())));
    EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n"
                    "  <object id=\"2\">\n"
                    "    <metadata key=\"name\" value=\"A\"/>\n"
                    "    <part id=\"1\" subtype=\"normal_part\">\n"
                    "      <metadata key=\"matrix\" value=\"1 0 0 1 0 1 0 1 0 0 1 1 0 0 0 1\"/>\n"
                    "      <mesh_stat edges_fixed=\"0\" degenerate_facets=\"0\" facets_removed=\"0\" facets_reversed=\"0\" backwards_edges=\"0\"/>\n"
                    "    </part>\n"
                    "  </object>\n"
                    "  <plate>\n"
                    "    <metadata key=\"plater_id\" value=\"1\"/>\n"
                    "    <metadata key=\"plater_name\" value=\"\"/>\n"
                    "    <metadata key=\"locked\" value=\"false\"/>\n"
                    "    <model_instance>\n"
                    "      <metadata key=\"object_id\" value=\"2\"/>\n"
                    "      <metadata key=\"instance_id\" value=\"0\"/>\n"
                    "      <metadata key=\"identify_id\" value=\"" + identify + "\"/>\n"
                    "    </model_instance>\n"
                    "    <model_instance>\n"
                    "      <metadata key=\"object_id\" value=\"0\"/>\n"
                    "      <metadata key=\"instance_id\" value=\"0\"/>\n"
                    "      <metadata key=\"identify_id\" value=\"0\"/>\n"
                    "    </model_instance>\n"
                    "  </plate>\n"
                    "  <assemble>\n"
                    "  </assemble>\n"
                    "</config>\n");
}

// A package of this family: one tetrahedron object (id 1) placed once, with the given model settings.
std::string package_with_settings(const test::TempFolder &folder, const std::string &settings)
{
    const std::string part =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<model unit=\"millimeter\" xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\">"
        "<metadata name=\"Application\">TOLVAR-Slicer-01.00.00.00</metadata><resources>"
        "<object id=\"1\" type=\"model\"><mesh><vertices><vertex x=\"0\" y=\"0\" z=\"0\"/><vertex x=\"1\" y=\"0\" z=\"0\"/>"
        "<vertex x=\"0\" y=\"1\" z=\"0\"/><vertex x=\"0\" y=\"0\" z=\"1\"/></vertices><triangles><triangle v1=\"0\" v2=\"2\" v3=\"1\"/>"
        "<triangle v1=\"0\" v2=\"1\" v3=\"3\"/><triangle v1=\"0\" v2=\"3\" v3=\"2\"/><triangle v1=\"1\" v2=\"2\" v3=\"3\"/></triangles>"
        "</mesh></object></resources><build><item objectid=\"1\"/></build></model>";
    const std::string rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Target=\"/3D/3dmodel.model\" Id=\"a\" Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/>"
        "</Relationships>";
    return write_package(folder, "settings.3mf",
                         {{"_rels/.rels", rels}, {"3D/3dmodel.model", part}, {model_settings_path, "<config>" + settings + "</config>"}});
}


TEST_F(ProjectPackage, MisplacedModelSettingsElementsFailTheLoad)
{
    const std::pair<const char *, const char *> cases[] = {
        {"<object id=\"1\"/><object id=\"1\"/>", "Duplicated object id: 1 in model_settings.config"},
        {"<part id=\"1\"/>", "can not find object for part, id -1"},
        {"<object id=\"1\"><mesh_stat/></object>", "can not find part for mesh_stats"},
        {"<mesh_stat/>", "can not find object for mesh_stats, id -1"},
        {"<metadata key=\"name\" value=\"x\"/>", "Cannot find object for metadata, id -1"},
        {"<model_instance/>", "_handle_start_config_plater_instance: don't find plate created before"},
        {"<plate><metadata key=\"other_layers_print_sequence_nums\" value=\"x\"/></plate>", "Metadata/model_settings.config: "},
    };
    for (const auto &[settings, error] : cases) {
        SCOPED_TRACE(settings);
        const auto loaded = load(package_with_settings(m_temp, settings), LoadStrategy::LoadModel);
        EXPECT_FALSE(loaded->ok);
        EXPECT_TRUE(has_error(loaded->importer, error)) << ::testing::PrintToString(loaded->importer.errors());
    }
}

TEST_F(ProjectPackage, PlateRecordsAreReadAsWrittenAndKeepTheirFilesInside)
{
    const auto loaded = load_project(package_with_settings(
        m_temp, "<object id=\"1\"><metadata key=\"name\" value=\"Tetra\"/><part id=\"1\" subtype=\"support_blocker\">"
                "<metadata key=\"matrix\" value=\"1 0 0 5 0 1 0 0 0 0 1 0 0 0 0 1\"/><metadata key=\"source_in_inches\" value=\"true\"/>"
                "<mesh_stat edges_fixed=\"3\"/></part></object>"
                "<plate><metadata key=\"plater_id\" value=\"2\"/><metadata key=\"locked\" value=\"1\"/>"
                "<metadata key=\"bed_type\" value=\"Lava Plate\"/><metadata key=\"print_sequence\" value=\"sideways\"/>"
                "<metadata key=\"thumbnail_file\" value=\"../../secret.png\"/><metadata key=\"top_file\" value=\"/etc/passwd\"/>"
                "<metadata key=\"pick_file\" value=\"Metadata/pick_2.png\"/>"
                "<model_instance><metadata key=\"object_id\" value=\"1\"/><metadata key=\"instance_id\" value=\"0\"/>"
                "<metadata key=\"identify_id\" value=\"77\"/></model_instance>"
                "<model_instance><metadata key=\"object_id\" value=\"1\"/><metadata key=\"instance_id\" value=\"5\"/></model_instance>"
                "</plate><plate><metadata key=\"plater_id\" value=\"1\"/></plate><plate><metadata key=\"plater_id\" value=\"2\"/>"
                "<metadata key=\"plater_name\" value=\"dropped\"/></plate>"));
    ASSERT_TRUE(loaded->ok);
    const ModelObject &object = *loaded->model.objects.front();
    EXPECT_EQ(object.name, "Tetra");
    const ModelVolume &volume = *object.volumes.front();
    EXPECT_EQ(volume.type(), ModelVolumeType::SUPPORT_BLOCKER);
    EXPECT_FALSE(volume.source.converted_from_inches) << "only \"1\" sets the flag";
    EXPECT_TRUE(volume.source.transform.translation().isApprox(Vec3d(5., 0., 0.)));
    EXPECT_EQ(volume.mesh().stats().repair_counts.edges_fixed, 3);
    EXPECT_EQ(object.instances.front()->loaded_id, 77u);

    ASSERT_EQ(loaded->plates.size(), 2u);
    const PlateData &plate = *loaded->plates[1];
    EXPECT_EQ(plate.plate_index, 1);
    EXPECT_EQ(plate.plate_name, "");
    EXPECT_FALSE(plate.locked);
    EXPECT_EQ(plate.plate_config.find_option("curr_bed_type")->getInt(), int(btCoolPlate));
    EXPECT_EQ(plate.plate_config.find_option("print_sequence")->getInt(), int(psByLayer));
    EXPECT_EQ(plate.thumbnail_file, "");
    EXPECT_EQ(plate.top_file, "");
    EXPECT_TRUE(plate.pick_file.ends_with("/Metadata/pick_2.png"));
    EXPECT_EQ(plate.instance_identities, (std::map<int, std::pair<int, int>>{{1, {0, 77}}}));

    const auto filtered = load_project(package_with_settings(
        m_temp, "<plate><metadata key=\"plater_id\" value=\"1\"/></plate><plate><metadata key=\"plater_id\" value=\"3\"/></plate>"));
    EXPECT_FALSE(filtered->ok) << "plates 1 and 3 of two";
}

TEST_F(ProjectPackage, SinglePlateLoadKeepsOnlyThatPlatesObjects)
{
    Model saved = make_scene();
    auto  plates = make_plates();
    plates[1]->objects_and_instances = {{1, 0}};
    const std::string path = save_scene(*this, saved, plates, SaveStrategy::Zip64, "filter.3mf");
    const auto second = load_project(path, 2);
    ASSERT_TRUE(second->ok);
    ASSERT_EQ(second->model.objects.size(), 1u);
    EXPECT_EQ(second->model.objects[0]->name, "Cube");
    for (const int plate_id : {0, 3})
        EXPECT_EQ(load_project(path, plate_id)->model.objects.size(), 2u) << plate_id;
}

TEST_F(ProjectPackage, ExtruderOverridesAreClampedToTheProjectsFilaments)
{
    struct Case
    {
        const char *value;
        int         filaments; // 0: the configuration has no filament list
        int         expected;
    };
    for (const Case &test : {Case{"5", 0, 5}, Case{"5", 4, 1}, Case{"4", 4, 4}, Case{"-3", 0, 1}, Case{"0", 0, 1}}) {
        SCOPED_TRACE(test.value);
        const std::string path = package_with_settings(
            m_temp, std::string("<object id=\"1\"><metadata key=\"extruder\" value=\"") + test.value +
                        "\"/><part id=\"1\"><metadata key=\"extruder\" value=\"2\"/></part></object>");
        DynamicPrintConfig config;
        if (test.filaments)
            config.set_key_value("filament_settings_id",
                                 std::make_unique<ConfigOptionStrings>(std::vector<std::string>(std::size_t(test.filaments), "PLA")));
        Model model;
        PlateDataPtrs plates;
        ProjectPresets presets;
        bool from_family = false;
        Semver version;
        ASSERT_TRUE(load_uvs_3mf(path.c_str(), &config, &test_substitutions(), &model, &plates, &presets, &from_family, &version, {},
                                 LoadStrategy::LoadModel));
        EXPECT_EQ(model.objects.front()->config.option("extruder")->getInt(), test.expected);
        EXPECT_FALSE(model.objects.front()->volumes.front()->config.has("extruder")) << "a single part follows its object";
    }
}

} // namespace
} // namespace Zintra
