#include "ProjectPackageFixture.hpp"

#include "format/project/LayerSideEntries.hpp"
#include "format/project/ProjectPackageNames.hpp"

namespace Zintra {
namespace {

using test::ProjectPackage;
using test::test_substitutions;


ModelConfig range_config(const std::vector<std::pair<std::string, std::string>> &options)
{
    ModelConfig config;
    for (const auto &[key, value] : options)
        config.set_deserialize(key, value, test_substitutions());
    return config;
}

// Three cubes; only the listed ones get profiles.
Model three_objects()
{
    Model model;
    for (const char *name : {"A", "B", "C"})
        ProjectPackage::add_cube(model, name, 2., Vec3d::Zero());
    return model;
}

TEST(LayerSideEntries, ProfilesAreWrittenForEvenListsOfAtLeastFourValuesByObjectPosition)
{
    Model model = three_objects();
    EXPECT_EQ(layer_height_profiles_text(model), "");
    model.objects[0]->layer_height_profile.set({0., 0.2, 1.});
    model.objects[2]->layer_height_profile.set({0., 0.2, 12., 0.1234567});
    EXPECT_EQ(layer_height_profiles_text(model), "object_id=3|0.000000;0.200000;12.000000;0.123457\n");
    model.objects[1]->layer_height_profile.set({0., 0.2, 1., 0.3, 2., 0.1});
    EXPECT_EQ(layer_height_profiles_text(model),
              "object_id=2|0.000000;0.200000;1.000000;0.300000;2.000000;0.100000\n"
              "object_id=3|0.000000;0.200000;12.000000;0.123457\n");
}

TEST(LayerSideEntries, RangesAreWrittenInTheirFixedLayout)
{
    Model model = three_objects();
    EXPECT_EQ(layer_config_ranges_text(model), "");
    model.objects[1]->layer_config_ranges[{0., 2.5}] =
        range_config({{"sparse_infill_density", "15%"}, {"layer_height", "0.1"}});
    model.objects[1]->layer_config_ranges[{2.5, 4.}] = ModelConfig();
    EXPECT_EQ(layer_config_ranges_text(model), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                               "<objects>\n"
                                               " <object id=\"2\">\n"
                                               "  <range min_z=\"0\" max_z=\"2.5\">\n"
                                               "   <option opt_key=\"layer_height\">0.1</option>\n"
                                               "   <option opt_key=\"sparse_infill_density\">15%</option>\n"
                                               "  </range>\n"
                                               "  <range min_z=\"2.5\" max_z=\"4\"/>\n"
                                               " </object>\n"
                                               "</objects>");
}

TEST_F(ProjectPackage, LayerProfilesAndRangesSurviveSaveAndLoad)
{
    Model saved = three_objects();
    saved.objects[0]->layer_height_profile.set({0., 0.2, 1., 0.3, 2., 0.1});
    saved.objects[1]->layer_height_profile.set({0., 0.2, 1., 0.3}); // written, refused on reading
    saved.objects[2]->layer_config_ranges[{0.5, 1.25}] =
        range_config({{"layer_height", "0.15"}, {"filename_format", "a<b\nc"}, {"sparse_infill_density", "20%"}});
    const std::string path = save(saved, SaveStrategy::Zip64);
    const auto files = entries(path);
    ASSERT_TRUE(files.count(layer_heights_profile_path));
    EXPECT_NE(files.at(layer_config_ranges_path).find("a&lt;b"), std::string::npos) << files.at(layer_config_ranges_path);

    const auto loaded = load(path);
    ASSERT_TRUE(loaded->ok) << ::testing::PrintToString(loaded->importer.errors());
    ASSERT_EQ(loaded->model.objects.size(), 3u);
    EXPECT_EQ(loaded->model.objects[0]->layer_height_profile.get(), saved.objects[0]->layer_height_profile.get());
    EXPECT_TRUE(loaded->model.objects[1]->layer_height_profile.get().empty());
    EXPECT_EQ(loaded->importer.errors(), std::vector<std::string>{"Found invalid layer heights profile"});
    const t_layer_config_ranges &ranges = loaded->model.objects[2]->layer_config_ranges;
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges.begin()->first, (t_layer_height_range{0.5, 1.25}));
    EXPECT_TRUE(ranges.begin()->second.get() == saved.objects[2]->layer_config_ranges.begin()->second.get());
    EXPECT_TRUE(loaded->model.objects[0]->layer_config_ranges.empty());
}

// A package holding one model object and the given side entry.
std::string package_with(const test::TempFolder &folder, const std::string &entry, const std::string &text)
{
    Model model;
    ProjectPackage::add_cube(model, "A", 2., Vec3d::Zero());
    const std::string path = folder.file("side.3mf");
    StoreParams params;
    params.path     = path.c_str();
    params.model    = &model;
    params.strategy = SaveStrategy::Zip64;
    EXPECT_TRUE(store_uvs_3mf(params));
    ProjectPackage::add_entry(path, entry, text);
    return path;
}

TEST_F(ProjectPackage, LayerEntryReadersReportBadLinesAndObjects)
{
    struct Case
    {
        const char              *entry;
        std::string              text;
        std::vector<std::string> errors;
        bool                     applied;
    };
    const std::string good = "x=1|0;0.2;1;0.3;2;0.1";
    const Case cases[] = {
        {"Metadata/layer_heights_profile.txt", good + "\n\n" + good, {"Error while reading object data", "Found duplicated layer heights profile"}, true},
        {"Metadata/layer_heights_profile.txt", "object_id=0|0;0.2;1;0.3;2;0.1\n" + good + "\n\n", {"Found invalid object id", "Error while reading object data"}, true},
        {"Metadata/layer_heights_profile.txt", "object_id|0;0.2;1;0.3;2;0.1\nobject_id=1|0;0.2;1;0.3;2", {"Error while reading object id", "Found invalid layer heights profile"}, false},
        {"Metadata/LAYER_CONFIG_RANGES.xml",
         "<objects><object id=\"abc\"/><object id=\"0\"/><object id=\"1\"><range min_z=\"0\" max_z=\"1\">"
         "<option opt_key=\"layer_height\">0.1</option></range></object><object id=\"1\"/><object id=\"2\"/></objects>",
         {"Found invalid object id", "Found invalid object id", "Found duplicated layer config range"}, true},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.text);
        const auto loaded = load(package_with(m_temp, test.entry, test.text));
        ASSERT_TRUE(loaded->ok) << ::testing::PrintToString(loaded->importer.errors());
        EXPECT_EQ(loaded->importer.errors(), test.errors);
        const ModelObject &object = *loaded->model.objects.front();
        EXPECT_EQ(!object.layer_height_profile.get().empty() || !object.layer_config_ranges.empty(), test.applied);
    }
}

TEST_F(ProjectPackage, MalformedRangesFailTheLoadNamingTheEntry)
{
    for (const std::string &text : {std::string("<other/>"), std::string("<objects><object id=\"1\"><range min_z=\"x\" max_z=\"1\"/></object></objects>"),
                                   std::string("<objects><object id=\"1\"><range min_z=\"0\" max_z=\"1\"><option>1</option></range></object></objects>")}) {
        SCOPED_TRACE(text);
        const auto loaded = load(package_with(m_temp, layer_config_ranges_path, text));
        EXPECT_FALSE(loaded->ok);
        ASSERT_FALSE(loaded->importer.errors().empty());
        EXPECT_EQ(loaded->importer.errors().back().rfind(layer_config_ranges_path + ": ", 0), 0u) << loaded->importer.errors().back();
    }
}

} // namespace
} // namespace Zintra
