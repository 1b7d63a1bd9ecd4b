#include "config/AppConfig.hpp"

#include "AppConfigTestSupport.hpp"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

namespace Zintra {
namespace {

using AppConfigAccessors = test::AppConfigTest;
using Strings            = std::vector<std::string>;

TEST_F(AppConfigAccessors, Folders)
{
    const std::string shapes = user_shapes_dir();
    AppConfig         config;
    EXPECT_EQ(config.last_folder(), "");
    config.set_settings_folder("/settings");
    EXPECT_EQ(config.last_folder(), "/settings");
    config.set_last_opened_folder("/opened");
    EXPECT_EQ(config.last_folder(), "/opened");
    config.set_last_opened_folder(shapes);
    EXPECT_EQ(config.get_value("recent", "last_opened_folder"), "/opened") << "the shapes gallery is not remembered";

    EXPECT_EQ(config.last_output_folder("/fallback"), "/fallback");
    EXPECT_EQ(config.last_output_folder(shapes), "/opened");
    config.set_last_output_folder("/export");
    EXPECT_EQ(config.last_output_folder(shapes), "/export");
}

TEST_F(AppConfigAccessors, BackupFolderIsSavedAtOnce)
{
    AppConfig config;
    config.set_last_backup_folder("/backups");
    EXPECT_EQ(config.last_backup_folder(), "/backups");
    EXPECT_FALSE(config.dirty());
    AppConfig loaded;
    ASSERT_EQ(loaded.load(), "");
    EXPECT_EQ(loaded.last_backup_folder(), "/backups");
}

TEST_F(AppConfigAccessors, RecentProjects)
{
    AppConfig config;
    EXPECT_TRUE(config.recent_projects().empty());
    config.set_recent_projects({"/a", "/b", "/c", "/d"});
    config.set_recent_projects({"/x", "/y", "/z"});
    EXPECT_EQ(config.recent_projects(), (Strings{"/x", "/y", "/z"}));
    EXPECT_EQ(config.get_value("recent_projects", "01"), "/x");
    EXPECT_EQ(config.get_value("recent_projects", "03"), "/z");
    EXPECT_EQ(config.get_value("recent_projects", "04"), "");
    EXPECT_FALSE(config.dirty());
}

TEST_F(AppConfigAccessors, CustomColorList)
{
    AppConfig config;
    config.set_custom_color_list({});
    EXPECT_FALSE(config.has_section("custom_color_list"));
    config.set_custom_color_list({"c1", "c2", "c3", "c4", "c5", "c6", "c7"});
    config.set_custom_color_list({"n1", "n2", "n3", "n4", "n5"});
    EXPECT_EQ(config.get_custom_color_list(), (Strings{"n1", "n2", "n3", "n4", "n5", "c6", "c7"}));
    EXPECT_EQ(config.get_value("custom_color_list", "16"), "c7");
    EXPECT_FALSE(config.dirty());
}

TEST_F(AppConfigAccessors, MouseDevices)
{
    AppConfig config;
    config.set("mouse_device:", "x", "1");
    config.set_section("mouse_device:Old", {{"stale", "1"}});
    config.set_mouse_device("Old", 1.5, 0.1, 0.25f, 0.3f, 2., true, false, true, false, true, false, true);
    config.set_mouse_device("Space Mouse", 1., 0., 1.f, 0.f, 1., false, false, false, false, false, false, false);
    EXPECT_EQ(config.mouse_device_names(), (Strings{"Old", "Space Mouse"}));
    EXPECT_EQ(config.get_value("mouse_device:Old", "stale"), "");
    EXPECT_EQ(config.get_value("mouse_device:Old", "translation_speed"), "1.5");
    EXPECT_EQ(config.get_value("mouse_device:Old", "rotation_speed"), "0.25");
    EXPECT_EQ(config.get_value("mouse_device:Old", "rotation_deadzone"), "0.3");
    EXPECT_EQ(config.get_value("mouse_device:Old", "swap_yz"), "1");
    EXPECT_EQ(config.get_value("mouse_device:Old", "invert_x"), "0");
    EXPECT_EQ(config.get_value("mouse_device:Old", "invert_roll"), "1");
}

TEST_F(AppConfigAccessors, Variants)
{
    AppConfig config;
    config.set_variant("V", "M", "0.4", false);
    EXPECT_FALSE(config.dirty());
    EXPECT_TRUE(config.vendors().empty());
    config.set_variant("V", "M", "0.4", true);
    EXPECT_TRUE(config.has_variant("V", "M", "0.4"));
    EXPECT_FALSE(config.has_variant("V", "M", "0.6"));
    EXPECT_FALSE(config.has_variant("V", "N", "0.4"));

    AppConfig clean;
    clean.set_vendors(config);
    EXPECT_TRUE(clean.dirty());
    EXPECT_EQ(clean.vendors(), config.vendors());
    AppConfig enabled;
    enabled.set_vendors(config);
    enabled.save();
    enabled.set_variant("V", "M", "0.4", true);
    EXPECT_FALSE(enabled.dirty()) << "already enabled";
    enabled.set_variant("V", "M", "0.4", false);
    EXPECT_TRUE(enabled.dirty());
    EXPECT_EQ(enabled.vendors().at("V").count("M"), 1u) << "an emptied model stays";
}

TEST_F(AppConfigAccessors, CalibrationRecords)
{
    AppConfig config;
    config.store_calibration_record({"dev", true, 0.9f, {{1, 0.4f, "f", "s", "n"}}, 1}, true);
    config.store_calibration_record({"other", true, {}, {}, 0}, true);
    config.store_calibration_record({"dev", false, 1.1f, {}, 3}, false);
    ASSERT_EQ(config.calibration_records().size(), 2u);
    const PrinterCalibrationRecord &record = config.calibration_records()[0];
    EXPECT_TRUE(record.cali_finished) << "kept without the flag";
    EXPECT_EQ(record.flow_ratio, 1.1f);
    EXPECT_TRUE(record.presets.empty());
    EXPECT_EQ(record.cache_flow_rate_calibration_type, 3);
    config.store_calibration_record({"dev", false, 1.1f, {}, 3}, true);
    EXPECT_FALSE(config.calibration_records()[0].cali_finished);
    EXPECT_TRUE(config.dirty());
}

TEST_F(AppConfigAccessors, ClearPresetSelections)
{
    AppConfig config;
    config.clear_preset_selections();
    EXPECT_FALSE(config.dirty());
    config.set_section("presets", {{"machine", "M"}, {"filament", "F"}, {"filament_01", "F1"}, {"physical_printer", "P"}, {"other", "o"}});
    config.clear_preset_selections();
    EXPECT_TRUE(config.dirty());
    EXPECT_EQ(config.get_value("presets", "machine"), "");
    EXPECT_EQ(config.get_value("presets", "filament"), "");
    EXPECT_EQ(config.get_value("presets", "filament_01"), "F1");
    EXPECT_EQ(config.get_value("presets", "other"), "o");
}

TEST_F(AppConfigAccessors, PrinterEntries)
{
    AppConfig config;
    EXPECT_FALSE(config.has_json_entry("P", "k"));
    config.set_json_entry("P", "k", "v");
    EXPECT_FALSE(config.dirty());
    EXPECT_TRUE(config.has_json_entry("P", "k"));
    EXPECT_TRUE(config.has_json_entry("P", "machine"));
    EXPECT_FALSE(config.has_json_entry("P", "other"));
    EXPECT_EQ(config.get_json_entry("P", "k"), "v");
}

TEST_F(AppConfigAccessors, RegionAndLanguageCodes)
{
    const std::pair<const char *, const char *> regions[] = {{"CHN", "CN"},      {"China", "CN"},  {"china", "Others"},
                                                             {"USA", "US"},      {"Europe", "US"}, {"North America", "US"},
                                                             {"Asia-Pacific", "Others"}, {"", "Others"}};
    for (const auto &[region, code] : regions) {
        AppConfig config;
        config.set("region", region);
        EXPECT_EQ(config.region_code(), code) << region;
    }
    const std::pair<const char *, const char *> languages[] = {{"en", "en"}, {"de_DE", "de"}, {"zh_CN", "zh-cn"},
                                                               {"zh_TW", "zh"}, {"x", "x"},   {"", ""}};
    for (const auto &[language, code] : languages) {
        AppConfig config;
        config.set("language", language);
        EXPECT_EQ(config.web_language_code(), code) << language;
    }
}

TEST_F(AppConfigAccessors, StealthModeAndEnvironment)
{
    AppConfig config;
    config.set("stealth_mode", "false");
    EXPECT_TRUE(config.stealth_mode_active()) << "the first-run guide is not finished";
    config.set("firstguide", "finish", "true");
    EXPECT_FALSE(config.stealth_mode_active());
    config.set("stealth_mode", "true");
    EXPECT_TRUE(config.stealth_mode_active());

    for (const char *environment : {"0", "1", "2"}) {
        config.set("iot_environment", environment);
        EXPECT_TRUE(config.environment_below_default()) << environment;
    }
    for (const char *environment : {"3", "", "00"}) {
        config.set("iot_environment", environment);
        EXPECT_FALSE(config.environment_below_default()) << environment;
    }
}

TEST_F(AppConfigAccessors, ServiceAddressesAreEmptyUnlessConfigured)
{
    AppConfig config;
    config.reset_to_defaults();
    EXPECT_EQ(config.error_catalogue_host(), "");
    EXPECT_EQ(config.update_check_address(true), "");
    EXPECT_EQ(config.update_check_address(false), "");
    EXPECT_EQ(config.profile_update_address(), "");
    config.set("version_check_url", "http://127.0.0.1:1/releases");
    EXPECT_EQ(config.update_check_address(true), "http://127.0.0.1:1/releases");
}

} // namespace
} // namespace Zintra
