#include "config/Config.hpp"

#include "ExceptionMessage.hpp"

#include <gtest/gtest.h>

#include <boost/nowide/fstream.hpp>

#include <cmath>
#include <filesystem>
#include <sstream>

using namespace Zintra;

namespace {

const t_config_enum_values support_styles{{"default", 0}, {"grid", 1}, {"tree_hybrid", 5}};

// A small definition table standing in for the print options.
const ConfigOptionDefTable &test_defs()
{
    static const ConfigOptionDefTable table = [] {
        ConfigOptionDefTable t;
        t.add("layer_height", coFloat).set_default_value(std::make_unique<ConfigOptionFloat>(0.2));
        t.add("nozzle_diameter", coFloat).set_default_value(std::make_unique<ConfigOptionFloat>(0.4));
        auto &lw = t.add("line_width", coFloatOrPercent);
        lw.ratio_over = "nozzle_diameter";
        lw.set_default_value(std::make_unique<ConfigOptionFloatOrPercent>(0., false));
        t.add("inner_wall_line_width", coFloatOrPercent).ratio_over = "nozzle_diameter";
        t.add("top_ratio", coPercent).ratio_over = "layer_height";
        t.add("plain_ratio", coPercent);
        auto &speed = t.add("inner_wall_speed", coFloat);
        speed.aliases = {"perimeter_feed_rate"};
        t.add("wall_loops", coInt).cli = "walls|w";
        t.add("spiral_mode", coBool);
        t.add("notes", coString);
        t.add("temperatures", coInts);
        t.add_nullable("filament_retraction", coFloats);
        auto &style = t.add("support_style", coEnum);
        style.enum_keys_map = &support_styles;
        style.set_default_value(std::make_unique<ConfigOptionEnumGeneric>(&support_styles, 1));
        t.add("support_type", coString);
        t.add("is_infill_first", coBool);
        t.add("wall_infill_order", coString);
        t.add("different_settings_to_system", coStrings);
        t.add("filament_settings_id", coStrings);
        auto &bools = t.add("enable_arc", coBools);
        bools.set_default_value(std::make_unique<ConfigOptionBools>(std::initializer_list<bool>{true}));
        t.add("both_widths", coFloat).shortcut = {"layer_height", "nozzle_diameter"};
        return t;
    }();
    return table;
}

class TestConfig : public DynamicConfig
{
public:
    const ConfigOptionDefTable *definitions() const override { return &test_defs(); }
    void translate_legacy_option(t_config_option_key &key, std::string &) override
    {
        if (key == "obsolete_key")
            key.clear();
    }
};

TEST(ConfigExceptions, MessagesAndFamily)
{
    EXPECT_STREQ(UnknownOptionException("abc").what(), "Unknown option exception: abc");
    EXPECT_STREQ(UnknownOptionException("").what(), "Unknown option exception: ");
    try {
        throw NoDefinitionException("k");
    } catch (const CriticalException &e) {
        EXPECT_STREQ(e.what(), "No definition exception: k");
    }
}

TEST(ConfigOptionDef, CreatesOptionsOfTheRightClass)
{
    ConfigOptionDef def;
    def.label         = "Style";
    def.type          = coEnum;
    def.enum_keys_map = &support_styles;
    auto empty        = def.create_empty_option();
    auto *generic     = dynamic_cast<ConfigOptionEnumGeneric *>(empty.get());
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(generic->value, 0);
    EXPECT_EQ(generic->keys_map, &support_styles);

    def.nullable = true;
    def.type     = coStrings;
    EXPECT_EQ(message_of([&] { def.create_empty_option(); }), "Unknown option type for nullable option Style");
    def.nullable = false;
    def.type     = coPoint3 + coVectorType;
    EXPECT_EQ(message_of([&] { def.create_default_option(); }), "Unknown option type for option Style");
    def.set_default_value(std::make_unique<ConfigOptionInts>(std::initializer_list<int>{1}));
    EXPECT_NE(def.create_default_option(), nullptr);

    ConfigOptionDef copy = test_defs().options.at("layer_height");
    EXPECT_EQ(copy.default_value->getFloat(), 0.2);
    EXPECT_NE(copy.default_value.get(), test_defs().find("layer_height")->default_value.get());
}

TEST(ConfigOptionDef, CliNamesAndOrdinals)
{
    ConfigOptionDef def;
    EXPECT_EQ(def.cli_args("export_3mf"), (std::vector<std::string>{"export-3mf"}));
    def.cli = "help|h";
    EXPECT_EQ(def.cli_args("help"), (std::vector<std::string>{"help", "h"}));
    def.cli = "a||b";
    EXPECT_EQ(def.cli_args("x"), (std::vector<std::string>{"a", "", "b"}));
    def.cli = "~~~noCLI";
    EXPECT_TRUE(def.cli_args("x").empty());

    ConfigOptionDefTable a, b;
    const uint64_t       first  = a.add("k", coInt).ordinal;
    const uint64_t       second = b.add("k", coInt).ordinal;
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(a.add("k", coFloat).ordinal, second + 1);
    EXPECT_EQ(a.by_ordinal.size(), 2u);
    EXPECT_EQ(escape_ampersand("a&b"), "a&&b");
}

TEST(DynamicConfig, CreationCopyAndComparison)
{
    DynamicConfig plain;
    EXPECT_EQ(plain.find_or_create_option("layer_height", false), nullptr);
    EXPECT_EQ(message_of([&] { plain.find_or_create_option("layer_height", true); }), "No definition exception: layer_height");

    TestConfig config;
    EXPECT_EQ(config.option("layer_height", true)->getFloat(), 0.2);
    EXPECT_EQ(config.option("unknown", true), nullptr);
    auto *style = dynamic_cast<ConfigOptionEnumGeneric *>(config.option("support_style", true));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->serialize(), "grid");

