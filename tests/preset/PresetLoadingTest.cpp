#include "preset/PresetCollection.hpp"

#include "config/ConfigOptionLists.hpp"
#include "preset/PresetFixtures.hpp"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

namespace Zintra {
namespace {

using test::read_file;
using test::write_preset_file;

struct LoadedFolder
{
    std::unique_ptr<PresetCollection> collection;
    std::vector<PresetSubstitutions>  substitutions;
};

LoadedFolder load(const test::TempFolder &folder, Preset::Type type, const char *subfolder)
{
    LoadedFolder loaded{test::make_collection(type), {}};
    loaded.collection->load_presets((folder.path() / "user").string(), subfolder, loaded.substitutions,
                                    SubstitutionRule::Report);
    return loaded;
}

TEST(PresetLoading, TreeLoadsWithParentsResolved)
{
    test::TempFolder folder;
    write_preset_file(folder, "user/process/base/Root.json", R"("inherits": "", "wall_loops": "5", "filament_id": "F1")");
    folder.write("user/process/base/Root.info", "sync_info = update\nuser_id = 42\nsetting_id = S1\nbase_id = null\n"
                                                "updated_time = 1700000000\n");
    write_preset_file(folder, "user/process/Child.JSON", R"("inherits": "Root", "layer_height": "0.3", "filament_id": "Own")");
    write_preset_file(folder, "user/process/Sibling child.json", R"("inherits": "Child")");
    write_preset_file(folder, "user/process/Custom.json", R"("inherits": "Gone", "is_custom_defined": "1")");
    folder.write("user/process/readme.txt", "not a preset");

    const LoadedFolder loaded = load(folder, Preset::Type::Print, "process");
    PresetCollection  &collection = *loaded.collection;
    EXPECT_EQ(collection.size(), 4u) << "the child of a non-base preset has no parent yet";
    EXPECT_EQ(collection.num_errors(), 1);

    const Preset &root = *collection.find_preset("Root");
    EXPECT_EQ(test::int_of(root.config, "wall_loops"), 5);
    EXPECT_EQ(root.version, *Semver::parse("1.2.3.4"));
    EXPECT_EQ(root.sync_info, "update");
    EXPECT_EQ(root.user_id, "42");
    EXPECT_EQ(root.setting_id, "S1");
    EXPECT_EQ(root.base_id, "");
    EXPECT_EQ(root.updated_time, 1700000000);
    EXPECT_TRUE(root.loaded);

    const Preset &child = *collection.find_preset("Child");
    EXPECT_EQ(test::int_of(child.config, "wall_loops"), 5);
    EXPECT_DOUBLE_EQ(test::float_of(child.config, "layer_height"), 0.3);
    EXPECT_EQ(child.filament_id, "F1");
    EXPECT_EQ(collection.find_base_preset(child), &root);
    EXPECT_EQ(collection.folder_path(), boost::filesystem::absolute(folder.path() / "user" / "process").string());

    const Preset &custom = *collection.find_preset("Custom");
    EXPECT_TRUE(custom.is_custom_defined());
    EXPECT_EQ(test::int_of(custom.config, "wall_loops"), test::int_of(collection.preset(0).config, "wall_loops"));
    EXPECT_TRUE(boost::filesystem::exists(folder.file("user/process/Sibling child.json")));
}

TEST(PresetLoading, FaultyFilesAreCountedAndTheRestLoads)
{
    test::TempFolder folder;
    write_preset_file(folder, "user/filament/Good.json", R"("inherits": "")");
    folder.write("user/filament/Broken.json", "{ \"version\": ");
    folder.write("user/filament/Typed.json", R"({"version": 7})");
    folder.write("user/filament/List.json", "[1, 2]");
    folder.write("user/filament/Deep.json", "{\"version\": \"1.0.0\", \"filament_type\": " + std::string(20000, '[') +
                                                std::string(20000, ']') + "}");
    folder.write("user/filament/Unversioned.json", R"({"inherits": ""})");
    write_preset_file(folder, "user/filament/Foreign keys.json", R"("inherits": "", "layer_height": "0.2", "wall_loops": "3")");
    write_preset_file(folder, "user/filament/Bad info.json", R"("inherits": "")");
    folder.write("user/filament/Bad info.info", "sync_info = a\nsync_info = b\n");

    const LoadedFolder loaded = load(folder, Preset::Type::Filament, "filament");
    const PresetCollection &collection = *loaded.collection;
    EXPECT_NE(collection.find_preset("Good"), nullptr);
    EXPECT_NE(collection.find_preset("Deep"), nullptr) << "the nested value is skipped";
    EXPECT_NE(collection.find_preset("Bad info"), nullptr);
    for (const char *skipped : {"Broken", "Typed", "List", "Unversioned"})
        EXPECT_EQ(collection.find_preset(skipped), nullptr) << skipped;
    const Preset *foreign = collection.find_preset("Foreign keys");
    ASSERT_NE(foreign, nullptr);
    EXPECT_EQ(foreign->config.find_option("layer_height"), nullptr);
    EXPECT_EQ(foreign->config.find_option("wall_loops"), nullptr);
    EXPECT_EQ(collection.num_errors(), 5) << "broken, typed, list, foreign keys, bad info";
    EXPECT_TRUE(boost::filesystem::exists(folder.file("user/filament/Unversioned.json")));
}

TEST(PresetLoading, SideFileRulesAndInstantiation)
{
    test::TempFolder folder;
    write_preset_file(folder, "user/process/Same ids.json", R"("inherits": "", "instantiation": "false")");
    folder.write("user/process/Same ids.info", "setting_id = X\nbase_id = X\nupdated_time = 5\n");
    write_preset_file(folder, "user/process/Old info.json", R"("inherits": "", "instantiation": "0")");
    folder.write("user/process/Old info.info", "sync_info = hold\nuser_id = 7\n");
    write_preset_file(folder, "user/process/Empty info.json", R"("inherits": "")");
    folder.write("user/process/Empty info.info", "");

    const LoadedFolder loaded = load(folder, Preset::Type::Print, "process");
    const Preset &same = *loaded.collection->find_preset("Same ids", false, true);
    EXPECT_EQ(same.setting_id, "");
    EXPECT_FALSE(same.is_visible);
    const Preset &old = *loaded.collection->find_preset("Old info", false, true);
    EXPECT_TRUE(old.is_visible);
    EXPECT_GT(old.updated_time, 0);
    const std::string rewritten = read_file(folder.file("user/process/Old info.info"));
    EXPECT_EQ(rewritten, "sync_info = \nuser_id = 7\nsetting_id = \nbase_id = \nupdated_time = " +
                             std::to_string(old.updated_time) + "\n");
    EXPECT_EQ(read_file(folder.file("user/process/Empty info.info")), "");
}

TEST(PresetLoading, MissingFolderIsCreated)
{
    test::TempFolder folder;
    boost::filesystem::create_directories(folder.path() / "user");
    const LoadedFolder loaded = load(folder, Preset::Type::Printer, "machine");
    EXPECT_EQ(loaded.collection->size(), 1u);
    EXPECT_TRUE(boost::filesystem::is_directory(folder.path() / "user" / "machine"));
}

TEST(PresetLoading, AFileNamedBaseIsPassedOver)
{
    test::TempFolder folder;
    folder.write("user/process/base", "not a folder");
    write_preset_file(folder, "user/process/Root.json", R"("inherits": "")");
    EXPECT_EQ(load(folder, Preset::Type::Print, "process").collection->size(), 2u);
}

TEST(PresetLoading, NamesAlreadyPresentAreNotLoaded)
{
    test::TempFolder folder;
    write_preset_file(folder, "user/process/base/Twice.json", R"("inherits": "", "wall_loops": "4")");
    write_preset_file(folder, "user/process/Twice.json", R"("inherits": "", "wall_loops": "6")");
    const LoadedFolder loaded = load(folder, Preset::Type::Print, "process");
    EXPECT_EQ(test::int_of(loaded.collection->find_preset("Twice")->config, "wall_loops"), 4);
}

TEST(PresetLoading, SubstitutionsAreReportedPerFile)
{
    test::TempFolder folder;
    const std::string path = write_preset_file(folder, "user/process/base/Odd.json", R"("inherits": "", "seam_position": "nowhere")");
    const LoadedFolder loaded = load(folder, Preset::Type::Print, "process");
    ASSERT_EQ(loaded.substitutions.size(), 1u);
    EXPECT_EQ(loaded.substitutions[0].preset_name, "Odd");
    EXPECT_EQ(loaded.substitutions[0].preset_file, boost::filesystem::absolute(path).string());
    EXPECT_EQ(loaded.substitutions[0].source, PresetSubstitutions::Source::UserFile);
}

TEST(PresetLoading, LoadPresetKeepsTheSelectionOnItsRecord)
{
    auto collection = test::make_collection(Preset::Type::Print);
    collection->load_preset("", "M", collection->preset(0).config, true, Semver(1, 0, 0));
    EXPECT_EQ(collection->get_selected_preset_name(), "M");
    collection->load_preset("", "A", collection->preset(0).config, false);
    EXPECT_EQ(collection->get_selected_preset_name(), "M");

    Preset &again = collection->load_preset("path", "M", test::config_with(*collection, "wall_loops", "9"), false, Semver());
    EXPECT_EQ(again.version, Semver(1, 0, 0)) << "the zero version keeps the former one";
    EXPECT_EQ(again.custom_defined, "0");
    collection->load_preset("", "M", collection->preset(0).config, false, Semver(-1, 0, 0), true);
    EXPECT_EQ(again.version, Semver(1, 0, 0));
    EXPECT_TRUE(again.is_custom_defined());
}

TEST(PresetLoading, CopyingLoadTakesOnlyKnownKeys)
{
    auto collection = test::make_collection(Preset::Type::Print);
    DynamicPrintConfig given = test::config_with(*collection, "wall_loops", "7");
    given.set_key_value("nozzle_temperature", std::make_unique<ConfigOptionInts>(std::vector<int>{230}));
    const Preset &loaded = collection->load_preset("", "P", given, false);
    EXPECT_EQ(test::int_of(loaded.config, "wall_loops"), 7);
    EXPECT_EQ(loaded.config.find_option("nozzle_temperature"), nullptr);
}

TEST(PresetLoading, MergeMovesOnlyMissingPresets)
{
    VendorMap target_vendors{{"Acme", VendorProfile("Acme")}};
    VendorProfile temporary("Acme");
    auto target = test::make_collection(Preset::Type::Print);
    auto source = test::make_collection(Preset::Type::Print);
    target->load_preset("", "Held", target->preset(0).config, false);
    target->load_preset("", "Z", target->preset(0).config, true);
    source->load_preset("", "Held", source->preset(0).config, false);
    source->load_preset("", "New", source->preset(0).config, false).vendor = &temporary;
    source->load_preset("", "External", source->preset(0).config, false).is_external = true;

    EXPECT_EQ(target->merge_from(*source, target_vendors), (std::vector<std::string>{"Held"}));
    EXPECT_EQ(target->find_preset("New", false, true)->vendor, &target_vendors.at("Acme"));
    EXPECT_EQ(target->find_preset("External"), nullptr);
    EXPECT_EQ(target->get_selected_preset_name(), "Z");
    EXPECT_NE(source->find_preset("Held", false, true), nullptr);
    EXPECT_EQ(source->find_preset("New", false, true), nullptr);
}

} // namespace
} // namespace Zintra
