#include "preset/PresetBundle.hpp"

#include "PresetFixtures.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Zintra::test {
namespace {

std::vector<std::string> &colours_of(PresetBundle &bundle)
{
    return dynamic_cast<ConfigOptionStrings *>(bundle.project_config.option("filament_colour"))->values;
}

std::vector<double> &reals_of(PresetBundle &bundle, const char *key)
{
    return dynamic_cast<ConfigOptionFloats *>(bundle.project_config.option(key))->values;
}

// A plain printer (multi-material when asked) with prints "P1", "P2" and filaments "F1", "F2".
struct Selection
{
    PresetBundle bundle;
    AppConfig    app;

    explicit Selection(const std::string &extruder_colours = {}, bool semm = false)
    {
        DynamicPrintConfig &printer = bundle.printers.preset(0).config;
        set_option_text(printer, "single_extruder_multi_material", semm ? "1" : "0");
        printer.set_key_value("extruder_colour", std::make_unique<ConfigOptionStrings>(
                                                     extruder_colours.empty() ? std::vector<std::string>()
                                                                              : std::vector<std::string>{}));
        if (!extruder_colours.empty())
            set_option_text(printer, "extruder_colour", extruder_colours);
        bundle.printers.select_preset(0);
        for (const char *name : {"P1", "P2"})
            bundle.prints.load_preset("", name, bundle.prints.preset(0).config, false);
        for (const char *name : {"F1", "F2"})
            bundle.filaments.load_preset("", name, bundle.filaments.preset(0).config, false);
    }
};

TEST(StoredSelection, ExportThenRestoreGivesBackTheSelection)
{
    Selection      s;
    PresetBundle &bundle = s.bundle;
    bundle.prints.select_preset_by_name("P2", true);
    bundle.filaments.select_preset_by_name("F2", true);
    bundle.filament_presets = {"F2", "F1", "Gone"};
    colours_of(bundle)      = {"#111111", "#222222", "#333333"};
    reals_of(bundle, "flush_volumes_matrix") = {0, 1.5, 2, 3, 0, 5, 6, 7, 0};
    reals_of(bundle, "flush_volumes_vector") = {1, 2, 3, 4, 5, 6};
    bundle.project_config.set("flush_multiplier", 1.25);
    bundle.export_selections(s.app);
    EXPECT_EQ(s.app.get_value("presets", "machine"), "Default Printer");
    EXPECT_EQ(s.app.get_json_entry("Default Printer", "filament_02"), "Gone");
    EXPECT_EQ(s.app.get_json_entry("Default Printer", "flush_volumes_vector"),
              "1.000000|2.000000|3.000000|4.000000|5.000000|6.000000");
    EXPECT_EQ(s.app.get("flush_multiplier"), "1.250000");

    PresetBundle &other = bundle;
    other.prints.select_preset_by_name("P1", true);
    other.filament_presets = {"F1"};
    colours_of(other)      = {"#000000"};
    other.project_config.set("flush_multiplier", 1.0);
    other.restore_printer_selections(s.app);

    EXPECT_EQ(other.prints.get_selected_preset_name(), "P2");
    EXPECT_EQ(other.filaments.get_selected_preset_name(), "F2");
    EXPECT_EQ(other.filament_presets,
              (std::vector<std::string>{"F2", "F1", other.filaments.first_compatible_preset().name}));
    EXPECT_EQ(colours_of(other), (std::vector<std::string>{"#111111", "#222222", "#333333"}));
    EXPECT_EQ(reals_of(other, "flush_volumes_matrix"), (std::vector<double>{0, 1.5, 2, 3, 0, 5, 6, 7, 0}));
    EXPECT_EQ(reals_of(other, "flush_volumes_vector"), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_DOUBLE_EQ(other.project_config.find_option("flush_multiplier")->getFloat(), 1.25);
}

TEST(StoredSelection, ExportReplacesTheWholeRecord)
{
    Selection s;
    s.bundle.filament_presets = {"F1", "F1", "F1", "F1", "F1"};
    s.bundle.export_selections(s.app);
    s.bundle.filament_presets = {"F1"};
    s.bundle.project_config.erase("flush_multiplier");
    s.bundle.export_selections(s.app);
    for (int slot = 1; slot < 5; ++slot)
        EXPECT_FALSE(s.app.has_json_entry("Default Printer", "filament_0" + std::to_string(slot)));
    EXPECT_EQ(s.app.get("flush_multiplier"), "1.000000");
}

TEST(StoredSelection, RestoreStopsAtTheFirstMissingSlotAndAtTheCap)
{
    Selection s;
    s.app.set_json_entry("Default Printer", "filament", "F1");
    s.app.set_json_entry("Default Printer", "filament_01", "F2.INI");
    s.app.set_json_entry("Default Printer", "filament_03", "F2");
    s.bundle.restore_printer_selections(s.app);
    EXPECT_EQ(s.bundle.filament_presets, (std::vector<std::string>{"F1", "F2"}));

    for (size_t slot = 1; slot < 1005; ++slot) {
        char key[32];
        std::snprintf(key, sizeof(key), "filament_%02u", unsigned(slot));
        s.app.set_json_entry("Default Printer", key, "F1");
    }
    s.bundle.restore_printer_selections(s.app);
    EXPECT_EQ(s.bundle.filament_presets.size(), PresetBundle::max_filament_slots);
    EXPECT_EQ(reals_of(s.bundle, "flush_volumes_matrix").size(),
              PresetBundle::max_filament_slots * PresetBundle::max_filament_slots);
}

TEST(StoredSelection, MalformedNumbersEndTheRestoreWithAnError)
{
    Selection s;
    s.app.set_json_entry("Default Printer", "flush_volumes_matrix", "1||2");
    EXPECT_THROW(s.bundle.restore_printer_selections(s.app), std::invalid_argument);

    s.app.erase_json_entries("Default Printer");
    s.app.set("flush_multiplier", "abc");
    try {
        s.bundle.restore_printer_selections(s.app);
        FAIL() << "no error";
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "invalid stof argument");
    }
    s.app.set("flush_multiplier", "1e99");
    EXPECT_THROW(s.bundle.restore_printer_selections(s.app), std::out_of_range);
}

TEST(StoredSelection, MissingColoursComeFromTheExtruders)
{
    struct Case { std::string extruder_colours; std::string middle; };
    for (const Case &c : {Case{"#A00000;#B00000", "#B00000"}, Case{"", ""}}) {
        Selection s(c.extruder_colours);
        s.app.set_json_entry("Default Printer", "filament", "F1");
        s.app.set_json_entry("Default Printer", "filament_01", "F1");
        s.app.set_json_entry("Default Printer", "filament_02", "F2");
        s.app.set_json_entry("Default Printer", "filament_colors", "#111111,,#333333");
        s.bundle.restore_printer_selections(s.app);
        EXPECT_EQ(colours_of(s.bundle), (std::vector<std::string>{"#111111", c.middle, "#333333"})) << c.extruder_colours;
    }
    Selection plain;
    plain.app.set_json_entry("Default Printer", "filament", "F1");
    plain.app.set_json_entry("Default Printer", "filament_01", "F1");
    plain.bundle.restore_printer_selections(plain.app);
    EXPECT_EQ(colours_of(plain.bundle), (std::vector<std::string>{"#26A69A", "#26A69A"}));
}

TEST(StoredSelection, SlotCountAndSlotPresets)
{
    struct Case { bool semm; std::vector<std::string> before; unsigned count; std::vector<std::string> after; };
    const Case cases[] = {
        {true, {"F1", "F2"}, 2, {"F1", "F2", "F2", "F2"}},
        // The printer's colours decide the final count of a multi-material printer.
        {true, {"F1", "F2"}, 6, {"F1", "F2", "F2", "F2"}},
        {false, {"F1", "F2"}, 4, {"F1", "F2", "F2", "F2"}},
        {false, {}, 2, {"", ""}},
        {false, {"F1", "F2", "F1"}, 1, {"F1"}},
    };
    for (const Case &c : cases) {
        Selection s("#A;#B;#C;#D", c.semm);
        s.bundle.filament_presets = c.before;
        colours_of(s.bundle)      = {"#111111"};
        s.bundle.set_num_filaments(c.count, "#777777");
        EXPECT_EQ(s.bundle.filament_presets, c.after) << c.count;
        EXPECT_EQ(colours_of(s.bundle).size(), c.after.size());
        EXPECT_EQ(s.bundle.filament_multi_colours.size(), c.after.size());
        EXPECT_EQ(reals_of(s.bundle, "flush_volumes_matrix").size(), c.after.size() * c.after.size());
    }

    Selection s;
    s.bundle.filament_presets = {"F1", "F2"};
    s.bundle.set_filament_preset(2, "F1");
    s.bundle.set_filament_preset(1, Preset::suffix_modified() + "F1");
    EXPECT_EQ(s.bundle.filament_presets, (std::vector<std::string>{"F1", "F1"}));
}

} // namespace
} // namespace Zintra::test