    TestConfig source;
    source.set_key_value("wall_loops", std::make_unique<ConfigOptionInt>(3));
    TestConfig target;
    EXPECT_EQ(message_of([&] { target.copy_listed_options(source, {"wall_loops", "nope"}); }), "Unknown option exception: nope");
    target.copy_listed_options(source, {"nope", "nozzle_diameter"}, true);
    EXPECT_EQ(target.opt_int("wall_loops"), 3);
    EXPECT_EQ(target.opt_float("nozzle_diameter"), 0.4);

    DynamicConfig a, b;
    a.set_key_value("x", std::make_unique<ConfigOptionInt>(1));
    b.set_key_value("y", std::make_unique<ConfigOptionInt>(2));
    EXPECT_TRUE(a.differing_keys(b).empty());
    b.set_key_value("x", std::make_unique<ConfigOptionInt>(5));
    EXPECT_EQ(a.differing_keys(b), (t_config_option_keys{"x"}));
    std::set<std::string> ignore{"x"};
    EXPECT_TRUE(a.equals(b, &ignore));
    EXPECT_FALSE(a.equals(b));
    EXPECT_TRUE(b.set_key_value("z", std::make_unique<ConfigOptionInt>(1)));
    EXPECT_FALSE(b.set_key_value("z", std::make_unique<ConfigOptionInt>(2)));
    DynamicConfig c = a;
    EXPECT_TRUE(c == a);
    c.set_key_value("extra", std::make_unique<ConfigOptionInt>(1));
    EXPECT_FALSE(c == a);
    DynamicConfig moved = std::move(c);
    EXPECT_EQ(moved.option_keys(), (t_config_option_keys{"extra", "x"}));
}

// A fixed group holding two options as members.
class TestStaticConfig : public StaticConfig
{
public:
    ConfigOptionFloat layer_height{1.};
    ConfigOptionInt   wall_loops{7};

    const ConfigOption *find_option(const t_config_option_key &key) const override
    {
        return key == "layer_height" ? static_cast<const ConfigOption *>(&layer_height)
             : key == "wall_loops"   ? &wall_loops
                                     : nullptr;
    }
    const ConfigOptionDefTable *definitions() const override { return &test_defs(); }
    ConfigOption *find_or_create_option(const t_config_option_key &key, bool) override
    {
        return const_cast<ConfigOption *>(find_option(key));
    }
};

TEST(StaticConfig, KeysAndDefaults)
{
    TestStaticConfig config;
    EXPECT_EQ(config.option_keys(), (t_config_option_keys{"layer_height", "wall_loops"}));
    config.reset_to_defaults();
    EXPECT_EQ(config.layer_height.value, 0.2);
    EXPECT_EQ(config.wall_loops.value, 7);
    ConfigSubstitutionContext context(SubstitutionRule::Reject);
    config.set_from_text("wall_loops", "3", context);
    EXPECT_EQ(config.wall_loops.value, 3);
}

