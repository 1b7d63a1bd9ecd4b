#include "config/Config.hpp"

#include "ExceptionMessage.hpp"
#include "helpers/TempFolder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

using namespace Zintra;

namespace {

const ConfigOptionDefTable &writer_defs()
{
    static const ConfigOptionDefTable table = [] {
        ConfigOptionDefTable t;
        t.add("layer_height", coFloat);
        t.add("machine_start_gcode", coString);
        t.add("bed_custom_texture", coString);
        t.add("post_process", coStrings);
        t.add_nullable("filament_retraction_length", coFloats);
        t.add_nullable("filament_flow_ratio", coPercents);
        t.add("temperatures", coInts);
        t.add("printable_area", coPoints);
        t.add("print_host", coString);
        t.add("printhost_apikey", coString);
        t.add("printhost_password", coString);
        t.add("printhost_user", coString);
        return t;
    }();
    return table;
}

class WriterConfig : public DynamicConfig
{
public:
    const ConfigOptionDefTable *definitions() const override { return &writer_defs(); }
};

std::string read_all(const std::string &file)
{
    std::ifstream     in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

WriterConfig sample_config()
{
    WriterConfig              config;
    ConfigSubstitutionContext context(SubstitutionRule::Reject);
    config.set_from_text("layer_height", "1234567", context);
    config.set_from_text("machine_start_gcode", "G28\\nG1 Z5", context);
    config.set_from_text("post_process", "", context);
    config.set_from_text("filament_retraction_length", "0.4,nil", context);
    config.set_from_text("filament_flow_ratio", "nil,50%", context);
    config.set_from_text("printable_area", "0x0,200x0", context);
    return config;
}

TEST(ConfigWriters, IniFormAndReadBack)
{
    test::TempFolder folder;
    const std::string file   = folder.file("config.ini");
    const WriterConfig config = sample_config();
    config.save(file);
    EXPECT_EQ(read_all(file), "# TOLVAR-Slicer 2.2.7\n"
                              "filament_flow_ratio = nil,50%\n"
                              "filament_retraction_length = 0.4,nil\n"
                              "layer_height = 1.23457e+06\n"
                              "machine_start_gcode = G28\\nG1 Z5\n"
                              "post_process = \n"
                              "printable_area = 0x0,200x0\n");

    WriterConfig back;
    back.load_ini_file(file, SubstitutionRule::Reject);
    EXPECT_EQ(back.opt_string("machine_start_gcode"), "G28\nG1 Z5");
    EXPECT_EQ(back.opt_float("layer_height"), 1234570.);
    EXPECT_EQ(back.option_to_text("filament_retraction_length"), "0.4,nil");
}

TEST(ConfigWriters, FailuresKeepThePreviousFile)
{
    test::TempFolder  folder;
    const std::string file = folder.write("config.ini", "old");
    WriterConfig      config;
    config.set_key_value("temperatures", std::make_unique<ConfigOptionInts>(std::initializer_list<int>{200, nil_int}));
    EXPECT_EQ(message_of([&] { config.save(file); }), "Serializing NaN");
    EXPECT_EQ(read_all(file), "old");

    WriterConfig not_utf8;
    not_utf8.set_key_value("machine_start_gcode", std::make_unique<ConfigOptionString>("\xff\xfe"));
    EXPECT_ANY_THROW(not_utf8.save_to_json(file, "n", "User", "1.0"));
    EXPECT_EQ(read_all(file), "old");

    EXPECT_THROW(sample_config().save(folder.file("missing/folder/config.ini")), FileIOError);
    EXPECT_EQ(std::distance(boost::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(ConfigWriters, JsonFormAndTheBackslashRules)
{
    test::TempFolder folder;
    const std::string file   = folder.file("preset.json");
    WriterConfig      config = sample_config();
    // A folder starting with "n" after a backslash: the raw JSON form reads
    // back through the string unescaping, the escaped texture path survives.
    config.set_key_value("print_host", std::make_unique<ConfigOptionString>("C:\\new"));
    config.set_key_value("bed_custom_texture", std::make_unique<ConfigOptionString>("C:\\new\\bed.png"));
    config.save_to_json(file, "My preset", "User", "2.2.7.0");

    const std::string text = read_all(file);
    EXPECT_EQ(text, "{\n"
                    "    \"bed_custom_texture\": \"C:\\\\\\\\new\\\\\\\\bed.png\",\n"
                    "    \"filament_flow_ratio\": [\n        \"nil\",\n        \"50%\"\n    ],\n"
                    "    \"filament_retraction_length\": [\n        \"0.4\",\n        \"nil\"\n    ],\n"
                    "    \"from\": \"User\",\n"
                    "    \"layer_height\": \"1.23457e+06\",\n"
                    "    \"machine_start_gcode\": \"G28\\nG1 Z5\",\n"
                    "    \"name\": \"My preset\",\n"
                    "    \"post_process\": [],\n"
                    "    \"print_host\": \"C:\\\\new\",\n"
                    "    \"printable_area\": [\n        \"0x0\",\n        \"200x0\"\n    ],\n"
                    "    \"version\": \"2.2.7.0\"\n"
                    "}\n");

    WriterConfig                       back;
    std::map<std::string, std::string> info;
    std::string                        reason;
    back.load_from_json(file, SubstitutionRule::Reject, info, reason);
    EXPECT_EQ(back.opt_string("machine_start_gcode"), "G28\nG1 Z5");
    EXPECT_EQ(back.opt_string("print_host"), "C:\new");
    EXPECT_EQ(back.opt_string("bed_custom_texture"), "C:\\new\\bed.png");
    EXPECT_EQ(info.at("name"), "My preset");

    config.save_to_json(file, "n", "User", "1", "1");
    EXPECT_NE(read_all(file).find("\"is_custom_defined\": \"1\""), std::string::npos);
}

TEST(ConfigWriters, EnvironmentLeavesSecretsOut)
{
    WriterConfig config = sample_config();
    config.set_key_value("print_host", std::make_unique<ConfigOptionString>("https://me:pw@octopi.local:5000/api?x=1"));
    config.set_key_value("printhost_apikey", std::make_unique<ConfigOptionString>("K3Y"));
    config.set_key_value("printhost_password", std::make_unique<ConfigOptionString>("pw"));
    config.set_key_value("printhost_user", std::make_unique<ConfigOptionString>("me"));

    std::map<std::string, std::string> env{{"ZINTRA_LAYER_HEIGHT", "old"}, {"PATH", "/bin"}};
    config.export_to_environment(env);
    EXPECT_EQ(env.at("ZINTRA_LAYER_HEIGHT"), "1.23457e+06");
    EXPECT_EQ(env.at("ZINTRA_MACHINE_START_GCODE"), "G28\\nG1 Z5");
    EXPECT_EQ(env.at("ZINTRA_PRINT_HOST"), "https://octopi.local:5000/api?x=1");
    EXPECT_EQ(env.at("ZINTRA_PRINTHOST_USER"), "me");
    EXPECT_EQ(env.at("PATH"), "/bin");
    EXPECT_EQ(env.count("ZINTRA_PRINTHOST_APIKEY"), 0u);
    EXPECT_EQ(env.count("ZINTRA_PRINTHOST_PASSWORD"), 0u);

    config.set_key_value("printhost_user", std::make_unique<ConfigOptionString>("\xff"));
    std::map<std::string, std::string> fresh;
    config.export_to_environment(fresh);
    EXPECT_EQ(fresh.count("ZINTRA_PRINTHOST_USER"), 0u);
    EXPECT_EQ(fresh.count("ZINTRA_LAYER_HEIGHT"), 1u);

    for (const auto &[url, expected] : std::vector<std::pair<std::string, std::string>>{
             {"user:pw@10.0.0.2", "10.0.0.2"},
             {"http://host/path@x", "http://host/path@x"},
             {"http://host", "http://host"},
             {"", ""}}) {
        config.set_key_value("print_host", std::make_unique<ConfigOptionString>(url));
        config.export_to_environment(env);
        EXPECT_EQ(env.at("ZINTRA_PRINT_HOST"), expected) << url;
    }
}

} // namespace
