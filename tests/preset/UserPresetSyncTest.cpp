#include "preset/PresetCollection.hpp"

#include "config/ConfigOptionSingle.hpp"
#include "platform/Exception.hpp"
#include "preset/PresetFixtures.hpp"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace Zintra {
namespace {

namespace fs = boost::filesystem;
using Record = std::map<std::string, std::string>;

std::string temperature(const Preset &preset) { return preset.config.option_to_text("nozzle_temperature"); }

// A filament collection in a user folder with the system preset "Sys PLA"
// and the user presets "Mine" (a child of it) and "Own" (a root).
struct SyncFixture
{
    test::TempFolder                  folder;
    std::unique_ptr<PresetCollection> collection;
    std::vector<PresetSubstitutions>  substitutions;

    explicit SyncFixture(Preset::Type type = Preset::Type::Filament) : collection(test::make_collection(type))
    {
        collection->set_user_folder(folder.path().string(), "filament");
        Preset &system     = collection->load_preset("", "Sys PLA", collection->preset(0).config, false);
        system.is_system   = true;
        system.setting_id  = "SYS1";
        system.filament_id = "GFL99";
        DynamicPrintConfig child = test::config_with(*collection, "nozzle_temperature", "215");
        child.opt_string("inherits", true) = "Sys PLA";
        add_user("Mine", std::move(child), 100).base_id = "SYS1";
        add_user("Own", test::config_with(*collection, "nozzle_temperature", "230"), 100).filament_id = "P123";
    }
    Preset &add_user(const std::string &name, DynamicPrintConfig config, std::int64_t time)
    {
        const std::string path = collection->file_path_for_name(name, Preset::inherits_of(config).empty());
        Preset &preset = collection->load_preset(path, name, std::move(config), false);
        preset.updated_time = time;
        preset.setting_id   = "ID-" + name;
        preset.save(nullptr);
        return preset;
    }
    static Record received(std::int64_t time, const std::string &temperature = "240")
    {
        return {{"version", "2.0.0.1"}, {"setting_id", "CLOUD"}, {"user_id", "u1"}, {"base_id", "SYS1"},
                {"updated_time", std::to_string(time)}, {"inherits", "Sys PLA"}, {"nozzle_temperature", temperature}};
    }
    bool receive(const std::string &name, const Record &record)
    {
        return collection->load_user_preset(name, record, substitutions, SubstitutionRule::Reject);
    }
    const Preset &stored(const std::string &name) { return *collection->find_preset(name, false, true); }
};

TEST(UserPresetSync, RefusedRecordsChangeNothing)
{
    struct Case
    {
        const char *what;
        const char *name;
        const char *drop;
        const char *key;
        const char *value;
    };
    const Case cases[] = {
        {"no version", "New", "version", nullptr, nullptr},
        {"bad version", "New", nullptr, "version", "not a version"},
        {"no setting_id", "New", "setting_id", nullptr, nullptr},
        {"no user_id", "New", "user_id", nullptr, nullptr},
        {"no base_id", "New", "base_id", nullptr, nullptr},
        {"missing parent", "New", nullptr, "inherits", "Gone"},
        {"name leaving the folder", "../New", nullptr, nullptr, nullptr},
        {"name with a separator", "a/b", nullptr, nullptr, nullptr},
        {"no base_id, newer than local", "Mine", "base_id", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SyncFixture fixture;
        Record      record = SyncFixture::received(500);
        if (c.drop != nullptr)
            record.erase(c.drop);
        if (c.key != nullptr)
            record[c.key] = c.value;
        const size_t before = fixture.collection->size();
        EXPECT_FALSE(fixture.receive(c.name, record)) << c.what;
        EXPECT_EQ(fixture.collection->size(), before) << c.what;
        EXPECT_EQ(fixture.stored("Mine").sync_info, "") << c.what;
        EXPECT_EQ(temperature(fixture.stored("Mine")), "215") << c.what;
    }
}

TEST(UserPresetSync, RefusedValueRaisesOnceAndChangesNothing)
{
    SyncFixture fixture;
    Record      record           = SyncFixture::received(500);
    record["filament_z_hop_types"] = "No Such Lift";
    const size_t before          = fixture.collection->size();
    EXPECT_THROW(fixture.receive("New", record), RuntimeError);
    EXPECT_THROW(fixture.receive("Mine", record), RuntimeError);
    EXPECT_EQ(fixture.collection->size(), before);
    EXPECT_EQ(temperature(fixture.stored("Mine")), "215");
}

TEST(UserPresetSync, InsertKeepsTheSelectedPresetSelected)
{
    SyncFixture fixture;
    fixture.collection->select_preset_by_name("Own", true);
    EXPECT_TRUE(fixture.receive("Another", SyncFixture::received(500)));
    EXPECT_EQ(fixture.collection->get_selected_preset_name(), "Own");
    const Preset &another = fixture.stored("Another");
    EXPECT_EQ(another.sync_info, "save");
    EXPECT_EQ(another.setting_id, "CLOUD");
    EXPECT_EQ(another.user_id, "u1");
    EXPECT_EQ(another.updated_time, 500);
    EXPECT_EQ(another.version, *Semver::parse("2.0.0.1"));
    EXPECT_TRUE(another.file.empty());
    EXPECT_EQ(temperature(another), "240");
    EXPECT_EQ(fixture.collection->find_preset_position("Another") + 1, fixture.collection->find_preset_position("Mine"));
}

TEST(UserPresetSync, KeepOrUpdateByTime)
{
    struct Case
    {
        const char  *what;
        bool         with_time;
        std::int64_t cloud_time;
        const char  *state;
        int          temperature;
    };
    const Case cases[] = {
        {"same time keeps the local settings", true, 100, "", 215},
        {"no time never replaces", false, 0, "update", 215},
        {"older record keeps the local settings", true, 50, "update", 215},
        {"newer record replaces", true, 500, "save", 240},
    };
    for (const Case &c : cases) {
        SyncFixture fixture;
        Record      record = SyncFixture::received(c.cloud_time);
        if (!c.with_time)
            record.erase("updated_time");
        EXPECT_FALSE(fixture.receive("Mine", record)) << c.what;
        const Preset &mine = fixture.stored("Mine");
        EXPECT_EQ(mine.sync_info, c.state) << c.what;
        EXPECT_EQ(mine.setting_id, "CLOUD") << c.what;
        EXPECT_EQ(temperature(mine), std::to_string(c.temperature)) << c.what;
    }
}

TEST(UserPresetSync, KeptPresetRewritesItsSideFile)
{
    SyncFixture fixture;
    Preset &mine = *fixture.collection->find_preset("Mine", false, true);
    mine.save(nullptr);
    fixture.receive("Mine", SyncFixture::received(100));
    const std::string info = test::read_file(fs::path(mine.file).replace_extension(".info").string());
    EXPECT_NE(info.find("setting_id = CLOUD"), std::string::npos) << info;
}

TEST(UserPresetSync, UpdateCarriesUnsavedEdits)
{
    SyncFixture fixture;
    fixture.collection->select_preset_by_name("Mine", true);
    fixture.collection->get_edited_preset().config.set_key_value("nozzle_temperature_initial_layer",
                                                                 std::make_unique<ConfigOptionInts>(std::vector<int>{199}));
    fixture.collection->update_dirty();
    fixture.receive("Mine", SyncFixture::received(500));
    const Preset &mine = fixture.stored("Mine");
    EXPECT_EQ(temperature(mine), "240");
    EXPECT_EQ(mine.config.option_to_text("nozzle_temperature_initial_layer"), "199");
}

TEST(UserPresetSync, NullFilamentIdComesFromTheParent)
{
    SyncFixture fixture;
    Record record         = SyncFixture::received(500);
    record["filament_id"] = "null";
    fixture.receive("Child", record);
    EXPECT_EQ(fixture.stored("Child").filament_id, "GFL99");
}

TEST(UserPresetSync, PrintHostKeysNeitherArriveNorLeave)
{
    SyncFixture fixture(Preset::Type::Printer);
    const std::string default_host = fixture.collection->preset(0).config.option_to_text("print_host");
    Record record = {{"version", "1.0.0"}, {"setting_id", "S"}, {"user_id", "u"}, {"base_id", ""},
                     {"updated_time", "9"}, {"print_host", "http://elsewhere.example"}, {"printhost_apikey", "stolen"}};
    fixture.receive("Received", record);
    EXPECT_EQ(fixture.stored("Received").config.option_to_text("print_host"), default_host);

    Preset &mine = *fixture.collection->find_preset("Own", false, true);
    mine.config.set_key_value("printhost_apikey", std::make_unique<ConfigOptionString>("secret"));
    mine.config.set_key_value("print_host", std::make_unique<ConfigOptionString>("printer.local"));
    Record upload;
    ASSERT_EQ(fixture.collection->get_differed_values_to_update(mine, upload), 0);
    EXPECT_EQ(upload.count("printhost_apikey"), 0u);
    EXPECT_EQ(upload.count("print_host"), 0u);
    EXPECT_EQ(upload["type"], "printer");
}

TEST(UserPresetSync, UploadRecords)
{
    SyncFixture fixture;
    Record child;
    ASSERT_EQ(fixture.collection->get_differed_values_to_update(fixture.stored("Mine"), child), 0);
    EXPECT_EQ(child, (Record{{"base_id", "SYS1"}, {"filament_settings_id", child["filament_settings_id"]},
                             {"inherits", "Sys PLA"}, {"nozzle_temperature", "215"}, {"type", "filament"},
                             {"updated_time", "100"}, {"version", fixture.stored("Mine").version.to_string()}}));

    Record root;
    fixture.collection->get_differed_values_to_update(fixture.stored("Own"), root);
    EXPECT_EQ(root["filament_id"], "P123");
    EXPECT_EQ(root.count("base_id"), 0u);
    EXPECT_GT(root.size(), 50u);

    const int errors = fixture.collection->num_errors();
    Record    refused{{"kept", "1"}};
    EXPECT_EQ(fixture.collection->get_differed_values_to_update(fixture.stored("Sys PLA"), refused), -1);
    EXPECT_EQ(refused, (Record{{"kept", "1"}}));
    EXPECT_EQ(fixture.collection->num_errors(), errors + 1);
}

TEST(UserPresetSync, SavingReceivedPresets)
{
    SyncFixture fixture;
    fixture.receive("Child", SyncFixture::received(500));
    Record root = SyncFixture::received(500);
    root["inherits"] = "";
    fixture.receive("Root", root);
    fixture.collection->find_preset("Child", false, true)->base_id.clear();
    fixture.collection->save_user_presets(fixture.folder.path().string(), "filament");

    const Preset &child = fixture.stored("Child");
    EXPECT_EQ(child.sync_info, "");
    EXPECT_EQ(child.base_id, "SYS1");
    EXPECT_EQ(child.file, fixture.collection->file_path_for_name("Child", false));
    const nlohmann::json saved = nlohmann::json::parse(test::read_file(child.file));
    EXPECT_EQ(saved["nozzle_temperature"], nlohmann::json::array({"240"}));
    EXPECT_FALSE(saved.contains("fan_max_speed"));
    EXPECT_EQ(fixture.stored("Root").file, fixture.collection->file_path_for_name("Root", true));
    EXPECT_TRUE(fs::exists(fixture.stored("Root").file));
}

TEST(UserPresetSync, RecordingAnUploadAndChoosingWhatToUpload)
{
    SyncFixture fixture;
    DynamicPrintConfig child = fixture.collection->preset(0).config;
    child.opt_string("inherits", true) = "Own";
    fixture.add_user("Own child", std::move(child), 100);
    fixture.collection->set_sync_info_and_save("Own", "NEW-ID", "", 777);
    EXPECT_EQ(fixture.stored("Own").setting_id, "NEW-ID");
    EXPECT_EQ(fixture.stored("Own").updated_time, 777);
    EXPECT_EQ(fixture.stored("Own child").base_id, "NEW-ID");

    fixture.collection->find_preset("Mine", false, true)->sync_info = "update";
    fixture.collection->set_sync_info_and_save("Own child", "C-ID", "hold", 0);
    const std::string info = test::read_file(fs::path(fixture.stored("Own child").file).replace_extension(".info").string());
    EXPECT_NE(info.find("sync_info = \n"), std::string::npos) << info;

    std::vector<Preset> to_upload{Preset()};
    EXPECT_EQ(fixture.collection->collect_presets_to_upload(to_upload), 1u);
    EXPECT_EQ(to_upload.front().name, "Mine");

    EXPECT_FALSE(fixture.collection->needs_cloud_update("Own", "NEW-ID", 777));
    EXPECT_TRUE(fixture.collection->needs_cloud_update("Own", "NEW-ID", 778));
    EXPECT_TRUE(fixture.collection->needs_cloud_update("Own", "OTHER", 1));
    EXPECT_TRUE(fixture.collection->needs_cloud_update("Unknown", "NEW-ID", 1));
}

TEST(UserPresetSync, FilamentPresetsById)
{
    SyncFixture fixture;
    const auto by_id = fixture.collection->get_filament_presets_by_id();
    ASSERT_EQ(by_id.count("GFL99"), 1u);
    EXPECT_EQ(by_id.at("GFL99").front()->name, "Sys PLA");
    EXPECT_EQ(by_id.at("P123").front()->name, "Own");
    EXPECT_EQ(by_id.at("").front()->name, "Default Filament");
    for (const auto &[id, presets] : by_id)
        for (const Preset *preset : presets)
            EXPECT_NE(preset->name, "Mine");
}

} // namespace
} // namespace Zintra