TEST(DynamicConfig, AbsoluteValues)
{
    TestConfig config;
    config.set_key_value("inner_wall_line_width", std::make_unique<ConfigOptionFloatOrPercent>(0., false));
    config.set_key_value("line_width", std::make_unique<ConfigOptionFloatOrPercent>(0.45, false));
    EXPECT_DOUBLE_EQ(config.get_abs_value("inner_wall_line_width"), 0.45);
    config.set_key_value("inner_wall_line_width", std::make_unique<ConfigOptionFloatOrPercent>(50., true));
    config.set_key_value("nozzle_diameter", std::make_unique<ConfigOptionFloat>(0.4));
    EXPECT_DOUBLE_EQ(config.get_abs_value("inner_wall_line_width"), 0.2);
    config.set_key_value("layer_height", std::make_unique<ConfigOptionFloat>(0.2));
    config.set_key_value("top_ratio", std::make_unique<ConfigOptionPercent>(80.));
    config.set_key_value("plain_ratio", std::make_unique<ConfigOptionPercent>(80.));
    EXPECT_DOUBLE_EQ(config.get_abs_value("top_ratio"), 0.16);
    EXPECT_DOUBLE_EQ(config.get_abs_value("plain_ratio"), 0.8);
    EXPECT_DOUBLE_EQ(config.get_abs_value("inner_wall_line_width", 10.), 5.);
    EXPECT_EQ(message_of([&] { config.get_abs_value("missing"); }), "You can't define an option that need missing without defining it!");
    EXPECT_EQ(message_of([&] { config.get_abs_value("layer_height", 1.); }), "ConfigBase::get_abs_value(): opt_key is not of coFloatOrPercent");

    config.set_key_value("filament_retraction", std::make_unique<ConfigOptionFloatsNullable>(std::initializer_list<double>{1, 2}));
    config.null_nullables();
    EXPECT_EQ(config.option_to_text("filament_retraction"), "nil");
}

TEST(ConfigSetFromText, AliasesShortcutsLegacyAndSubstitution)
{
    TestConfig                config;
    ConfigSubstitutionContext context(SubstitutionRule::Reject);
    config.set_from_text("perimeter_feed_rate", "30", context);
    EXPECT_EQ(config.opt_float("inner_wall_speed"), 30.);
    config.set_from_text("both_widths", "0.3", context);
    EXPECT_EQ(config.opt_float("nozzle_diameter"), 0.3);
    EXPECT_EQ(config.find_option("both_widths"), nullptr);
    config.set_from_text("obsolete_key", "1", context);
    config.set_from_text("obsolete_key", "2", context);
    EXPECT_EQ(context.unrecognized_keys, (std::vector<std::string>{"obsolete_key"}));
    EXPECT_THROW(config.set_from_text("nobody_knows", "1", context), UnknownOptionException);
    EXPECT_EQ(message_of([&] { config.set_from_text("support_style", "bogus", context); }),
              "Invalid value provided for parameter support_style: bogus");

    ConfigSubstitutionContext report(SubstitutionRule::Report);
    config.set_from_text("support_style", "bogus", report);
    config.set_from_text("spiral_mode", " ON ", report);
    EXPECT_TRUE(config.opt_bool("spiral_mode"));
    config.set_from_text("enable_arc", "1,whatever", report);
    ASSERT_EQ(report.substitutions.size(), 3u);
    EXPECT_EQ(report.substitutions[0].old_text, "bogus");
    EXPECT_EQ(report.substitutions[0].new_value->getInt(), 1);
    EXPECT_EQ(config.option_to_text("enable_arc"), "1,1");

    config.set("notes", 5, true);
    EXPECT_EQ(config.opt_string("notes"), "5");
    config.set("notes", 0.1);
    EXPECT_EQ(config.opt_string("notes"), "0.1");
    EXPECT_EQ(message_of([&] { config.set("top_ratio", 5, true); }), "Configbase::set() - conversion from int not possible");
    EXPECT_EQ(message_of([&] { config.set("wall_loops", 0.5, true); }), "Configbase::set() - conversion from float not possible");
    EXPECT_EQ(message_of([&] { config.set("wall_loops", std::string("x"), true); }), "Conversion to a wrong type");
}

