#include "config/AppConfig.hpp"

#include "AppConfigTestSupport.hpp"
#include "platform/Exception.hpp"
#include "platform/AppVersion.hpp"
#include "platform/FileContents.hpp"
#include "platform/ProcessInfo.hpp"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <thread>

namespace Zintra {
namespace {

namespace fs = boost::filesystem;
using nlohmann::json;
using test::AppConfigTest;
using test::LogCapture;

using AppConfigStore = AppConfigTest;
using AppConfigFile  = AppConfigTest;

// The JSON part of a settings file.
json document_of(const std::string &content) { return json::parse(content.substr(0, content.rfind('}') + 1)); }

TEST_F(AppConfigStore, GenericAccess)
{
    AppConfig config;
    std::string out = "stale";
    EXPECT_FALSE(config.find_value("app", "missing", out));
    EXPECT_EQ(out, "");
    EXPECT_EQ(config.get_value("nosection", "key"), "");

    config.set("recent", "folder", "/a");
    EXPECT_TRUE(config.dirty());
    EXPECT_TRUE(config.find_value("recent", "folder", out));
    EXPECT_EQ(out, "/a");

    AppConfig same;
    same.set("key", "");
    EXPECT_FALSE(same.dirty()) << "an absent key set to the empty text";
    EXPECT_TRUE(same.find_value("app", "key", out));
    same.set("key", "");
    EXPECT_FALSE(same.dirty());
    same.set_bool("flag", false);
    EXPECT_EQ(same.get("flag"), "false");
    EXPECT_TRUE(same.dirty());

    AppConfig quiet;
    quiet.set_section("sec", {{"a", "1"}});
    quiet.erase_key("sec", "a");
    quiet.erase_key("nosection", "a");
    EXPECT_FALSE(quiet.dirty());
    EXPECT_TRUE(quiet.has_section("sec"));
}

TEST_F(AppConfigStore, GetBool)
{
    AppConfig config;
    config.set("presets", "shared", "false");
    config.set("app", "shared", "1");
    config.set("presets", "yes", "true");
    config.set("app", "word", "true");
    config.set("app", "upper", "TRUE");
    EXPECT_TRUE(config.get_bool("presets", "shared")) << "\"1\" in app counts for every section";
    EXPECT_TRUE(config.get_bool("presets", "yes"));
    EXPECT_TRUE(config.get_bool("word"));
    EXPECT_TRUE(config.get_bool("shared"));
    EXPECT_FALSE(config.get_bool("upper"));
    EXPECT_FALSE(config.get_bool("presets", "word")) << "\"true\" counts only in its own section";
    EXPECT_FALSE(config.get_bool("missing"));
}

TEST_F(AppConfigFile, PathsFollowModeAndOverride)
{
    AppConfig editor;
    EXPECT_EQ(editor.settings_file_path(), settings_path());
    EXPECT_FALSE(editor.file_exists());
    editor.set_load_path_override(m_data.file("other.conf"));
    EXPECT_EQ(editor.load_source_path(), m_data.file("other.conf"));
    EXPECT_EQ(editor.settings_file_path(), settings_path());

    AppConfig viewer(AppConfig::Mode::gcode_viewer);
    EXPECT_EQ(viewer.settings_file_path(), m_data.file("KivoSlicerGcodeViewer.conf"));
    viewer.save();
    EXPECT_TRUE(viewer.file_exists());
    EXPECT_FALSE(editor.file_exists());
    EXPECT_EQ(document_of(read(viewer.settings_file_path()))["header"], std::string("KivoSlicer G-code Viewer ") + app_version);
}

TEST_F(AppConfigFile, SavedFileLayout)
{
    AppConfig config;
    config.set("app", "flag", "true");
    config.set("app", "number", "1");
    config.set("app", "name", "Ünïcode");
    config.set_section("empty", {});
    config.set_section("filaments", {});
    config.set_section("", {{"a", "b"}});
    config.set("presets", "machine", "M1");
    config.set_variant("V", "NoVariants", "0.4", true);
    config.set_variant("V", "NoVariants", "0.4", false);
    config.set_variant("W", "Model", "0.4", true);
    config.set_variant("W", "Model", "0 6", true);
    config.set_filament_colors({"#FFFFFF"});
    config.save();
    EXPECT_FALSE(config.dirty());

    const std::string content = read(settings_path());
    const std::size_t end     = content.rfind('}');
    const std::string text    = content.substr(0, end + 1);
    EXPECT_EQ(text, document_of(content).dump(4)) << "4-blank indentation, keys in byte order";
    EXPECT_NE(text.find("Ünïcode"), std::string::npos) << "non-ASCII text is not escaped";

    const std::string json_only = m_data.write("json-only", text);
    std::string       md5;
    file_md5_hex(json_only, md5);
    EXPECT_EQ(content.substr(end + 1), "\n# MD5 checksum " + md5 + "\n");

    const json document = document_of(content);
    EXPECT_EQ(document["header"], app_name_and_version());
    EXPECT_EQ(document["app"]["flag"], true);
    EXPECT_EQ(document["app"]["number"], "1");
    EXPECT_EQ(document["app"]["filament_colors"], json({"#FFFFFF"}));
    EXPECT_FALSE(document["app"].contains("filament_presets"));
    EXPECT_FALSE(document.contains("empty"));
    EXPECT_FALSE(document.contains(""));
    EXPECT_TRUE(document["filaments"].is_null());
    EXPECT_EQ(document["presets"], json({{"machine", "M1"}, {"filaments", nullptr}}));
    EXPECT_EQ(document["models"], json::parse(R"([{"vendor": "W", "model": "Model", "nozzle_diameter": "\"0 6\";0.4"}])"));
    EXPECT_FALSE(document.contains("calis"));
    EXPECT_FALSE(document.contains("kivo_presets"));
}

TEST_F(AppConfigFile, SaveAndLoadKeepTheStore)
{
    AppConfig config;
    config.set("app", "flag", "false");
    config.set("app", "one", "1");
    config.set("recent", "settings_folder", "/home/u/settings");
    config.set("filaments", "PLA", "whatever");
    config.set("filaments", "PETG", "true");
    config.set("presets", "filament", "A");
    config.set("presets", "filament_03", "C");
    config.set("presets", "filament_07", "D");
    config.set("presets", "filament_colors", "#000000");
    config.set("presets", "machine", "Printer");
    config.set_variant("Vendor", "Model", "0.4", true);
    config.set_variant("Vendor", "Model", "0.6", true);
    config.set_filament_presets({"A", "C"});
    config.set_filament_colors({"#111111", "#222222"});
    PrinterCalibrationRecord record;
    record.dev_id     = "dev1";
    record.flow_ratio = 0.95f;
    record.presets    = {{1, 0.4f, "GFA00", "S1", "name 1"}};
    record.cache_flow_rate_calibration_type = 2;
    config.store_calibration_record(record, true);
    config.set_json_entry("Printer A", "curr_bed_type", "2");
    config.save();

    AppConfig loaded;
    ASSERT_EQ(loaded.load(), "");
    EXPECT_FALSE(loaded.dirty());
    EXPECT_EQ(loaded.get("flag"), "false");
    EXPECT_EQ(loaded.get("one"), "1");
    EXPECT_EQ(loaded.get_value("recent", "settings_folder"), "/home/u/settings");
    EXPECT_EQ(loaded.get_value("filaments", "PLA"), "true");
    EXPECT_EQ(loaded.get_value("filaments", "PETG"), "true");
    EXPECT_EQ(loaded.get_value("presets", "filament"), "A");
    EXPECT_EQ(loaded.get_value("presets", "filament_01"), "C") << "slots come back without gaps";
    EXPECT_EQ(loaded.get_value("presets", "filament_02"), "D");
    std::string out;
    EXPECT_FALSE(loaded.find_value("presets", "filament_03", out));
    EXPECT_EQ(loaded.get_value("presets", "filament_colors"), "#000000");
    EXPECT_EQ(loaded.get_value("presets", "machine"), "Printer");
    EXPECT_EQ(loaded.vendors(), config.vendors());
    EXPECT_EQ(loaded.filament_presets(), config.filament_presets());
    EXPECT_EQ(loaded.filament_colors(), config.filament_colors());
    ASSERT_EQ(loaded.calibration_records().size(), 1u);
    const PrinterCalibrationRecord &back = loaded.calibration_records()[0];
    EXPECT_EQ(back.dev_id, "dev1");
    EXPECT_TRUE(back.cali_finished);
    EXPECT_EQ(back.flow_ratio, 0.95f);
    EXPECT_EQ(back.cache_flow_rate_calibration_type, 2);
    ASSERT_EQ(back.presets.size(), 1u);
    EXPECT_EQ(back.presets[0].nozzle_diameter, 0.4f);
    EXPECT_EQ(back.presets[0].name, "name 1");
    EXPECT_EQ(loaded.get_json_entry("Printer A", "curr_bed_type"), "2");
    EXPECT_EQ(loaded.get_json_entry("Printer A", "machine"), "Printer A");

    // Saving the loaded store writes the same slot array in the same order.
    loaded.save();
    EXPECT_EQ(document_of(read(settings_path()))["presets"]["filaments"], json({"A", "C", "D"}));
}

TEST_F(AppConfigFile, RecordWithoutFlowRatioRoundTrips)
{
    AppConfig config;
    PrinterCalibrationRecord record;
    record.dev_id        = "dev";
    record.cali_finished = false;
    config.store_calibration_record(record, true);
    config.save();
    EXPECT_FALSE(document_of(read(settings_path()))["calis"][0].contains("flow_ratio"));

    AppConfig loaded;
    ASSERT_EQ(loaded.load(), "");
    ASSERT_EQ(loaded.calibration_records().size(), 1u);
    EXPECT_FALSE(loaded.calibration_records()[0].flow_ratio.has_value());
    EXPECT_FALSE(loaded.calibration_records()[0].cali_finished);
}

TEST_F(AppConfigFile, FilesAreOwnerOnlyAndTheTemporaryFileIsGone)
{
    AppConfig config;
    config.set("app", "token", "secret");
    config.save();
    config.save();
    const auto owner_only = fs::owner_read | fs::owner_write;
    EXPECT_EQ(fs::status(settings_path()).permissions(), owner_only);
    EXPECT_EQ(fs::status(settings_path() + ".bak").permissions(), owner_only);
    EXPECT_EQ(read(settings_path()), read(settings_path() + ".bak"));
    EXPECT_FALSE(fs::exists(settings_path() + "." + std::to_string(current_process_id())));
}

TEST_F(AppConfigFile, SaveFromWorkerThreadIsRefused)
{
    AppConfig   config;
    config.set("key", "value");
    std::string message;
    std::thread([&] {
        try {
            config.save();
        } catch (const CriticalException &e) {
            message = e.what();
        }
    }).join();
    EXPECT_EQ(message, "Calling AppConfig::save() from a worker thread!");
    EXPECT_TRUE(config.dirty());
    EXPECT_TRUE(fs::is_empty(m_data.path()));
}

TEST_F(AppConfigFile, FailedWriteKeepsTheSettingsFile)
{
    AppConfig config;
    config.set("app", "key", "old");
    config.save();
    const std::string before = read(settings_path());

    // A folder in the temporary file's place makes writing it fail.
    fs::create_directory(settings_path() + "." + std::to_string(current_process_id()));
    config.set("app", "key", "new");
    config.save();
    EXPECT_EQ(read(settings_path()), before);
    EXPECT_EQ(read(settings_path() + ".bak"), before);
    EXPECT_TRUE(config.dirty()) << "nothing was saved";
}

TEST_F(AppConfigFile, WrongOrMissingChecksumStillLoads)
{
    AppConfig config;
    config.set("app", "key", "value");
    config.save();
    const std::string content = read(settings_path());
    const std::string text    = content.substr(0, content.rfind('}') + 1);

    for (const std::string &tampered : {text, text + "\n", text + "\n# MD5 checksum 00\n"}) {
        m_data.write("TOLVAR-Slicer.conf", tampered);
        LogCapture log;
        AppConfig  loaded;
        EXPECT_EQ(loaded.load(), "");
        EXPECT_EQ(loaded.get("key"), "value");
        EXPECT_NE(log.text().find("[info] The configuration file " + settings_path() + " has a wrong MD5 checksum"), std::string::npos);
    }
    LogCapture log;
    m_data.write("TOLVAR-Slicer.conf", content);
    EXPECT_EQ(AppConfig().load(), "");
    EXPECT_EQ(log.text().find("wrong MD5"), std::string::npos);
}

TEST_F(AppConfigFile, CutOffFileIsRestoredFromTheBackup)
{
    AppConfig config;
    config.set("app", "key", "saved");
    config.save();
    const std::string good = read(settings_path());
    m_data.write("TOLVAR-Slicer.conf", good.substr(0, good.size() / 2));

    LogCapture log;
    AppConfig  loaded;
    EXPECT_EQ(loaded.load(), "");
    EXPECT_EQ(loaded.get("key"), "saved");
    EXPECT_EQ(read(settings_path()), good);
    EXPECT_NE(log.text().find("It has been succesfully restored from the backup"), std::string::npos);
}

TEST_F(AppConfigFile, CorruptFileWithoutUsableBackup)
{
    // The cut-off text ends inside a stored secret, which no message repeats.
    const std::string cut = R"({"app": {"key": "kept", "token": "s3cr3t}t0ken)";
    m_data.write("TOLVAR-Slicer.conf", cut);
    {
        LogCapture  log;
        AppConfig   config;
        config.set("app", "key", "before");
        const std::string error = config.load();
        EXPECT_NE(error.find("parse error"), std::string::npos) << error;
        EXPECT_EQ(error.find("s3cr3t"), std::string::npos) << error;
        EXPECT_EQ(log.text().find("s3cr3t"), std::string::npos);
        EXPECT_NE(log.text().find("[info] Failed to parse configuration file \"" + settings_path() + "\""), std::string::npos);
        EXPECT_EQ(config.get("key"), "before");
    }
    // A backup whose checksum does not match is deleted.
    m_data.write("TOLVAR-Slicer.conf.bak", "{\"app\": {}}\n# MD5 checksum 0123\n");
    {
        LogCapture log;
        EXPECT_NE(AppConfig().load(), "");
        EXPECT_FALSE(fs::exists(settings_path() + ".bak"));
        EXPECT_NE(log.text().find("[error] Both \"" + settings_path() + "\" and \"" + settings_path() + ".bak\" are corrupted."),
                  std::string::npos);
    }
    // So does a document nested deeper than any settings file: it is refused
    // before its values are copied, which recurses once per level.
    m_data.write("TOLVAR-Slicer.conf", R"({"kivo_presets": [{"machine": "m", "x": )" + std::string(100000, '[') +
                                           std::string(100000, ']') + "}]}");
    EXPECT_NE(AppConfig().load().find("nested"), std::string::npos);
    // Content without any "}" and an empty file take the same road.
    for (const char *content : {"", "no json here"}) {
        m_data.write("TOLVAR-Slicer.conf", content);
        EXPECT_NE(AppConfig().load(), "") << content;
    }
}

