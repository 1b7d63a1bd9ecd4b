#include "ProjectPackageFixture.hpp"

#include "config/ConfigOptionSingle.hpp"
#include "format/project/ProjectPackageNames.hpp"

namespace Zintra {
namespace {

using test::ProjectPackage;

DynamicPrintConfig pause_config()
{
    DynamicPrintConfig config;
    config.set_key_value("machine_pause_gcode", std::make_unique<ConfigOptionString>("M400 U1"));
    config.set_key_value("template_custom_gcode", std::make_unique<ConfigOptionString>("; template"));
    return config;
}

TEST_F(ProjectPackage, CustomGcodeIsWrittenPerPlateAndReadBack)
{
    Model saved;
    add_cube(saved, "A", 1., Vec3d::Zero());
    saved.plate_custom_gcodes[0] = {0, {{0.2, 1, 1, "#FF0000", "x"}, {0.4, 0, 2, "#00FF00", "G1 X1\nG1 X2 <&>"}}};
    saved.plate_custom_gcodes[2] = {1, {}};
    DynamicPrintConfig config = pause_config();
    const std::string path = m_temp.file("gcode.3mf");
    StoreParams params;
    params.path   = path.c_str();
    params.model  = &saved;
    params.config = &config;
    ASSERT_TRUE(store_uvs_3mf(params));
    EXPECT_EQ(entries(path).at(custom_gcode_per_layer_path),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<custom_gcodes_per_layer>\n<plate>\n<plate_info id=\"1\"/>\n"
              "<layer top_z=\"0.20000000000000001\" type=\"1\" extruder=\"1\" color=\"#FF0000\" extra=\"x\" gcode=\"M400 U1\"/>\n"
              "<layer top_z=\"0.40000000000000002\" type=\"0\" extruder=\"2\" color=\"#00FF00\" extra=\"G1 X1\nG1 X2 &lt;&amp;&gt;\" "
              "gcode=\"G1 X1\nG1 X2 &lt;&amp;&gt;\"/>\n<mode value=\"MultiExtruder\"/>\n</plate>\n<plate>\n<plate_info id=\"3\"/>\n"
              "<mode value=\"SingleExtruder\"/>\n</plate>\n</custom_gcodes_per_layer>");

    const auto loaded = load(path, LoadStrategy::LoadModel | LoadStrategy::LoadConfig);
    ASSERT_TRUE(loaded->ok) << ::testing::PrintToString(loaded->importer.errors());
    std::map<int, CustomGcodeInfo> expected = saved.plate_custom_gcodes;
    expected[0].mode = 3;
    EXPECT_EQ(loaded->model.plate_custom_gcodes, expected);

    Model without;
    add_cube(without, "A", 1., Vec3d::Zero());
    EXPECT_FALSE(entries(save(without, SaveStrategy::Zip64, "none.3mf")).count(custom_gcode_per_layer_path));
}

TEST_F(ProjectPackage, OlderCustomGcodeFormsAndForeignRootsAreRead)
{
    struct Case
    {
        std::string                    text;
        std::map<int, CustomGcodeInfo> expected;
    };
    const Case cases[] = {
        {"<custom_gcodes_per_layer><layer top_z=\"1\" extruder=\"1\" color=\"c\" gcode=\"M601\"/>"
         "<layer top_z=\"2\" extruder=\"1\" color=\"c\" gcode=\"M600\"/><layer top_z=\"3\" extruder=\"2\" color=\"c\" gcode=\"G4\"/>"
         "<mode value=\"MultiAsSingle\"/></custom_gcodes_per_layer>",
         {{0, {2, {{1., 1, 1, "c", "c"}, {2., 0, 1, "c", ""}, {3., 4, 2, "c", "G4"}}}}}},
        {"<custom_gcodes_per_layer><plate><mode value=\"SingleExtruder\"/></plate></custom_gcodes_per_layer>", {}},
        {"<!-- note --><something><plate><plate_info id=\"1\"/><mode value=\"x\"/></plate></something>", {{5, {1, {}}}}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.text);
        Model saved;
        add_cube(saved, "A", 1., Vec3d::Zero());
        saved.plate_custom_gcodes[5] = {1, {}};
        const std::string path = save(saved, SaveStrategy::Zip64);
        add_entry(path, "metadata/CUSTOM_GCODE_PER_LAYER.xml", test.text);
        const auto loaded = load(path, LoadStrategy::LoadModel | LoadStrategy::LoadConfig);
        ASSERT_TRUE(loaded->ok) << ::testing::PrintToString(loaded->importer.errors());
        EXPECT_EQ(loaded->model.plate_custom_gcodes, test.expected);
    }
}

} // namespace
} // namespace Zintra