class TempDir
{
public:
    TempDir() : path(std::filesystem::temp_directory_path() / ("zintra_config_" + std::to_string(::getpid()) + "_" + std::to_string(counter++)))
    {
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string write(const std::string &name, const std::string &content) const
    {
        const std::string file = (path / name).string();
        boost::nowide::ofstream(file) << content;
        return file;
    }
    std::filesystem::path path;
    static inline int     counter = 0;
};

TEST(ConfigLoadJson, SettingsArraysAndDescriptiveMembers)
{
    TempDir     dir;
    const auto  file = dir.write("a.json", R"J({"Version": "1.2", "inherits": "base", "layer_height": "0.3",
        "temperatures": ["200", "210"], "different_settings_to_system": ["a;b", "c\"d"], "wall_loops": 3, "name": "x"})J");
    TestConfig  config;
    std::map<std::string, std::string> info;
    std::string error;
    ConfigSubstitutionContext          context(SubstitutionRule::Reject);
    EXPECT_EQ(config.load_from_json(file, context, false, info, error), 0);
    EXPECT_EQ(info.at("version"), "1.2");
    EXPECT_EQ(info.at("inherits"), "base");
    EXPECT_EQ(config.opt_float("layer_height"), 0.3);
    EXPECT_EQ(config.option_to_text("temperatures"), "200,210");
    EXPECT_EQ(static_cast<const ConfigOptionStrings *>(config.find_option("different_settings_to_system"))->values,
              (std::vector<std::string>{"a;b", "c\"d"}));
    EXPECT_EQ(config.find_option("wall_loops"), nullptr);

    TestConfig bad;
    const auto array_doc = dir.write("b.json", "[1, 2]");
    EXPECT_EQ(bad.load_from_json(array_doc, context, false, info, error), -1);
    EXPECT_EQ(error.rfind("std::exception: ", 0), 0u);
    EXPECT_EQ(bad.load_from_json(dir.write("c.json", "{"), context, false, info, error), -1);
    EXPECT_EQ(error.rfind("JsonParseError: ", 0), 0u);
    EXPECT_EQ(bad.load_from_json(dir.write("d.json", "null"), context, false, info, error), 0);
}

TEST(ConfigLoadJson, LegacySupportTypeInProjectSettings)
{
    TempDir    dir;
    const auto file = dir.write("p.json", R"J({"name": "project_settings", "support_type": "hybrid(auto)",
        "different_settings_to_system": ["wall_sequence", "x;wall_sequence;y"], "filament_settings_id": ["a", "b"]})J");
    TestConfig config;
    std::map<std::string, std::string> info;
    std::string                        error;
    config.load_from_json(file, SubstitutionRule::Reject, info, error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(config.option("support_style")->getInt(), 5);
    EXPECT_EQ(static_cast<const ConfigOptionStrings *>(config.find_option("different_settings_to_system"))->values,
              (std::vector<std::string>{"support_type;support_style", "x;y"}));
}

TEST(ConfigLoadText, TrailingBlockAndCommentedIni)
{
    TestConfig                config;
    ConfigSubstitutionContext context(SubstitutionRule::Reject);
    const char *text = "; first = line ignored\nG1 X0\n; layer_height = 0.25\n\nN12 ; wall_loops = 4\n; ab = toolong\n"
                       "; nozzle_diameter = 0.6\r\n";
    EXPECT_EQ(ConfigBase::read_gcode_config_block(config, text, context), 1u);
    EXPECT_EQ(config.opt_float("nozzle_diameter"), 0.6);
    EXPECT_EQ(config.find_option("wall_loops"), nullptr);
    EXPECT_EQ(ConfigBase::read_gcode_config_block(config, "x\n; layer_height = 0.25\n; CONFIG_BLOCK_END\n", context), 0u);
    EXPECT_EQ(ConfigBase::read_gcode_config_block(config, nullptr, context), 0u);
    EXPECT_EQ(ConfigBase::read_gcode_config_block(config, "G1\nN5 ; layer_height = 0.35\n; wall_loops = 4", context), 2u);
    EXPECT_EQ(config.opt_float("layer_height"), 0.35);
    // Line numbers of any length are removed without exhausting the stack.
    const std::string long_numbers = "G1\nN" + std::string(200000, '7') + "; layer_height = 0.3\nN1" +
                                     std::string(200000, ' ') + "; wall_loops = 5\n";
    EXPECT_EQ(ConfigBase::read_gcode_config_block(config, long_numbers.c_str(), context), 2u);
    EXPECT_EQ(config.opt_float("layer_height"), 0.3);
    EXPECT_EQ(config.opt_int("wall_loops"), 5);

    TestConfig ini;
    ini.load_commented_ini_text("; generated by TOLVAR-Slicer\r\n; layer_height = 0.15\r\n\r\n;  wall_loops = 2\r\n", SubstitutionRule::Reject);
    EXPECT_EQ(ini.opt_float("layer_height"), 0.15);
    EXPECT_EQ(ini.opt_int("wall_loops"), 2);

    TestConfig sectioned;
    sectioned.load_ini_text("[section]\nlayer_height = 0.1\n", SubstitutionRule::Reject);
    EXPECT_EQ(sectioned.find_option("layer_height"), nullptr);
}