TEST_F(AppConfigFile, WrongTypesStopTheWalk)
{
    m_data.write("TOLVAR-Slicer.conf", R"({"app": {"a": "1"}, "calis": [{"dev_id": "d", "presets": [{"nozzle_diameter": 0.4,
        "filament_id": "f", "setting_id": "s", "name": "n"}]}], "recent": {"b": "2"}})");
    AppConfig config;
    LogCapture log;
    const std::string error = config.load();
    EXPECT_NE(error, "");
    EXPECT_NE(log.text().find("[info] parse app config \"" + settings_path() + "\", error: " + error), std::string::npos);
    EXPECT_EQ(config.get("a"), "1") << "what was read before the failure stays";
    EXPECT_FALSE(config.has_section("recent"));
    EXPECT_FALSE(config.dirty());
    EXPECT_EQ(config.get("use_perspective_camera"), "") << "no defaults after a failed walk";

    for (const char *content : {R"({"presets": {"machine": 3}})", R"({"app": {"filament_colors": "#FFF"}})",
                                R"({"models": [{"vendor": "V"}]})", R"({"filaments": [1]})"}) {
        m_data.write("TOLVAR-Slicer.conf", content);
        EXPECT_NE(AppConfig().load(), "") << content;
    }
}

TEST_F(AppConfigFile, LoadWalksMembers)
{
    m_data.write("TOLVAR-Slicer.conf", R"({"header": "x", "app": {"n": 5, "s": "t", "b": true, "version": "01.09.05.51",
        "filament_presets": ["P1", "P2"]},
        "presets": {"filaments": ["a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"], "machine": "M"},
        "models": [{"vendor": "V", "model": "M", "nozzle_diameter": "0.4;\"0.6\""},
                   {"vendor": "Bad", "model": "X", "nozzle_diameter": "\"open"}],
        "calis": [{"dev_id": "d", "cali_finished": 0}],
        "kivo_presets": [{"machine": "P", "k": "1"}, {"machine": "P", "k": "2"}],
        "extras": {"physical_printer": "PP"}})");
    LogCapture log;
    AppConfig  config;
    config.set("recent", "kept", "yes");
    ASSERT_EQ(config.load(), "");
    EXPECT_EQ(config.get("toolkit_size"), "100") << "the number was dropped, then the default applied";
    EXPECT_NE(log.text().find("[trace] load config warning..."), std::string::npos);
    EXPECT_EQ(config.get("s"), "t");
    EXPECT_EQ(config.get("b"), "true");
    std::string out;
    EXPECT_FALSE(config.find_value("app", "header", out));
    EXPECT_EQ(config.filament_presets(), (std::vector<std::string>{"P1", "P2"}));
    EXPECT_EQ(config.get_value("presets", "filament_09"), "j");
    EXPECT_EQ(config.get_value("presets", "filament_10"), "k");
    EXPECT_EQ(config.get_value("presets", "physical_printer"), "PP");
    EXPECT_FALSE(config.has_section("extras"));
    EXPECT_EQ(config.get_value("recent", "kept"), "yes");
    EXPECT_TRUE(config.has_variant("V", "M", "0.6"));
    EXPECT_EQ(config.vendors().count("Bad"), 1u);
    EXPECT_TRUE(config.vendors().at("Bad").empty()) << "a list that does not split adds no model";
    ASSERT_EQ(config.calibration_records().size(), 1u);
    EXPECT_FALSE(config.calibration_records()[0].cali_finished);
    EXPECT_EQ(config.get_json_entry("P", "k"), "2");
    ASSERT_TRUE(config.loaded_version().has_value());
    EXPECT_EQ(config.loaded_version()->to_string(), "1.9.5.51");
}

TEST_F(AppConfigFile, ViewerKeepsLegacyExtras)
{
    m_data.write("KivoSlicerGcodeViewer.conf", R"({"extras": {"physical_printer": "PP"}})");
    AppConfig config(AppConfig::Mode::gcode_viewer);
    ASSERT_EQ(config.load(), "");
    EXPECT_EQ(config.get_value("extras", "physical_printer"), "PP");
    EXPECT_FALSE(config.loaded_version().has_value());
}

TEST_F(AppConfigFile, OverrideIsReadButNeverWritten)
{
    const std::string other = m_data.write("elsewhere.conf", R"({"app": {"key": "other"}})");
    AppConfig config;
    config.set_load_path_override(other);
    ASSERT_EQ(config.load(), "");
    EXPECT_EQ(config.get("key"), "other");
    config.set("key", "changed");
    config.save();
    EXPECT_EQ(document_of(read(settings_path()))["app"]["key"], "changed");
    EXPECT_EQ(read(other), R"({"app": {"key": "other"}})");
}

} // namespace
} // namespace Zintra
