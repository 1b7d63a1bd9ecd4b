#include "config/AppConfig.hpp"

#include "AppConfigTestSupport.hpp"

#include <gtest/gtest.h>

#include <regex>

namespace Zintra {
namespace {

using AppConfigDefaults = test::AppConfigTest;

TEST_F(AppConfigDefaults, ModeSelectsRows)
{
    struct Row
    {
        const char *key;
        const char *editor;
        const char *viewer;
    };
    const Row rows[] = {
        {"associate_gcode", "", "false"},
        {"drop_project_action", "true", ""},
        {"toolkit_size", "100", ""},
        {"default_page", "0", ""},
        {"use_perspective_camera", "true", "true"},
        {"log_severity_level", "warning", "warning"},
        {"keyboard_supported", "none/alt/control/shift", "none/alt/control/shift"},
        {"privacy_version", "00.00.00.00", "00.00.00.00"},
        {"max_recent_count", "18", "18"},
        {"backup_switch", "true", "true"},
        {"allow_ip_resolve", "true", "true"},
    };
    AppConfig editor;
    AppConfig viewer(AppConfig::Mode::gcode_viewer);
    editor.reset_to_defaults();
    viewer.reset_to_defaults();
    EXPECT_TRUE(editor.dirty());
    for (const Row &row : rows) {
        EXPECT_EQ(editor.get(row.key), row.editor) << row.key;
        EXPECT_EQ(viewer.get(row.key), row.viewer) << row.key;
    }
    std::string value;
    EXPECT_FALSE(viewer.find_value("app", "drop_project_action", value));
    for (AppConfig *config : {&editor, &viewer}) {
        EXPECT_TRUE(config->find_value("app", "preset_folder", value)) << "created empty";
        EXPECT_TRUE(config->find_value("app", "download_path", value));
        EXPECT_EQ(config->get_value("presets", "filament_colors"), "#F2754E");
        EXPECT_EQ(config->get_value("print", "timelapse"), "1");
    }
}

TEST_F(AppConfigDefaults, FillOnlyEmptyKeysAndDropObsoleteOnes)
{
    AppConfig config;
    config.set("toolkit_size", "80");
    config.set("show_hints", "");
    config.set("use_legacy_opengl", "1");
    config.set("main_frame_pos", "0,0");
    config.set("severity_level", "3");
    config.apply_defaults();
    EXPECT_EQ(config.get("toolkit_size"), "80");
    EXPECT_EQ(config.get("show_hints"), "true") << "a cleared value gets its default back";
    std::string value;
    for (const char *key : {"use_legacy_opengl", "main_frame_pos", "severity_level"})
        EXPECT_FALSE(config.find_value("app", key, value)) << key;

    AppConfig viewer(AppConfig::Mode::gcode_viewer);
    viewer.set("use_legacy_opengl", "1");
    viewer.apply_defaults();
    EXPECT_EQ(viewer.get("use_legacy_opengl"), "1") << "only the editor drops it";
}

TEST_F(AppConfigDefaults, ObsoleteKeyIsGoneAfterLoadAndSave)
{
    m_data.write("TOLVAR-Slicer.conf", R"({"app": {"main_frame_pos": "1,2", "toolkit_size": "90"}})");
    AppConfig config;
    ASSERT_EQ(config.load(), "");
    EXPECT_FALSE(config.dirty());
    EXPECT_EQ(config.get("toolkit_size"), "90");
    config.save();
    EXPECT_EQ(read(settings_path()).find("main_frame_pos"), std::string::npos);
}

TEST_F(AppConfigDefaults, SlicerIdentifierIsMadeOnceAndKept)
{
    const std::regex uuid_v4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    AppConfig        first;
    first.reset_to_defaults();
    const std::string id = first.get("slicer_uuid");
    EXPECT_TRUE(std::regex_match(id, uuid_v4)) << id;
    first.apply_defaults();
    EXPECT_EQ(first.get("slicer_uuid"), id);
    first.save();

    AppConfig loaded;
    loaded.reset_to_defaults();
    EXPECT_NE(loaded.get("slicer_uuid"), id);
    ASSERT_EQ(loaded.load(), "");
    EXPECT_EQ(loaded.get("slicer_uuid"), id);

    m_data.write("TOLVAR-Slicer.conf", R"({"app": {}})");
    AppConfig fresh;
    ASSERT_EQ(fresh.load(), "");
    const std::string new_id = fresh.get("slicer_uuid");
    EXPECT_TRUE(std::regex_match(new_id, uuid_v4)) << new_id;
    EXPECT_NE(new_id, id);
    fresh.save();
    AppConfig again;
    ASSERT_EQ(again.load(), "");
    EXPECT_EQ(again.get("slicer_uuid"), new_id);
}

TEST_F(AppConfigDefaults, BackupSwitchIsForcedOnForOldVersions)
{
    struct Case
    {
        const char *version;
        const char *expected;
    };
    for (const Case &c : {Case{"01.06.00.00", "false"}, Case{"01.09.05.51", "false"}, Case{"01.05.09.00", "true"}, Case{"", "true"}}) {
        AppConfig config;
        if (*c.version)
            config.set("version", c.version);
        config.set("backup_switch", "false");
        config.apply_defaults();
        EXPECT_EQ(config.get("backup_switch"), c.expected) << c.version;
    }
}

TEST_F(AppConfigDefaults, ResetRemovesSectionsOnly)
{
    AppConfig config;
    config.set("presets", "machine", "M");
    config.set("recent", "last_opened_folder", "/x");
    config.set("toolkit_size", "80");
    config.set_variant("V", "M", "0.4", true);
    config.store_calibration_record({"dev", true, 1.f, {}, 0}, true);
    config.set_filament_colors({"#FFFFFF"});
    config.reset_to_defaults();
    EXPECT_FALSE(config.has_section("recent"));
    EXPECT_EQ(config.get_value("presets", "machine"), "");
    EXPECT_EQ(config.get("toolkit_size"), "100");
    EXPECT_TRUE(config.has_variant("V", "M", "0.4"));
    EXPECT_EQ(config.calibration_records().size(), 1u);
    EXPECT_EQ(config.filament_colors().size(), 1u);
}

} // namespace
} // namespace Zintra