TEST(ConfigLoadText, GcodeFile)
{
    TempDir     dir;
    std::string content = "G28\nN1 ; generated by TOLVAR-Slicer 2.2\nG1 X1\n; CONFIG_BLOCK_START\n; layer_height = 0.3\n;x=1\n; unknown = 1\n";
    for (int i = 0; i < 79; ++i)
        content += "; wall_loops = " + std::to_string(i) + "\n";
    content += "; CONFIG_BLOCK_END\n";
    TestConfig config;
    EXPECT_NO_THROW(config.load(dir.write("a.GCODE", content), SubstitutionRule::Reject));
    EXPECT_EQ(config.opt_float("layer_height"), 0.3);
    EXPECT_EQ(config.opt_int("wall_loops"), 78);

    TestConfig  few;
    std::string short_block = "; KivoSlicer\n; CONFIG_BLOCK_START\n; layer_height = 0.3\n; CONFIG_BLOCK_END\n";
    const auto  file        = dir.write("b.gcode", short_block);
    EXPECT_EQ(message_of([&] { few.load_from_gcode_file(file, SubstitutionRule::Reject); }),
              "Suspiciously low number of configuration values extracted from " + file + ": 1");
    EXPECT_EQ(message_of([&] { few.load_from_gcode_file(dir.write("c.gcode", "G1\n"), SubstitutionRule::Reject); }),
              "Not a gcode file generated by Kivo Slicer.");
    EXPECT_TRUE(few.load(dir.write("d.ini", "layer_height = 1\n"), SubstitutionRule::Reject).empty());

    TestConfig ini;
    const auto ini_file = dir.write("e.ini", "layer_height = 0.12\nsupport_style = bogus\n");
    EXPECT_EQ(message_of([&] { ini.load_ini_file(ini_file, SubstitutionRule::Reject); }),
              "Failed loading configuration file \"" + ini_file + "\": Invalid value provided for parameter support_style: bogus");
}

TEST(ConfigCommandLine, ReadsOptionsAndExtras)
{
    TestConfig               config;
    std::vector<std::string> extra, seen;
    const char *argv[] = {"prog", "model.stl", "--layer-height=0.3", "-w", "5", "--temperatures", "200",
                          "--temperatures=210", "--spiral-mode", "--notes", "-a\\n", "--", "--walls"};
    EXPECT_TRUE(config.read_command_line(int(std::size(argv)), argv, extra, &seen));
    EXPECT_EQ(extra, (std::vector<std::string>{"model.stl", "--walls"}));
    EXPECT_EQ(config.opt_float("layer_height"), 0.3);
    EXPECT_EQ(config.opt_int("wall_loops"), 5);
    EXPECT_EQ(config.option_to_text("temperatures"), "200,210");
    EXPECT_TRUE(config.opt_bool("spiral_mode"));
    EXPECT_EQ(config.opt_string("notes"), "-a\\n");
    EXPECT_EQ(seen, (std::vector<std::string>{"layer_height", "wall_loops", "temperatures", "spiral_mode", "notes"}));

    const char *bad[]  = {"prog", "-"};
    const char *need[] = {"prog", "--layer-height="};
    const char *inv[]  = {"prog", "--wall-loops", "x"};
    EXPECT_FALSE(config.read_command_line(2, bad, extra));
    EXPECT_FALSE(config.read_command_line(2, need, extra));
    EXPECT_FALSE(config.read_command_line(3, inv, extra));
}

TEST(ConfigCommandLine, HelpLayout)
{
    ConfigOptionDefTable table;
    auto &a = table.add("abc", coFloat);
    a.tooltip = "Short help.";
    a.sidetext = "mm";
    a.set_default_value(std::make_unique<ConfigOptionFloat>(0.2));
    auto &b = table.add("a_very_long_option_name", coInt);
    b.category = "Group";
    b.tooltip  = "Text";
    std::ostringstream out;
    table.write_cli_help(out, true, [](const ConfigOptionDef &) { return true; });
    EXPECT_EQ(out.str(), "Misc options:\n"
                         " --abc               Short help. (mm, default: 0.2)\n"
                         "Group:\n"
                         " --a-very-long-option-name\n"
                         "                     Text\n");
}

} // namespace
