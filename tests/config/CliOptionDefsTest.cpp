#include "config/CliOptionDefs.hpp"

#include <gtest/gtest.h>

#include <sstream>

using namespace Zintra;

namespace {

TEST(CliOptionDefs, RowsNamesAndDefaults)
{
    const ConfigOptionDef *help = cli_action_table().find("help");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->cli_args("help"), (std::vector<std::string>{"help", "h"}));
    for (const char *key : {"slice", "uptodate", "mtcpp", "mstpp"})
        EXPECT_EQ(cli_action_table().find(key)->cli, key);
    EXPECT_EQ(cli_action_table().find("export_3mf")->cli_args("export_3mf"), std::vector<std::string>{"export-3mf"});
    EXPECT_EQ(cli_action_table().options.size(), 17u);
    EXPECT_EQ(cli_transform_table().options.size(), 10u);
    EXPECT_EQ(cli_misc_table().options.size(), 24u);

    EXPECT_EQ(cli_misc_table().find("datadir")->default_value, nullptr);
    EXPECT_EQ(cli_misc_table().find("downward_check")->type, coBool);
    EXPECT_EQ(cli_action_table().find("downward_check"), nullptr);
    const ConfigOptionDef *debug = cli_misc_table().find("debug");
    EXPECT_EQ(debug->min, 0);
    EXPECT_EQ(debug->max, INT_MAX);
    EXPECT_EQ(debug->tooltip.back(), '\n');

    const std::vector<std::pair<const ConfigOptionDefTable *, std::pair<const char *, const char *>>> defaults{
        {&cli_action_table(), {"normative_check", "1"}},   {&cli_misc_table(), {"allow_multicolor_oneplate", "1"}},
        {&cli_misc_table(), {"allow_rotations", "1"}},     {&cli_action_table(), {"mtcpp", "1000000"}},
        {&cli_action_table(), {"mstpp", "300"}},           {&cli_misc_table(), {"debug", "1"}},
        {&cli_transform_table(), {"repetitions", "1"}},    {&cli_transform_table(), {"scale", "1"}},
        {&cli_action_table(), {"load_slicedata", "cached_data"}}, {&cli_misc_table(), {"outputdir", ""}},
        {&cli_action_table(), {"pipe", ""}},               {&cli_misc_table(), {"tinkvar_version", ""}},
        {&cli_misc_table(), {"metadata_name", ""}}};
    for (const auto &[table, row] : defaults)
        EXPECT_EQ(table->find(row.first)->default_value->serialize(), row.second) << row.first;
}

TEST(CliOptionDefs, CombinedTableKeepsTheFirstDefinitionAndItsSerialNumber)
{
    const PrintAndCliDefTable &all = print_and_cli_table();
    EXPECT_EQ(all.options.size(), print_option_defs().options.size() + 17 + 10 + 24);
    EXPECT_EQ(all.find("layer_height")->ordinal, print_option_defs().find("layer_height")->ordinal);
    EXPECT_LT(print_option_defs().by_ordinal.rbegin()->first, cli_action_table().by_ordinal.begin()->first);
    EXPECT_LT(cli_action_table().by_ordinal.rbegin()->first, cli_transform_table().by_ordinal.begin()->first);
    EXPECT_LT(cli_transform_table().by_ordinal.rbegin()->first, cli_misc_table().by_ordinal.begin()->first);
    EXPECT_EQ(all.by_ordinal.size(), all.options.size());
    EXPECT_EQ(all.by_ordinal.at(all.find("debug")->ordinal), all.find("debug"));

    ConfigOptionDefTable first, second;
    first.add("shared", coInt).label = "first";
    second.add("shared", coInt).label = "second";
    second.add("own", coBool);
    const PrintAndCliDefTable joined({&first, &second});
    EXPECT_EQ(joined.find("shared")->label, "first");
    EXPECT_EQ(joined.find("shared")->ordinal, first.find("shared")->ordinal);
    EXPECT_NE(joined.find("own"), nullptr);
    EXPECT_NE(joined.find("shared"), first.find("shared"));
}

TEST(CliOptionDefs, ParsesAndListsACommandLine)
{
    DynamicPrintAndCLIConfig config;
    const char *const        argv[] = {"tolvar-slicer", "--slice", "2", "--layer-height", "0.1", "-h", "model.3mf"};
    std::vector<std::string> extras;
    ASSERT_TRUE(config.read_command_line(7, argv, extras));
    EXPECT_EQ(config.option("slice")->getInt(), 2);
    EXPECT_EQ(config.opt_float("layer_height"), 0.1);
    EXPECT_TRUE(config.opt_bool("help"));
    EXPECT_EQ(extras, std::vector<std::string>{"model.3mf"});

    std::ostringstream help;
    cli_misc_table().write_cli_help(help, false, [](const ConfigOptionDef &) { return true; });
    EXPECT_NE(help.str().find("--debug level"), std::string::npos);
    EXPECT_NE(help.str().find("--load-settings \"setting1.json;setting2.json\""), std::string::npos);
    std::ostringstream actions;
    cli_action_table().write_cli_help(actions, false, [](const ConfigOptionDef &) { return true; });
    EXPECT_NE(actions.str().find("--help, -h"), std::string::npos);
}

} // namespace
