#include "preset/PresetBundle.hpp"

#include "PresetFixtures.hpp"

#include <gtest/gtest.h>

namespace Zintra::test {
namespace {

std::vector<std::string> strings_of(const ConfigBase &config, const char *key)
{
    const auto *option = dynamic_cast<const ConfigOptionStrings *>(config.find_option(key));
    return option != nullptr ? option->values : std::vector<std::string>{"<absent>"};
}

std::string text_of(const ConfigBase &config, const char *key)
{
    const auto *option = dynamic_cast<const ConfigOptionString *>(config.find_option(key));
    return option != nullptr ? option->value : "<absent>";
}

std::vector<int> ints_of(const ConfigBase &config, const char *key)
{
    return dynamic_cast<const ConfigOptionInts *>(config.find_option(key))->values;
}

// Filament presets "A" (system, 200/205 degrees) and "B" (user, child of A, 230).
struct FilamentBundle
{
    PresetBundle bundle;

    FilamentBundle()
    {
        PresetCollection &filaments = bundle.filaments;
        Preset &a = filaments.load_preset("", "A", config_with(filaments, "nozzle_temperature", "200,205"), false);
        a.is_system   = true;
        a.filament_id = "GFA";
        DynamicPrintConfig child = config_with(filaments, "nozzle_temperature", "230");
        set_option_text(child, "inherits", "A");
        set_option_text(child, "compatible_prints_condition", "layer_height > 0.1");
        filaments.load_preset("", "B", child, false).filament_id = "GFB";
        filaments.select_preset_by_name("A", true);
    }
};

TEST(FullConfig, OneSlotTakesTheEditedFilamentAsStored)
{
    FilamentBundle fixture;
    PresetBundle  &bundle = fixture.bundle;
    bundle.filament_presets = {"A"};
    set_option_text(bundle.filaments.get_edited_preset().config, "filament_type", "PETG");

    const DynamicPrintConfig config = bundle.full_config();
    EXPECT_EQ(ints_of(config, "nozzle_temperature"), (std::vector<int>{200, 205}));
    EXPECT_EQ(strings_of(config, "filament_type"), std::vector<std::string>{"PETG"});
    EXPECT_EQ(strings_of(config, "filament_settings_id"), std::vector<std::string>{"A"});
    EXPECT_EQ(strings_of(config, "filament_ids"), std::vector<std::string>{"GFA"});
    EXPECT_EQ(text_of(config, "print_settings_id"), "Default Setting");
    EXPECT_EQ(text_of(config, "printer_settings_id"), "Default Printer");
    EXPECT_EQ(config.find_option("printer_technology")->getInt(), ptFFF);
    const std::vector<std::string> differences = strings_of(config, "different_settings_to_system");
    ASSERT_EQ(differences.size(), 3u);
    EXPECT_EQ(differences[1], "filament_type");
    EXPECT_EQ(config.find_option("inherits"), nullptr);
    EXPECT_EQ(config.find_option("compatible_printers_condition"), nullptr);
    for (const std::string &key : PresetBundle::project_option_keys())
        EXPECT_NE(config.find_option(key), nullptr) << key;
}

TEST(FullConfig, SlotsBecomeOneValuePerSlot)
{
    FilamentBundle fixture;
    PresetBundle  &bundle = fixture.bundle;
    bundle.filament_presets = {"A", "B", "A", "Missing"};
    set_option_text(bundle.filaments.get_edited_preset().config, "filament_type", "PETG");

    const DynamicPrintConfig config = bundle.full_config();
    // An unknown slot takes the first visible filament.
    const int fallback = ints_of(bundle.filaments.find_preset("Missing", true)->config, "nozzle_temperature").front();
    EXPECT_EQ(ints_of(config, "nozzle_temperature"), (std::vector<int>{200, 230, 200, fallback}));
    EXPECT_EQ(strings_of(config, "filament_type")[0], "PETG");
    EXPECT_EQ(strings_of(config, "filament_settings_id"), (std::vector<std::string>{"A", "B", "A", "Missing"}));
    EXPECT_EQ(strings_of(config, "filament_ids"),
              (std::vector<std::string>{"GFA", "GFB", "GFA", bundle.filaments.find_preset("Missing", true)->filament_id}));
    EXPECT_EQ(strings_of(config, "inherits_group"), (std::vector<std::string>{"", "", "A", "", "", ""}));
    EXPECT_EQ(strings_of(config, "compatible_process_expression_group"),
              (std::vector<std::string>{"", "layer_height > 0.1", "", ""}));
    // Unsaved edits of the selected system filament count; B differs from A.
    EXPECT_EQ(strings_of(config, "different_settings_to_system"),
              (std::vector<std::string>{"", "filament_type", "compatible_prints_condition;nozzle_temperature", "filament_type",
                                        strings_of(config, "different_settings_to_system")[4], ""}));
}

TEST(FullConfig, OrphanUserFilamentHasNoDifferences)
{
    FilamentBundle fixture;
    PresetBundle  &bundle = fixture.bundle;
    DynamicPrintConfig orphan = config_with(bundle.filaments, "nozzle_temperature", "250");
    set_option_text(orphan, "inherits", "Gone");
    bundle.filaments.load_preset("", "C", orphan, false);
    bundle.filament_presets = {"C", "B"};
    const std::vector<std::string> differences = strings_of(bundle.full_config(), "different_settings_to_system");
    ASSERT_EQ(differences.size(), 4u);
    EXPECT_EQ(differences[1], "");
    EXPECT_EQ(differences[2], "compatible_prints_condition;nozzle_temperature");
}

TEST(FullConfig, FilamentIndicesAreBroughtIntoRange)
{
    struct Case { const char *key; int value; int expected; };
    const Case cases[] = {
        {"support_filament", 5, 3},      {"support_filament", -1, 0},      {"wipe_tower_filament", 2, 2},
        {"wall_filament", 0, 1},         {"wall_filament", 4, 1},          {"sparse_infill_filament", 3, 3},
        {"solid_infill_filament", -2, 1}, {"support_interface_filament", 9, 3},
    };
    for (const Case &c : cases) {
        PresetBundle bundle;
        bundle.filament_presets = {"Default Filament", "Default Filament", "Default Filament"};
        bundle.prints.get_edited_preset().config.set(c.key, c.value, true);
        EXPECT_EQ(bundle.full_config().find_option(c.key)->getInt(), c.expected) << c.key << " " << c.value;
    }
}

TEST(FullConfig, EmptyConditionsLeaveTheGroupKeysAsMerged)
{
    PresetBundle bundle;
    const DynamicPrintConfig config = bundle.full_config();
    EXPECT_EQ(strings_of(config, "filament_settings_id"), std::vector<std::string>{"Default Filament"})
        << "before any slot exists the edited filament is the one slot";
    for (const char *key : {"compatible_machine_expression_group", "inherits_group"}) {
        const ConfigOption *merged  = config.find_option(key);
        const ConfigOption *default_value = FullPrintConfig::defaults().find_option(key);
        if (default_value == nullptr)
            EXPECT_EQ(merged, nullptr) << key;
        else
            EXPECT_TRUE(merged != nullptr && *merged == *default_value) << key;
    }
}

TEST(FullConfig, ResinFormSkipsFilamentKeysAndProjectOptions)
{
    PresetBundle bundle;
    set_option_text(bundle.printers.get_edited_preset().config, "printer_technology", "SLA");
    set_option_text(bundle.sla_materials.get_edited_preset().config, "compatible_prints_condition", "layer_height > 0");
    bundle.project_config.set("flush_multiplier", 7.5);

    const DynamicPrintConfig config = bundle.full_config();
    EXPECT_EQ(config.find_option("printer_technology")->getInt(), ptSLA);
    for (const char *key : {"print_settings_id", "filament_settings_id", "filament_ids", "different_settings_to_system"})
        EXPECT_EQ(config.find_option(key), nullptr) << key;
    EXPECT_EQ(text_of(config, "sla_print_settings_id"), "Default Setting");
    EXPECT_EQ(text_of(config, "sla_material_settings_id"), "Default Setting");
    EXPECT_EQ(strings_of(config, "compatible_process_expression_group"), std::vector<std::string>{"layer_height > 0"});
    EXPECT_NE(config.find_option("compatible_prints_condition"), nullptr);
    const ConfigOption *multiplier = config.find_option("flush_multiplier");
    EXPECT_TRUE(multiplier == nullptr || multiplier->getFloat() != 7.5);
}

TEST(FullConfig, FormWithoutPrintHostDropsEveryHostKey)
{
    PresetBundle bundle;
    DynamicPrintConfig &printer = bundle.printers.get_edited_preset().config;
    for (const std::string &key : PresetBundle::print_host_keys())
        set_option_text(printer, key, key == "printhost_port" ? "8080" : "secret");
    const DynamicPrintConfig config = bundle.full_config_without_print_host();
    for (const std::string &key : PresetBundle::print_host_keys())
        EXPECT_EQ(config.find_option(key), nullptr) << key;
}

TEST(FullConfig, EditedFilamentOnlyInSlot)
{
    FilamentBundle fixture;
    PresetBundle  &bundle = fixture.bundle;
    struct Case { std::vector<std::string> slots; size_t position; bool expected; };
    const Case cases[] = {
        {{"A", "B"}, 0, true},  {{"A", "B"}, 1, false}, {{"A", "B", "A"}, 0, false},
        {{"A", "B"}, 2, false}, {{}, 0, false},
    };
    for (const Case &c : cases) {
        bundle.filament_presets = c.slots;
        EXPECT_EQ(bundle.edited_filament_only_in_slot(c.position), c.expected) << c.slots.size() << " " << c.position;
    }
}

} // namespace
} // namespace Zintra::test
