#include "preset/ExternalPresetKeys.hpp"
#include "preset/PresetCollection.hpp"

#include "config/ConfigOptionLists.hpp"
#include "config/ConfigOptionSingle.hpp"
#include "preset/PresetFixtures.hpp"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

namespace Zintra {
namespace {

namespace fs = boost::filesystem;
using test::config_with;
using test::int_of;

const VendorProfile vendor("Vendor");

// A user folder with the system print preset "Sys" (wall_loops 2).
struct ExternalFixture
{
    test::TempFolder                  folder;
    std::unique_ptr<PresetCollection> collection;

    explicit ExternalFixture(Preset::Type type = Preset::Type::Print) : collection(test::make_collection(type))
    {
        collection->set_user_folder(folder.path().string(), "process");
        Preset &system = collection->load_preset("", "Sys", config_with(*collection, "wall_loops", "2"), false);
        system.is_system = true;
        system.vendor    = &vendor;
    }
    // The settings a file made from "Sys" would carry.
    DynamicPrintConfig file_config(int wall_loops, double layer_height = 0.2) const
    {
        DynamicPrintConfig config = config_with(*collection, "wall_loops", std::to_string(wall_loops));
        config.set_key_value("layer_height", std::make_unique<ConfigOptionFloat>(layer_height));
        config.opt_string("print_settings_id", true) = "Sys";
        return config;
    }
    std::pair<Preset *, bool> load(const std::string &file_name, const DynamicPrintConfig &config,
                                   PresetSelectMode mode = PresetSelectMode::no_select,
                                   const std::set<std::string> &different = {}, const std::string &original = "Sys")
    {
        return collection->load_external_preset(folder.file(file_name), file_name, original, config, different, mode);
    }
};

TEST(ExternalPresets, NewNamesCountUpAndEqualSettingsAreReused)
{
    ExternalFixture fixture;
    const size_t    before = fixture.collection->size();
    const auto [first, first_dirty] = fixture.load("part.gcode", fixture.file_config(5));
    EXPECT_FALSE(first_dirty);
    EXPECT_EQ(first->name, "Sys(part.gcode)");
    EXPECT_TRUE(first->is_external);
    EXPECT_FALSE(first->is_project_embedded);
    EXPECT_EQ(Preset::inherits_of(first->config), "Sys");
    EXPECT_EQ(first->config.option_to_text("print_settings_id"), "Sys(part.gcode)");
    EXPECT_EQ(first->file, fixture.collection->file_path_for_name("Sys(part.gcode)", false));
    EXPECT_TRUE(fs::exists(first->file));

    EXPECT_EQ(fixture.load("part.gcode", fixture.file_config(5)).first, first);
    EXPECT_EQ(fixture.collection->size(), before + 1);
    EXPECT_EQ(fixture.load("part.gcode", fixture.file_config(6)).first->name, "Sys-1(part.gcode)");
    EXPECT_EQ(fixture.load("part.gcode", fixture.file_config(7)).first->name, "Sys-2(part.gcode)");
    // The selection was never touched.
    EXPECT_EQ(fixture.collection->get_selected_idx(), 0u);
}

TEST(ExternalPresets, ProjectPresetsStayInMemory)
{
    ExternalFixture fixture;
    Preset *made = fixture.load("part.3MF", fixture.file_config(5)).first;
    EXPECT_EQ(made->name, "Sys(part.3MF)");
    EXPECT_TRUE(made->is_project_embedded);
    EXPECT_TRUE(fs::is_empty(fixture.collection->folder_path()));
}

TEST(ExternalPresets, RootWithoutOriginalGoesToBase)
{
    ExternalFixture fixture;
    Preset *made = fixture.load("part.gcode", fixture.file_config(5), PresetSelectMode::no_select, {}, "").first;
    EXPECT_EQ(made->name, "(part.gcode)");
    EXPECT_EQ(made->file, fixture.collection->file_path_for_name("(part.gcode)", true));
    EXPECT_TRUE(fs::exists(made->file));
    EXPECT_EQ(fixture.load("part.gcode", fixture.file_config(6), PresetSelectMode::no_select, {}, "").first->name,
              "1(part.gcode)");
}

TEST(ExternalPresets, MatchingPresetIsSelectedAndShown)
{
    ExternalFixture fixture;
    Preset &system    = *fixture.collection->find_preset("Sys", false, true);
    system.is_visible = false;
    const auto [reused, dirty] = fixture.load("part.gcode", fixture.file_config(2), PresetSelectMode::select);
    EXPECT_EQ(reused, &system);
    EXPECT_FALSE(dirty);
    EXPECT_TRUE(system.is_visible);
    EXPECT_EQ(fixture.collection->get_selected_preset_name(), "Sys");
}

TEST(ExternalPresets, SelectOverridesTheNamedPreset)
{
    ExternalFixture fixture;
    const size_t    before = fixture.collection->size();
    const auto [selected, dirty] = fixture.load("part.gcode", fixture.file_config(9), PresetSelectMode::select);
    EXPECT_EQ(selected->name, "Sys");
    EXPECT_TRUE(dirty);
    EXPECT_EQ(fixture.collection->size(), before);
    EXPECT_EQ(int_of(fixture.collection->get_edited_preset().config, "wall_loops"), 9);
    EXPECT_EQ(int_of(selected->config, "wall_loops"), 2);
    EXPECT_TRUE(fixture.collection->get_edited_preset().is_dirty);
    EXPECT_EQ(int_of(fixture.collection->get_saved_preset().config, "wall_loops"), 9);
}

TEST(ExternalPresets, ReuseEditedWhenItMatches)
{
    ExternalFixture fixture;
    fixture.collection->select_preset_by_name("Sys", true);
    fixture.collection->get_edited_preset().config.set_key_value("wall_loops", std::make_unique<ConfigOptionInt>(4));
    const auto [reused, dirty] = fixture.load("part.gcode", fixture.file_config(4), PresetSelectMode::reuse_edited);
    EXPECT_EQ(reused, fixture.collection->find_preset("Sys", false, true));
    EXPECT_FALSE(dirty);
    EXPECT_EQ(int_of(reused->config, "wall_loops"), 2);
}

TEST(ExternalPresets, UnlistedSettingsFollowTheParent)
{
    ExternalFixture fixture;
    DynamicPrintConfig config = fixture.file_config(5, 0.3);
    config.opt_string("inherits", true) = "Sys";
    Preset *made = fixture.load("part.gcode", config, PresetSelectMode::no_select, {"wall_loops"}).first;
    EXPECT_EQ(int_of(made->config, "wall_loops"), 5);
    EXPECT_DOUBLE_EQ(made->config.find_option("layer_height")->getFloat(),
                     fixture.collection->find_preset("Sys", false, true)->config.find_option("layer_height")->getFloat());
    EXPECT_EQ(Preset::inherits_of(made->config), "Sys");
}

TEST(ExternalPresets, FilamentIdFromFileOrParent)
{
    ExternalFixture fixture(Preset::Type::Filament);
    fixture.collection->find_preset("Sys", false, true)->filament_id = "GF01";
    DynamicPrintConfig config = config_with(*fixture.collection, "nozzle_temperature", "250");
    config.opt_string("inherits", true) = "Sys";
    EXPECT_EQ(fixture.load("a.gcode", config, PresetSelectMode::no_select, {}, "").first->filament_id, "GF01");
    config = config_with(*fixture.collection, "nozzle_temperature", "260");
    config.opt_string("inherits", true) = "Sys";
    auto made = fixture.collection->load_external_preset(fixture.folder.file("b.gcode"), "b.gcode", "", config, {},
                                                         PresetSelectMode::no_select, Semver(1, 2, 3), "GF77");
    EXPECT_EQ(made.first->filament_id, "GF77");
    EXPECT_EQ(made.first->version, Semver(1, 2, 3));
}

TEST(ExternalPresets, PrintHostSettingsNeverComeFromAFile)
{
    test::TempFolder folder;
    auto printers = test::make_collection(Preset::Type::Printer);
    printers->set_user_folder(folder.path().string(), "machine");
    const std::string default_host = printers->preset(0).config.option_to_text("print_host");
    DynamicPrintConfig config = config_with(*printers, "print_host", "http://elsewhere.example");
    config.set_key_value("printhost_apikey", std::make_unique<ConfigOptionString>("secret"));
    config.set_key_value("printable_height", std::make_unique<ConfigOptionFloat>(321));
    Preset *made = printers->load_external_preset(folder.file("x.gcode"), "x.gcode", "", config, {},
                                                  PresetSelectMode::no_select).first;
    EXPECT_EQ(made->config.option_to_text("print_host"), default_host);
    EXPECT_NE(made->config.option_to_text("printhost_apikey"), "secret");
    EXPECT_EQ(test::read_file(made->file).find("secret"), std::string::npos);
}

TEST(ExternalPresets, NameThatCannotBeAFileIsAnError)
{
    ExternalFixture fixture;
    EXPECT_THROW(fixture.load("part.gcode", fixture.file_config(5), PresetSelectMode::no_select, {}, "../../escape"),
                 RuntimeError);
}

TEST(ExternalPresetKeys, EqualForSlicingIgnoresBookkeeping)
{
    auto collection = test::make_collection(Preset::Type::Print);
    DynamicPrintConfig a = collection->preset(0).config;
    DynamicPrintConfig b = a;
    b.set_key_value("compatible_printers", std::make_unique<ConfigOptionStrings>(std::vector<std::string>{"X"}));
    b.opt_string("inherits", true) = "Parent";
    b.opt_string("print_settings_id", true) = "Other";
    b.set_key_value("only_here", std::make_unique<ConfigOptionInt>(1));
    EXPECT_TRUE(configs_equal_for_slicing(a, b));
    b.set_key_value("wall_loops", std::make_unique<ConfigOptionInt>(int_of(a, "wall_loops") + 1));
    EXPECT_FALSE(configs_equal_for_slicing(a, b));

    t_config_option_keys keys = {"a", "print_host", "b", "printhost_password", "printhost_port", "c"};
    remove_print_host_keys(keys);
    EXPECT_EQ(keys, (t_config_option_keys{"a", "b", "c"}));
}

} // namespace
} // namespace Zintra
