#include "preset/PresetCollection.hpp"

#include "config/ConfigOptionLists.hpp"
#include "preset/PresetFixtures.hpp"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace Zintra {
namespace {

namespace fs = boost::filesystem;
using test::read_file;

nlohmann::json read_json(const std::string &path) { return nlohmann::json::parse(read_file(path)); }

struct UserFolder
{
    test::TempFolder                  folder;
    std::unique_ptr<PresetCollection> collection;

    explicit UserFolder(Preset::Type type, const char *subfolder = "process") : collection(test::make_collection(type))
    {
        collection->set_user_folder(folder.path().string(), subfolder);
    }
    std::string path(const std::string &relative) const { return (fs::path(collection->folder_path()) / relative).string(); }
    Preset     &add_system(const std::string &name)
    {
        Preset &preset   = collection->load_preset("", name, collection->preset(0).config, false);
        preset.is_system = true;
        return preset;
    }
    void edit_and_save(const std::string &from, const std::string &key, const std::string &value, const std::string &as,
                       bool detach = false)
    {
        collection->select_preset_by_name(from, true);
        ConfigSubstitutionContext context(SubstitutionRule::Reject);
        collection->get_edited_preset().config.set_from_text(key, value, context);
        collection->save_current_preset(as, detach);
    }
    // A detached root "Root" under "System" and its child "Child".
    void save_root_and_child()
    {
        add_system("System");
        edit_and_save("System", "wall_loops", "4", "Root", true);
        edit_and_save("Root", "layer_height", "0.3", "Child");
    }
};

TEST(PresetSaving, ModifiedSystemPresetBecomesAChildWithItsDifferences)
{
    UserFolder user(Preset::Type::Print);
    user.add_system("System").setting_id = "SYS1";
    user.edit_and_save("System", "wall_loops", "7", "Mine");

    const Preset &mine = user.collection->get_selected_preset();
    EXPECT_EQ(mine.name, "Mine");
    EXPECT_EQ(Preset::inherits_of(mine.config), "System");
    EXPECT_EQ(mine.base_id, "SYS1");
    EXPECT_FALSE(mine.is_system);
    EXPECT_EQ(mine.file, user.path("Mine.json"));
    const nlohmann::json saved = read_json(mine.file);
    EXPECT_EQ(saved["from"], "User");
    EXPECT_EQ(saved["name"], "Mine");
    EXPECT_EQ(saved["wall_loops"], "7");
    EXPECT_EQ(saved["inherits"], "System");
    EXPECT_EQ(saved["print_settings_id"], "Mine");
    EXPECT_FALSE(saved.contains("layer_height"));
    EXPECT_TRUE(fs::exists(user.path("Mine.info")));
}

TEST(PresetSaving, DetachedPresetGoesWholeIntoBase)
{
    UserFolder user(Preset::Type::Print);
    user.add_system("System");
    user.edit_and_save("System", "wall_loops", "7", "Alone", true);
    const Preset &alone = user.collection->get_selected_preset();
    EXPECT_EQ(alone.file, user.path("base/Alone.json"));
    const nlohmann::json saved = read_json(alone.file);
    EXPECT_TRUE(saved.contains("layer_height"));
    EXPECT_EQ(saved["inherits"], "");

    user.edit_and_save("Alone", "wall_loops", "8", "Derived");
    EXPECT_EQ(Preset::inherits_of(user.collection->get_selected_preset().config), "Alone");
    EXPECT_EQ(user.collection->get_selected_preset().file, user.path("Derived.json"));
}

TEST(PresetSaving, FilamentRootCarriesItsFilamentId)
{
    UserFolder user(Preset::Type::Filament, "filament");
    Preset &root = user.collection->load_preset("", "Root", user.collection->preset(0).config, false);
    Preset::inherits(root.config);
    root.filament_id = "FID";
    user.edit_and_save("Root", "filament_type", "PETG", "Root copy", true);
    const nlohmann::json saved = read_json(user.path("base/Root copy.json"));
    EXPECT_EQ(saved["filament_id"], "FID");
    EXPECT_EQ(saved["filament_settings_id"], nlohmann::json::array({"Root copy"}));
}

TEST(PresetSaving, OverwritingARootRefreshesItsChildren)
{
    UserFolder user(Preset::Type::Print);
    user.save_root_and_child();
    user.edit_and_save("Root", "wall_loops", "6", "Root");
    const Preset &child = *user.collection->find_preset("Child", false, true);
    EXPECT_EQ(test::int_of(child.config, "wall_loops"), 6);
    EXPECT_DOUBLE_EQ(test::float_of(child.config, "layer_height"), 0.3);
}

TEST(PresetSaving, SystemAndDefaultPresetsAreNeverOverwritten)
{
    UserFolder user(Preset::Type::Print);
    user.add_system("System");
    user.collection->select_preset_by_name("System", true);
    for (const char *name : {"System", "Default Setting"}) {
        const int before = user.collection->find_preset(name, false, true)->config.opt_int("wall_loops");
        user.collection->get_edited_preset().config.opt_int("wall_loops") = before + 3;
        user.collection->save_current_preset(name);
        EXPECT_EQ(user.collection->find_preset(name, false, true)->config.opt_int("wall_loops"), before) << name;
    }
    EXPECT_EQ(user.collection->get_selected_preset_name(), "System");
    EXPECT_TRUE(fs::is_empty(user.collection->folder_path()));
}

TEST(PresetSaving, FilePathsStayInsideTheFolder)
{
    UserFolder user(Preset::Type::Print);
    EXPECT_EQ(user.collection->file_path_for_name("A.JSON", false), user.path("A.JSON"));
    EXPECT_EQ(user.collection->file_path_for_name("A", true), user.path("base/A.json"));
    for (const char *name : {"../x", "a/b", "a\\b", ".", ".."})
        EXPECT_EQ(user.collection->file_path_for_name(name, false), "") << name;

    user.add_system("System");
    user.edit_and_save("System", "wall_loops", "7", "../escape");
    EXPECT_NE(user.collection->find_preset("../escape", false, true), nullptr) << "kept in the collection";
    EXPECT_FALSE(fs::exists(user.folder.path() / "escape.json"));
    EXPECT_TRUE(fs::is_empty(user.collection->folder_path()));
}

TEST(PresetSaving, SideFileFormat)
{
    test::TempFolder folder;
    Preset preset(Preset::Type::Print, "P");
    preset.file         = folder.file("P.json");
    preset.sync_info    = "hold";
    preset.user_id      = "u";
    preset.setting_id   = "s";
    preset.base_id      = "b";
    preset.updated_time = -12;
    preset.save_info();
    EXPECT_EQ(read_file(folder.file("P.info")), "sync_info = \nuser_id = u\nsetting_id = s\nbase_id = b\nupdated_time = -12\n");

    preset.is_project_embedded = true;
    preset.file                = folder.file("E.json");
    preset.save(nullptr);
    EXPECT_FALSE(fs::exists(folder.file("E.json")));
    EXPECT_FALSE(fs::exists(folder.file("E.info")));
}

TEST(PresetSaving, PrinterPresetFilesAreOwnerOnly)
{
    UserFolder user(Preset::Type::Printer, "machine");
    Preset &system   = user.collection->load_preset("", "Printer", user.collection->preset(0).config, false);
    system.is_system = true;
    user.edit_and_save("Printer", "printhost_apikey", "secret", "My printer");
    for (const char *file : {"My printer.json", "My printer.info"}) {
        const fs::perms mode = fs::status(user.path(file)).permissions();
        EXPECT_EQ(mode & (fs::group_all | fs::others_all), fs::no_perms) << file;
    }
    for (const fs::directory_entry &entry : fs::directory_iterator(user.collection->folder_path()))
        EXPECT_EQ(entry.path().extension() == ".json" || entry.path().extension() == ".info", true) << entry.path();
}

TEST(PresetSaving, ReloadingTheFolderGivesEqualPresets)
{
    UserFolder user(Preset::Type::Print);
    user.save_root_and_child();
    user.edit_and_save("System", "sparse_infill_density", "40%", "Of system");

    auto reloaded = test::make_collection(Preset::Type::Print);
    reloaded->load_preset("", "System", reloaded->preset(0).config, false).is_system = true;
    std::vector<PresetSubstitutions> substitutions;
    reloaded->load_presets(user.folder.path().string(), "process", substitutions, SubstitutionRule::Reject);
    EXPECT_EQ(reloaded->num_errors(), 0);
    for (const char *name : {"Root", "Child", "Of system"}) {
        const Preset *saved = user.collection->find_preset(name, false, true);
        const Preset *back  = reloaded->find_preset(name, false, true);
        ASSERT_NE(back, nullptr) << name;
        EXPECT_TRUE(saved->config == back->config) << name << ": "
                                                   << PresetCollection::dirty_options(saved, back, false).size();
        EXPECT_EQ(saved->base_id, back->base_id) << name;
    }
}

} // namespace
} // namespace Zintra
